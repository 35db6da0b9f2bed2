// The running program's path on Linux.

#include <unistd.h>

#include <array>
#include <string>

#include "../run_time.h"

namespace tanager {

// readlink adds no NUL, so its returned length ends the string; an error or an empty result gives
// the plain name instead.
std::string running_executable_path() {
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return "tanager";
    }
    return std::string(path.data(), static_cast<std::string::size_type>(length));
}

}  // namespace tanager
