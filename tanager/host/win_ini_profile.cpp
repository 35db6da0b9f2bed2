#include "win_ini_profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "user_registry.h"
#include "win_ini_text.h"

namespace tanager {

namespace {

std::string prefix_from_environment() {
    if (const char* wine_prefix = std::getenv("WINEPREFIX");
        wine_prefix != nullptr && *wine_prefix != '\0') {
        return wine_prefix;
    }
    std::string home;
    if (const char* home_variable = std::getenv("HOME");
        home_variable != nullptr && *home_variable != '\0') {
        home = home_variable;
    } else if (const passwd* user = getpwuid(getuid()); user != nullptr) {
        home = user->pw_dir;
    }
    return home + "/.wine";
}

constexpr std::string_view windows_registry_key =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// How many times a write starts again when the file changes under it.
constexpr int write_attempts = 50;

enum class read_outcome { read, missing, failed, too_large };

// Opens `file_path` for reading without ever waiting: a FIFO that nothing
// writes to, or a device, would block a plain open for ever. Only a regular
// file is opened at all (looked at first, so that no device is opened, and
// again on the open file, since the name may change meanwhile).
int open_regular_file(const std::string& file_path, read_outcome& failure) {
    struct stat status {};
    if (stat(file_path.c_str(), &status) != 0) {
        failure =
            errno == ENOENT || errno == ENOTDIR ? read_outcome::missing : read_outcome::failed;
        return -1;
    }
    failure = read_outcome::failed;
    if (!S_ISREG(status.st_mode)) {
        return -1;
    }
    const int descriptor = open(file_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            failure = read_outcome::missing;
        }
        return -1;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// The bytes of a file, in storage that is not cleared before the read fills
// it.
class file_bytes {
public:
    std::string_view view() const { return {storage.get(), size}; }

    // Reads all of the open file, which must be a regular one of at most
    // largest_profile_file bytes: one read sized from the file's size, and
    // the one that finds its end (more only when the file grows meanwhile).
    read_outcome read_all(int descriptor) {
        size = 0;
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            return read_outcome::failed;
        }
        if (static_cast<std::uintmax_t>(status.st_size) > largest_profile_file) {
            return read_outcome::too_large;
        }
        std::size_t room = static_cast<std::size_t>(status.st_size) + 1;
        storage = std::make_unique_for_overwrite<char[]>(room);
        for (;;) {
            if (size == room) {
                if (size > largest_profile_file) {
                    size = 0;
                    storage.reset();
                    return read_outcome::too_large;
                }
                const std::size_t larger_room = std::min(room * 2, largest_profile_file + 1);
                std::unique_ptr<char[]> larger =
                    std::make_unique_for_overwrite<char[]>(larger_room);
                std::memcpy(larger.get(), storage.get(), size);
                storage = std::move(larger);
                room = larger_room;
            }
            const ssize_t count = read(descriptor, storage.get() + size, room - size);
            if (count == 0) {
                return read_outcome::read;
            }
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                size = 0;
                return read_outcome::failed;
            }
            size += static_cast<std::size_t>(count);
        }
    }

private:
    std::unique_ptr<char[]> storage;
    std::size_t size = 0;
};

read_outcome read_whole_file(const std::string& file_path, file_bytes& contents) {
    read_outcome failure = read_outcome::failed;
    const int descriptor = open_regular_file(file_path, failure);
    if (descriptor < 0) {
        return failure;
    }
    const read_outcome outcome = contents.read_all(descriptor);
    close(descriptor);
    return outcome;
}

// Whether the open file holds exactly `text`, compared piece by piece so
// that no second copy of a large file is made.
bool holds_text(int descriptor, std::string_view text) {
    char piece[64 * 1024];
    std::size_t compared = 0;
    for (;;) {
        const ssize_t count = read(descriptor, piece, sizeof piece);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return compared == text.size();
        }
        const std::size_t got = static_cast<std::size_t>(count);
        if (got > text.size() - compared || std::memcmp(piece, text.data() + compared, got) != 0) {
            return false;
        }
        compared += got;
    }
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

// Writing past a file size limit raises SIGXFSZ, whose default action ends
// the process; while this lives, such a write fails with EFBIG instead, like
// one on a full disk.
class file_size_signal_ignored {
public:
    file_size_signal_ignored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        installed = sigaction(SIGXFSZ, &ignore, &saved) == 0;
    }
    ~file_size_signal_ignored() {
        if (installed) {
            sigaction(SIGXFSZ, &saved, nullptr);
        }
    }
    file_size_signal_ignored(const file_size_signal_ignored&) = delete;
    file_size_signal_ignored& operator=(const file_size_signal_ignored&) = delete;

private:
    struct sigaction saved {};
    bool installed = false;
};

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

std::string name_of(const std::string& file_path) {
    const std::string::size_type slash = file_path.rfind('/');
    return slash == std::string::npos ? file_path : file_path.substr(slash + 1);
}

// The file a write replaces: a symbolic link is followed, so that the link
// stays and its target gets the new text. Nothing for a link that leads
// nowhere, which must not be replaced by a file of its own.
std::optional<std::string> target_of(const std::string& file_path) {
    struct stat status {};
    if (lstat(file_path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return file_path;
    }
    char* resolved = realpath(file_path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    std::string target = resolved;
    std::free(resolved);
    return target;
}

// Whether `status` shows the file that was read, unchanged as far as its
// state tells: the same file, size and modification time, and with
// `with_change_time` the same change time too (renaming a file changes it).
bool same_file_state(const struct stat& status, const struct stat& read_status,
                     bool with_change_time = true) {
    return status.st_dev == read_status.st_dev && status.st_ino == read_status.st_ino &&
           status.st_size == read_status.st_size &&
           status.st_mtim.tv_sec == read_status.st_mtim.tv_sec &&
           status.st_mtim.tv_nsec == read_status.st_mtim.tv_nsec &&
           (!with_change_time || (status.st_ctim.tv_sec == read_status.st_ctim.tv_sec &&
                                  status.st_ctim.tv_nsec == read_status.st_ctim.tv_nsec));
}

// Whether the file at `file_path` (not followed if it is a link) is still the
// one that was read, with the same text: its times may be too coarse to show
// a change made within the same tick, so the text itself is compared as well.
bool still_as_read(const std::string& file_path, const struct stat& read_status,
                   std::string_view text_read, bool with_change_time) {
    struct stat now {};
    if (lstat(file_path.c_str(), &now) != 0 || !S_ISREG(now.st_mode) ||
        !same_file_state(now, read_status, with_change_time)) {
        return false;
    }
    const int descriptor =
        open(file_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat opened {};
    const bool same = fstat(descriptor, &opened) == 0 &&
                      same_file_state(opened, read_status, with_change_time) &&
                      holds_text(descriptor, text_read);
    close(descriptor);
    return same;
}

// The temporary files of writes to `name`: ".NAME.tanager-" and six
// characters of mkostemp.
std::string temporary_prefix(const std::string& name) {
    return "." + name + ".tanager-";
}

bool is_temporary_name(std::string_view entry, std::string_view prefix) {
    if (!entry.starts_with(prefix) || entry.size() != prefix.size() + 6) {
        return false;
    }
    for (const char c : entry.substr(prefix.size())) {
        const bool letter_or_digit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter_or_digit) {
            return false;
        }
    }
    return true;
}

// Removes what interrupted writes left in `folder`; called with the lock
// held. A write under way holds a lock on its new file from its creation to
// the write's end, and on the file it read, which its temporary name holds
// after the exchange; so a temporary that cannot be locked at once is still
// in use. The lock on the path's file alone does not show that: a writer
// without the lock can rename a file that nobody holds over the path, and a
// write that locks that file runs beside the one that locked the file before.
void remove_stale_temporaries(const std::string& folder, const std::string& name) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const std::string prefix = temporary_prefix(name);
    while (const dirent* entry = readdir(listing)) {
        if (!is_temporary_name(entry->d_name, prefix)) {
            continue;
        }
        const std::string entry_path = folder + "/" + entry->d_name;
        struct stat status {};
        if (lstat(entry_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        // One that cannot even be opened goes as before.
        const int descriptor =
            open(entry_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0 || flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            unlink(entry_path.c_str());
        }
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    closedir(listing);
}

bool lock(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

class descriptor_holder {
public:
    explicit descriptor_holder(int opened) : descriptor(opened) {}
    ~descriptor_holder() {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
    descriptor_holder(const descriptor_holder&) = delete;
    descriptor_holder& operator=(const descriptor_holder&) = delete;
    int get() const { return descriptor; }

private:
    int descriptor;
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

std::string win_ini_path_from_environment() {
    return prefix_from_environment() + "/drive_c/windows/win.ini";
}

std::string user_registry_path_from_environment() {
    return prefix_from_environment() + "/user.reg";
}

void win_ini_profile::report_too_large(const std::string& file_path) {
    if (std::find(reported_too_large.begin(), reported_too_large.end(), file_path) !=
        reported_too_large.end()) {
        return;
    }
    reported_too_large.push_back(file_path);
    std::fprintf(stderr, "tanager: the file \"%s\" is larger than %zu MiB and is not read\n",
                 file_path.c_str(), largest_profile_file >> 20);
}

bool win_ini_profile::section_in_registry(const char* section) const {
    constexpr std::string_view windows = "windows";
    const std::string_view name = section;
    if (registry_path.empty() || name.size() != windows.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (lower(name[i]) != windows[i]) {
            return false;
        }
    }
    // Whatever stands at the registry's name makes it the prefix's registry,
    // even when it cannot be read.
    struct stat status {};
    return lstat(registry_path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

int win_ini_profile::get_profile_string(const char* section, const char* key,
                                        const char* default_value, char* buffer, int size) {
    if (size <= 0) {
        return 0;
    }
    file_bytes contents;
    if (section_in_registry(section)) {
        std::optional<std::string> stored;
        const read_outcome outcome = read_whole_file(registry_path, contents);
        if (outcome == read_outcome::read) {
            stored = find_registry_string(contents.view(), windows_registry_key, key);
        } else if (outcome == read_outcome::too_large) {
            report_too_large(registry_path);
        }
        profile_value value;
        if (stored) {
            value.text = std::move(*stored);
        } else {
            value.text = default_value;
            value.text = value.text.substr(0, value.text.find_last_not_of(' ') + 1);
        }
        return copy_profile_value(value, buffer, size);
    }
    if (read_whole_file(path, contents) == read_outcome::too_large) {
        report_too_large(path);
    }
    const std::optional<profile_value> value = find_profile_value(contents.view(), section, key);
    return copy_profile_value(value ? *value : profile_default(default_value), buffer, size);
}

int win_ini_profile::rename_file(const char* from, const char* to, unsigned flags) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

namespace {

// The errors of a file system or kernel that cannot exchange two names (or
// rename without replacing): the write then takes the plain rename.
bool exchange_refused(int error) {
    return error == EINVAL || error == ENOSYS || error == EXDEV || error == EOPNOTSUPP;
}

bool same_file(const std::string& file_path, const struct stat& identity) {
    struct stat status {};
    return lstat(file_path.c_str(), &status) == 0 && status.st_dev == identity.st_dev &&
           status.st_ino == identity.st_ino;
}

}  // namespace

win_ini_profile::replace_outcome win_ini_profile::replace(const std::string& temporary,
                                                          const std::string& target,
                                                          const struct stat* read_status,
                                                          std::string_view text_read,
                                                          const struct stat& new_file) {
    const auto given_up = [&](replace_outcome outcome) {
        unlink(temporary.c_str());
        return outcome;
    };
    if (read_status == nullptr) {
        // There was no file: the new one must not replace one that another
        // writer has created meanwhile.
        if (rename_file(temporary.c_str(), target.c_str(), RENAME_NOREPLACE) == 0) {
            return replace_outcome::replaced;
        }
        if (errno == EEXIST) {
            return given_up(replace_outcome::changed);
        }
        if (!exchange_refused(errno)) {
            return given_up(replace_outcome::failed);
        }
        struct stat status {};
        if (lstat(target.c_str(), &status) == 0 || errno != ENOENT) {
            return given_up(replace_outcome::changed);
        }
        return rename_file(temporary.c_str(), target.c_str(), 0) == 0
                   ? replace_outcome::replaced
                   : given_up(replace_outcome::failed);
    }
    // A change that the file's state already shows needs no exchange.
    struct stat status {};
    if (lstat(target.c_str(), &status) != 0 || !same_file_state(status, *read_status)) {
        return given_up(replace_outcome::changed);
    }
    if (rename_file(temporary.c_str(), target.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno == ENOENT) {
            return given_up(replace_outcome::changed);
        }
        if (!exchange_refused(errno)) {
            return given_up(replace_outcome::failed);
        }
        // Without the exchange a writer that takes no lock can still rename
        // its file in between this last look and the rename.
        if (!still_as_read(target, *read_status, text_read, true)) {
            return given_up(replace_outcome::changed);
        }
        return rename_file(temporary.c_str(), target.c_str(), 0) == 0
                   ? replace_outcome::replaced
                   : given_up(replace_outcome::failed);
    }
    // The temporary name now holds exactly the file that the path held until
    // the exchange.
    if (still_as_read(temporary, *read_status, text_read, false)) {
        unlink(temporary.c_str());
        return replace_outcome::replaced;
    }
    // Another writer's file: give the path back to it.
    if (rename_file(temporary.c_str(), target.c_str(), RENAME_EXCHANGE) != 0) {
        // The new file was taken away from the path: the other writer's file
        // goes back unless yet another one stands there.
        if (rename_file(temporary.c_str(), target.c_str(), RENAME_NOREPLACE) == 0) {
            return replace_outcome::changed;
        }
        return given_up(replace_outcome::changed);
    }
    if (!same_file(temporary, new_file)) {
        // A third writer replaced the new file while it stood at the path:
        // its file is the latest and goes back, as its rename meant.
        rename_file(temporary.c_str(), target.c_str(), RENAME_EXCHANGE);
    }
    return given_up(replace_outcome::changed);
}

int win_ini_profile::write_profile_string(const char* section, const char* key, const char* value) {
    if (section_in_registry(section)) {
        return 0;
    }
    const std::optional<std::string> resolved = target_of(path);
    if (!resolved) {
        return 0;
    }
    const std::string& target = *resolved;
    const std::string folder = folder_of(target);
    const std::string name = name_of(target);

    for (int attempt = 0; attempt < write_attempts; ++attempt) {
        struct stat folder_status {};
        if (stat(folder.c_str(), &folder_status) != 0 || !S_ISDIR(folder_status.st_mode) ||
            !writable(folder, folder_status)) {
            return 0;
        }
        // Lock the file, or its folder while there is no file; then make sure
        // that what is locked is still what the path names. Only a regular
        // file is opened, and never so that the open could wait.
        bool file_exists = true;
        struct stat read_status {};
        int opened = -1;
        if (stat(target.c_str(), &read_status) == 0) {
            if (!S_ISREG(read_status.st_mode)) {
                return 0;
            }
            opened = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        }
        if (opened < 0) {
            if (errno != ENOENT) {
                return 0;
            }
            file_exists = false;
            opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (opened < 0) {
                return 0;
            }
        }
        const descriptor_holder locked(opened);
        if (!lock(locked.get())) {
            return 0;
        }
        const bool path_stat_ok = stat(target.c_str(), &read_status) == 0;
        if (file_exists) {
            struct stat locked_status {};
            if (fstat(locked.get(), &locked_status) != 0) {
                return 0;
            }
            if (!path_stat_ok || locked_status.st_dev != read_status.st_dev ||
                locked_status.st_ino != read_status.st_ino) {
                continue;
            }
            if (!S_ISREG(read_status.st_mode) || !writable(target, read_status)) {
                return 0;
            }
        } else if (path_stat_ok || errno != ENOENT) {
            continue;
        }

        file_bytes contents;
        if (file_exists) {
            const read_outcome outcome = contents.read_all(locked.get());
            if (outcome == read_outcome::too_large) {
                report_too_large(target);
            }
            if (outcome != read_outcome::read) {
                return 0;
            }
            // The read above may have raced with an unlocked writer; the
            // state to compare with later is the one the read saw.
            struct stat after_read {};
            if (fstat(locked.get(), &after_read) != 0 ||
                !same_file_state(after_read, read_status)) {
                continue;
            }
        }
        remove_stale_temporaries(folder, name);
        const std::string new_contents = with_profile_value(contents.view(), section, key, value);

        std::string temporary = folder + "/" + temporary_prefix(name) + "XXXXXX";
        const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
        if (descriptor < 0) {
            return 0;
        }
        // Held until the write ends: once the new file stands at the path, a
        // write that opens the path waits for this one to finish there, and
        // no write takes the temporary for an interrupted write's.
        const descriptor_holder new_file_lock(dup(descriptor));
        struct stat new_file {};
        bool written = new_file_lock.get() >= 0 && lock(new_file_lock.get()) &&
                       fstat(descriptor, &new_file) == 0;
        if (file_exists) {
            // fchown clears set-user-ID and set-group-ID bits, so the mode
            // comes after it.
            written =
                written &&
                ((new_file.st_uid == read_status.st_uid && new_file.st_gid == read_status.st_gid) ||
                 fchown(descriptor, read_status.st_uid, read_status.st_gid) == 0);
            written = written && fchmod(descriptor, read_status.st_mode & 07777) == 0;
        } else {
            written = written && fchmod(descriptor, 0644) == 0;
        }
        {
            const file_size_signal_ignored no_signal;
            written = written && write_all(descriptor, new_contents) && fsync(descriptor) == 0;
        }
        written = close(descriptor) == 0 && written;
        if (!written) {
            unlink(temporary.c_str());
            return 0;
        }
        before_replacing();
        const replace_outcome outcome = replace(
            temporary, target, file_exists ? &read_status : nullptr, contents.view(), new_file);
        if (outcome == replace_outcome::changed) {
            continue;
        }
        if (outcome == replace_outcome::failed) {
            return 0;
        }
        // The rename itself reaches the disk only with the folder. The new
        // text is in place by now, so a failure here no longer undoes the
        // write.
        if (const int folder_descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            folder_descriptor >= 0) {
            fsync(folder_descriptor);
            close(folder_descriptor);
        }
        return 1;
    }
    return 0;
}

}  // namespace tanager
