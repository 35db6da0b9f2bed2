#include "win_ini_profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

}  // namespace

enum class read_outcome : int { read, missing, failed, too_large };

namespace {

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

}  // namespace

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

namespace {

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

// While this lives, the signal `number` is ignored. Writing past a file size
// limit raises SIGXFSZ, whose default action ends the process: ignored, such
// a write fails with EFBIG instead, like one on a full disk. An open for
// writing that breaks a lease sends SIGIO to the lease's holder, which
// would end it too: ignored, the write sees the broken lease by asking.
class signal_ignored {
public:
    explicit signal_ignored(int number) : signal_number(number) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        installed = sigaction(signal_number, &ignore, &saved) == 0;
    }
    ~signal_ignored() {
        if (installed) {
            sigaction(signal_number, &saved, nullptr);
        }
    }
    signal_ignored(const signal_ignored&) = delete;
    signal_ignored& operator=(const signal_ignored&) = delete;

private:
    int signal_number;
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

// The temporary files of writes to `name`. A new file is written under
// ".NAME.tanager-" and six characters of mkostemp; once written, it takes
// the name it is exchanged under, the same followed by "." and its own
// inode number. So a later write can tell what an interrupted one left: a
// file under the first name, or under the second one with that inode, is
// the interrupted write's own new file; a file of another inode under the
// second name is the one that stood at the path and was parked there by the
// exchange, which may be another program's.
std::string temporary_prefix(const std::string& name) {
    return "." + name + ".tanager-";
}

std::string exchange_name(const std::string& written_name, const struct stat& new_file) {
    return written_name + "." + std::to_string(static_cast<std::uintmax_t>(new_file.st_ino));
}

bool letters_or_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

enum class temporary_kind { none, written, exchanged };

// Which of the two forms `entry` has; `inode` gets the number that an
// exchange name carries.
temporary_kind kind_of_temporary(std::string_view entry, std::string_view prefix,
                                 std::uintmax_t& inode) {
    constexpr std::size_t random_part = 6;
    if (!entry.starts_with(prefix) || entry.size() < prefix.size() + random_part ||
        !letters_or_digits(entry.substr(prefix.size(), random_part))) {
        return temporary_kind::none;
    }
    const std::string_view rest = entry.substr(prefix.size() + random_part);
    if (rest.empty()) {
        return temporary_kind::written;
    }
    if (rest.size() < 2 || rest.size() > 21 || rest[0] != '.') {
        return temporary_kind::none;
    }
    // Digits only, and a number that fits.
    const char* const end = rest.data() + rest.size();
    const auto [stop, error] = std::from_chars(rest.data() + 1, end, inode);
    if (error != std::errc() || stop != end) {
        return temporary_kind::none;
    }
    return temporary_kind::exchanged;
}

// Removes what interrupted writes left in `folder`; called with the lock
// held. A write under way holds a lock on its new file from its creation to
// the write's end, and on the file it read, which its temporary name holds
// after the exchange; so a temporary that cannot be locked at once is still
// in use. The lock on the path's file alone does not show that: a writer
// without the lock can rename a file that nobody holds over the path, and a
// write that locks that file runs beside the one that locked the file before.
// A parked file (see temporary_prefix) is never removed: it may be the only
// copy of another program's change. It is kept, and named on standard error
// for whoever looks after the prefix.
void remove_stale_temporaries(const std::string& folder, const std::string& name,
                              const std::string& target) {
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const std::string prefix = temporary_prefix(name);
    while (const dirent* entry = readdir(listing)) {
        std::uintmax_t inode = 0;
        const temporary_kind kind = kind_of_temporary(entry->d_name, prefix, inode);
        if (kind == temporary_kind::none) {
            continue;
        }
        const std::string entry_path = folder + "/" + entry->d_name;
        struct stat status {};
        if (lstat(entry_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        const bool parked = kind == temporary_kind::exchanged &&
                            static_cast<std::uintmax_t>(status.st_ino) != inode;
        // One that cannot even be opened counts as left behind.
        const int descriptor =
            open(entry_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
        const bool left_behind = descriptor < 0 || flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (left_behind && parked) {
            std::fprintf(stderr,
                         "tanager: \"%s\" holds a file that stood at \"%s\" when a write was "
                         "cut short; it is kept\n",
                         entry_path.c_str(), target.c_str());
        } else if (left_behind) {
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
    if (read_settled(path, contents) == read_outcome::too_large) {
        report_too_large(path);
    }
    const std::optional<profile_value> value = find_profile_value(contents.view(), section, key);
    return copy_profile_value(value ? *value : profile_default(default_value), buffer, size);
}

int win_ini_profile::rename_file(const char* from, const char* to, unsigned flags) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

void win_ini_profile::pause(std::chrono::milliseconds duration) {
    timespec left{static_cast<time_t>(duration.count() / 1000),
                  static_cast<long>(duration.count() % 1000) * 1'000'000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

std::chrono::system_clock::time_point win_ini_profile::now() {
    return std::chrono::system_clock::now();
}

int win_ini_profile::lease(int descriptor, int command, int type) {
    return fcntl(descriptor, command, type);
}

bool win_ini_profile::lease_broken(int descriptor) {
    return descriptor >= 0 && lease(descriptor, F_GETLEASE, 0) != F_RDLCK;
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
                                                          const struct stat& new_file, int leased) {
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
    if (lstat(target.c_str(), &status) != 0 || !same_file_state(status, *read_status) ||
        lease_broken(leased)) {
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
        if (!still_as_read(target, *read_status, text_read, true) || lease_broken(leased)) {
            return given_up(replace_outcome::changed);
        }
        return rename_file(temporary.c_str(), target.c_str(), 0) == 0
                   ? replace_outcome::replaced
                   : given_up(replace_outcome::failed);
    }
    // The temporary name now holds exactly the file that the path held until
    // the exchange. An open for writing that found the file read at the path
    // before the exchange and breaks the lease now would go on into the
    // parked file: it goes back to the path instead.
    if (still_as_read(temporary, *read_status, text_read, false) && !lease_broken(leased)) {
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

struct win_ini_profile::seen_state {
    struct stat status;
    std::chrono::system_clock::time_point since;
};

class win_ini_profile::lease_holder {
public:
    explicit lease_holder(win_ini_profile& owner) : profile(owner) {}
    ~lease_holder() {
        if (leased >= 0) {
            profile.lease(leased, F_SETLEASE, F_UNLCK);
        }
    }
    lease_holder(const lease_holder&) = delete;
    lease_holder& operator=(const lease_holder&) = delete;

    // Takes a read lease on the open file `descriptor`: false when another
    // process has the file open for writing. Where leases cannot be had at
    // all, none is held, and the answer is true.
    bool take(int descriptor) {
        if (profile.lease(descriptor, F_SETLEASE, F_RDLCK) == 0) {
            leased = descriptor;
            return true;
        }
        return errno != EAGAIN;
    }
    bool held() const { return leased >= 0; }
    // The descriptor with the lease, or -1.
    int descriptor() const { return leased; }

private:
    win_ini_profile& profile;
    int leased = -1;
};

namespace {

std::chrono::system_clock::time_point change_time(const struct stat& status) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_ctim.tv_sec) +
            std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
}

// The pauses between the attempts of one write: each twice as long as the
// one before, from first_pause to longest_pause, or longer when an attempt
// asks for more, until they would pass write_patience in all.
class attempt_pacing {
public:
    std::optional<std::chrono::milliseconds> next(std::chrono::milliseconds at_least) {
        const std::chrono::milliseconds pause = std::max(step, at_least);
        if (waited + pause > win_ini_profile::write_patience) {
            return std::nullopt;
        }
        waited += pause;
        step = std::min(step * 2, win_ini_profile::longest_pause);
        return pause;
    }

private:
    std::chrono::milliseconds step = win_ini_profile::first_pause;
    std::chrono::milliseconds waited{0};
};

}  // namespace

std::chrono::milliseconds win_ini_profile::still_to_settle(std::optional<seen_state>& settling,
                                                           const struct stat& status) {
    // A text that changed within settling_time, by the file's change time
    // or, when that is in the future, by this profile's own watch, may be one
    // that a writer stalled in the middle of its rewrite has written so far.
    const std::chrono::system_clock::time_point looked = now();
    if (!settling || !same_file_state(settling->status, status)) {
        settling = seen_state{status, looked};
    }
    const auto still = std::max(looked - change_time(status), looked - settling->since);
    if (still >= settling_time) {
        return std::chrono::milliseconds(0);
    }
    return std::chrono::ceil<std::chrono::milliseconds>(settling_time - still);
}

read_outcome win_ini_profile::read_settled(const std::string& file_path, file_bytes& contents) {
    const signal_ignored no_lease_signal(SIGIO);
    attempt_pacing pacing;
    std::optional<seen_state> settling;
    for (;;) {
        read_outcome failure = read_outcome::failed;
        const int opened = open_regular_file(file_path, failure);
        if (opened < 0) {
            return failure;
        }
        const descriptor_holder file(opened);
        lease_holder leased(*this);
        if (!leased.take(file.get())) {
            const std::optional<std::chrono::milliseconds> paused = pacing.next({});
            if (!paused) {
                // Busy for too long: what is there is all there is to read.
                return contents.read_all(file.get());
            }
            pause(*paused);
            continue;
        }
        const read_outcome outcome = contents.read_all(file.get());
        struct stat status {};
        if (outcome != read_outcome::read || leased.held() || fstat(file.get(), &status) != 0) {
            return outcome;
        }
        const std::chrono::milliseconds left = still_to_settle(settling, status);
        const std::optional<std::chrono::milliseconds> paused =
            left > std::chrono::milliseconds(0) ? pacing.next(left) : std::nullopt;
        if (!paused) {
            return outcome;
        }
        pause(*paused);
    }
}

int win_ini_profile::write_profile_string(const char* section, const char* key, const char* value) {
    if (section_in_registry(section)) {
        return 0;
    }
    const std::optional<std::string> resolved = target_of(path);
    if (!resolved) {
        return 0;
    }
    const signal_ignored no_lease_signal(SIGIO);
    attempt_pacing pacing;
    std::optional<seen_state> settling;
    for (;;) {
        const attempt_result result = write_attempt(*resolved, section, key, value, settling);
        if (result.outcome != attempt_result::kind::again) {
            return result.outcome == attempt_result::kind::written ? 1 : 0;
        }
        const std::optional<std::chrono::milliseconds> wait = pacing.next(result.at_least);
        if (!wait) {
            return 0;
        }
        pause(*wait);
    }
}

win_ini_profile::attempt_result win_ini_profile::write_attempt(
    const std::string& target, const char* section, const char* key, const char* value,
    std::optional<seen_state>& settling) {
    using kind = attempt_result::kind;
    const std::string folder = folder_of(target);
    const std::string name = name_of(target);
    struct stat folder_status {};
    if (stat(folder.c_str(), &folder_status) != 0 || !S_ISDIR(folder_status.st_mode) ||
        !writable(folder, folder_status)) {
        return {kind::failed};
    }
    // Lock the file, or its folder while there is no file; then make sure
    // that what is locked is still what the path names. Only a regular
    // file is opened, and never so that the open could wait.
    bool file_exists = true;
    struct stat read_status {};
    int opened = -1;
    if (stat(target.c_str(), &read_status) == 0) {
        if (!S_ISREG(read_status.st_mode)) {
            return {kind::failed};
        }
        opened = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (opened < 0) {
        if (errno != ENOENT) {
            return {kind::failed};
        }
        file_exists = false;
        opened = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (opened < 0) {
            return {kind::failed};
        }
    }
    const descriptor_holder locked(opened);
    if (!lock(locked.get())) {
        return {kind::failed};
    }
    const bool path_stat_ok = stat(target.c_str(), &read_status) == 0;
    if (file_exists) {
        struct stat locked_status {};
        if (fstat(locked.get(), &locked_status) != 0) {
            return {kind::failed};
        }
        if (!path_stat_ok || locked_status.st_dev != read_status.st_dev ||
            locked_status.st_ino != read_status.st_ino) {
            return {kind::again};
        }
        if (!S_ISREG(read_status.st_mode) || !writable(target, read_status)) {
            return {kind::failed};
        }
    } else if (path_stat_ok || errno != ENOENT) {
        return {kind::again};
    }

    // The lease, held until this attempt ends (released before the file
    // is closed). Refused with EAGAIN while any process has the file open
    // for writing, which is how a rewrite in place looks from outside, also
    // when it has stopped in the middle.
    lease_holder leased(*this);
    if (file_exists && !leased.take(locked.get())) {
        return {kind::again};
    }

    file_bytes contents;
    if (file_exists) {
        const read_outcome outcome = contents.read_all(locked.get());
        if (outcome == read_outcome::too_large) {
            report_too_large(target);
        }
        if (outcome != read_outcome::read) {
            return {kind::failed};
        }
        // The read above may have raced with an unlocked writer; the
        // state to compare with later is the one the read saw.
        struct stat after_read {};
        if (fstat(locked.get(), &after_read) != 0 || !same_file_state(after_read, read_status)) {
            return {kind::again};
        }
        if (!leased.held()) {
            if (const std::chrono::milliseconds left = still_to_settle(settling, read_status);
                left > std::chrono::milliseconds(0)) {
                return {kind::again, left};
            }
        }
    }
    remove_stale_temporaries(folder, name, target);
    const std::string new_contents = with_profile_value(contents.view(), section, key, value);

    std::string written_name = folder + "/" + temporary_prefix(name) + "XXXXXX";
    const int descriptor = mkostemp(written_name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return {kind::failed};
    }
    // Held until the write ends: once the new file stands at the path, a
    // write that opens the path waits for this one to finish there, and
    // no write takes the temporary for an interrupted write's. It is a
    // second open for reading, so that nothing holds the new file open for
    // writing once it is written: a later write's lease on it is not
    // refused on this write's account.
    const descriptor_holder new_file_lock(
        open(written_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat new_file {};
    struct stat locked_new_file {};
    bool written =
        new_file_lock.get() >= 0 && lock(new_file_lock.get()) &&
        fstat(descriptor, &new_file) == 0 && fstat(new_file_lock.get(), &locked_new_file) == 0 &&
        locked_new_file.st_dev == new_file.st_dev && locked_new_file.st_ino == new_file.st_ino;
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
        const signal_ignored no_file_size_signal(SIGXFSZ);
        written = written && write_all(descriptor, new_contents) && fsync(descriptor) == 0;
    }
    written = close(descriptor) == 0 && written;
    // The name the new file is exchanged under tells a later write which
    // file it was made as (see temporary_prefix).
    const std::string temporary = exchange_name(written_name, new_file);
    written = written && rename(written_name.c_str(), temporary.c_str()) == 0;
    if (!written) {
        unlink(written_name.c_str());
        return {kind::failed};
    }
    before_replacing();
    const replace_outcome outcome = replace(temporary, target, file_exists ? &read_status : nullptr,
                                            contents.view(), new_file, leased.descriptor());
    if (outcome == replace_outcome::changed) {
        return {kind::again};
    }
    if (outcome == replace_outcome::failed) {
        return {kind::failed};
    }
    // The rename itself reaches the disk only with the folder. The new
    // text is in place by now, so a failure here no longer undoes the
    // write.
    if (const int folder_descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder_descriptor >= 0) {
        fsync(folder_descriptor);
        close(folder_descriptor);
    }
    return {kind::written};
}

}  // namespace tanager
