#pragma once
// The Windows profile of the real platform: WIN.INI through the profile
// services, with whatever mapping of its sections to the registry the
// system keeps.

#include "../platform.h"

namespace tanager {

class win32_profile : public profile_services {
public:
    // GetProfileStringA.
    int get_profile_string(const char* section, const char* key, const char* default_value,
                           char* buffer, int size) override;

    // WriteProfileStringA.
    int write_profile_string(const char* section, const char* key, const char* value) override;
};

}  // namespace tanager
