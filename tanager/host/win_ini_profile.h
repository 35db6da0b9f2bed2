#pragma once
// The Windows profile kept in a WIN.INI file on the host's file system.

#include <string>

#include "../platform.h"

namespace tanager {

// The WIN.INI of the user's Wine-style prefix: drive_c/windows/win.ini under
// the folder named by WINEPREFIX, or under ~/.wine when WINEPREFIX is unset
// or empty.
std::string win_ini_path_from_environment();

class win_ini_profile : public profile_services {
public:
    // Works on the file at `file_path`, which need not exist yet.
    explicit win_ini_profile(std::string file_path) : path(std::move(file_path)) {}

    // Reads the file anew on each call. A file that does not exist or cannot
    // be read has no sections, so every read gives the default.
    int get_profile_string(const char* section, const char* key, const char* default_value,
                           char* buffer, int size) override;

    // Replaces the file atomically: the new text goes to a fresh file in the
    // same folder, is flushed to disk and renamed over the old one, and the
    // folder is flushed, so that at every moment the path holds either the old
    // or the new text in full. A missing file is created (its folder is not).
    // Answers 0, with the file unchanged, when the file exists but cannot be
    // read, when the file or its folder is read-only (by its permission bits
    // or for this user), when the folder is missing, or when any step of
    // writing fails (for instance a full disk).
    int write_profile_string(const char* section, const char* key, const char* value) override;

private:
    std::string path;
};

}  // namespace tanager
