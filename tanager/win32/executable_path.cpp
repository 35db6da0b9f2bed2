// The running program's path on Windows.

#include <string>

#include "../run_time.h"

// After the seam's header: the system header's macros share its constants'
// names and values.
#include <windows.h>

namespace tanager {

std::string running_executable_path() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return "tanager.exe";
    }
    return std::string(path, length);
}

}  // namespace tanager
