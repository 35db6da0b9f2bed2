#include "win_ini_profile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "win_ini_text.h"

namespace tanager {

std::string win_ini_path_from_environment() {
    std::string prefix;
    if (const char* wine_prefix = std::getenv("WINEPREFIX");
        wine_prefix != nullptr && *wine_prefix != '\0') {
        prefix = wine_prefix;
    } else {
        std::string home;
        if (const char* home_variable = std::getenv("HOME");
            home_variable != nullptr && *home_variable != '\0') {
            home = home_variable;
        } else if (const passwd* user = getpwuid(getuid()); user != nullptr) {
            home = user->pw_dir;
        }
        prefix = home + "/.wine";
    }
    return prefix + "/drive_c/windows/win.ini";
}

namespace {

enum class read_outcome { read, missing, failed };

read_outcome read_whole_file(const std::string& file_path, std::string& contents) {
    contents.clear();
    const int descriptor = open(file_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return errno == ENOENT ? read_outcome::missing : read_outcome::failed;
    }
    char chunk[8192];
    read_outcome outcome = read_outcome::read;
    for (;;) {
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            outcome = read_outcome::failed;
            break;
        }
        contents.append(chunk, static_cast<std::size_t>(count));
    }
    close(descriptor);
    return outcome;
}

bool write_all(int descriptor, const std::string& contents) {
    const char* next = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = write(descriptor, next, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Root may write anything, so the permission bits are looked at as well:
// a file or folder without any write bit counts as read-only for everyone.
bool writable(const std::string& some_path, const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           access(some_path.c_str(), W_OK) == 0;
}

std::string folder_of(const std::string& file_path) {
    const std::string::size_type slash = file_path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : file_path.substr(0, slash);
}

// The file a write replaces: a symbolic link is followed, so that the link
// stays and its target gets the new text.
std::string target_of(const std::string& file_path) {
    struct stat status {};
    if (lstat(file_path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        if (char* resolved = realpath(file_path.c_str(), nullptr); resolved != nullptr) {
            std::string target = resolved;
            std::free(resolved);
            return target;
        }
    }
    return file_path;
}

}  // namespace

int win_ini_profile::get_profile_string(const char* section, const char* key,
                                        const char* default_value, char* buffer, int size) {
    if (size <= 0) {
        return 0;
    }
    std::string contents;
    read_whole_file(path, contents);
    const std::optional<std::string> value = find_profile_value(contents, section, key);
    const std::string_view source = value ? std::string_view(*value) : default_value;
    const std::size_t copied = std::min(source.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, source.data(), copied);
    buffer[copied] = '\0';
    return static_cast<int>(copied);
}

int win_ini_profile::write_profile_string(const char* section, const char* key, const char* value) {
    const std::string target = target_of(path);
    const std::string folder = folder_of(target);

    struct stat folder_status {};
    if (stat(folder.c_str(), &folder_status) != 0 || !S_ISDIR(folder_status.st_mode) ||
        !writable(folder, folder_status)) {
        return 0;
    }
    std::string contents;
    const read_outcome outcome = read_whole_file(target, contents);
    if (outcome == read_outcome::failed) {
        return 0;
    }
    mode_t mode = 0644;
    if (outcome == read_outcome::read) {
        struct stat file_status {};
        if (stat(target.c_str(), &file_status) != 0 || !S_ISREG(file_status.st_mode) ||
            !writable(target, file_status)) {
            return 0;
        }
        mode = file_status.st_mode & 07777;
    }
    const std::string new_contents = with_profile_value(contents, section, key, value);

    std::string temporary = folder + "/.win.ini.XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    bool written = fchmod(descriptor, mode) == 0 && write_all(descriptor, new_contents) &&
                   fsync(descriptor) == 0;
    written = close(descriptor) == 0 && written;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return 0;
    }
    // The rename itself reaches the disk only with the folder. The new text
    // is in place by now, so a failure here no longer undoes the write.
    if (const int folder_descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder_descriptor >= 0) {
        fsync(folder_descriptor);
        close(folder_descriptor);
    }
    return 1;
}

}  // namespace tanager
