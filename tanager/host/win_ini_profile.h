#pragma once
// The Windows profile kept in a Wine-style prefix on the host's file system:
// WIN.INI, and for its [windows] section the user's registry.

#include <string>

#include "../platform.h"

namespace tanager {

// The WIN.INI of the user's Wine-style prefix: drive_c/windows/win.ini under
// the folder named by WINEPREFIX, or under ~/.wine when WINEPREFIX is unset
// or empty.
std::string win_ini_path_from_environment();

// The same prefix's user registry: user.reg in the prefix's folder.
std::string user_registry_path_from_environment();

class win_ini_profile : public profile_services {
public:
    // Works on the WIN.INI at `win_ini_path`, which need not exist yet. When
    // the file at `user_registry_path` exists, the prefix keeps WIN.INI's
    // [windows] section in that registry, as the platform does; an empty
    // path or a missing file leaves the section in WIN.INI.
    explicit win_ini_profile(std::string win_ini_path, std::string user_registry_path = {})
        : path(std::move(win_ini_path)), registry_path(std::move(user_registry_path)) {}
    ~win_ini_profile() override = default;

    // Reads the file anew on each call, by the rules of win_ini_text.h. A
    // file that does not exist or cannot be read has no sections, so every
    // read gives the default. The section named exactly "windows" (in any
    // case) comes from the registry's key Software\Microsoft\Windows
    // NT\CurrentVersion\Windows when the prefix has one: a plain string value
    // of that name, as it is stored; a missing value, or a registry that
    // cannot be read, gives the default with its trailing spaces removed.
    int get_profile_string(const char* section, const char* key, const char* default_value,
                           char* buffer, int size) override;

    // Replaces the file atomically: the new text goes to a fresh file in the
    // same folder, which is flushed to disk and renamed over the old one, and
    // the folder is flushed, so that at every moment the path holds either the
    // old or the new text in full. The whole read, change and rename happens
    // under an advisory lock (flock) on the file, or on its folder while it
    // does not exist; if the file changes all the same before the rename, the
    // change starts again from the new text. The new file keeps the old one's
    // owner, group and mode. A symbolic link stays and its target is
    // replaced. While holding the lock the write removes the temporary files
    // that interrupted writes left behind. A missing file is created (its
    // folder is not). Answers 0, with the file unchanged and no temporary
    // file left, when the file exists but cannot be read, when the file or its
    // folder is read-only (by its permission bits or for this user), when the
    // folder is missing, when the path is a link that leads nowhere, when the
    // owner or group cannot be kept, when any step of writing fails (a full
    // disk, a file size limit), when the section lives in the registry, or
    // when the file keeps changing under the write.
    int write_profile_string(const char* section, const char* key, const char* value) override;

protected:
    // Called with the lock held after the new text is on disk, just before
    // the rename; tests use it to change the file at that moment.
    virtual void before_replacing() {}

private:
    bool section_in_registry(const char* section) const;

    std::string path;
    std::string registry_path;
};

}  // namespace tanager
