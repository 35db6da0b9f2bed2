#include "win32_profile.h"

// After the seam's header: the system header's macros share its constants'
// names and values.
#include <windows.h>

namespace tanager {

int win32_profile::get_profile_string(const char* section, const char* key,
                                      const char* default_value, char* buffer, int size) {
    if (size <= 0) {
        return 0;
    }
    return static_cast<int>(
        GetProfileStringA(section, key, default_value, buffer, static_cast<DWORD>(size)));
}

int win32_profile::write_profile_string(const char* section, const char* key, const char* value) {
    return WriteProfileStringA(section, key, value) ? 1 : 0;
}

}  // namespace tanager
