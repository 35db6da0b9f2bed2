/*
 * Maps DOS drives onto the dosdevices entries of a prefix folder and carries out the checks and
 * writes that directory_machine asks for. The constructor picks the default drive and its
 * directory by finding the drive folder that holds the working directory most closely. After that,
 * enter only inspects a folder and write sends bytes to one descriptor, both turning errno into a
 * plain DOS error or a critical one. Two free functions give main the prefix and the working
 * directory.
 */
#include "host_machine.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "dos_path.h"

namespace {

std::optional<std::string> real_path(const std::string& path) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved);
}

// The part of path below folder ("" when they are the same), or nothing when
// folder does not hold path. Both are resolved absolute paths.
std::optional<std::string> path_below(const std::string& path, const std::string& folder) {
    // The root is the one resolved folder that ends in a slash, so the test below would not match
    // it: "/home/u" below "/" is "home/u".
    if (folder == "/") {
        return path.substr(1);
    }
    if (path == folder) {
        return std::string();
    }
    // The slash after the folder matters: "/data2/x" starts with "/data" but does not lie in it.
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path[folder.size()] == '/') {
        return path.substr(folder.size() + 1);
    }
    return std::nullopt;
}

}  // namespace

host_machine::host_machine(std::string prefix, const std::string& working_directory,
                           int output_descriptor)
    : prefix_(std::move(prefix)), output_descriptor_(output_descriptor) {
    // DOS knows no broken pipe: the write fails with EPIPE and the text is lost.
    std::signal(SIGPIPE, SIG_IGN);
    const std::optional<std::string> working = real_path(working_directory);
    std::size_t longest_folder = 0;
    std::optional<std::string> below_default;
    // When the working directory cannot be resolved, no drive is looked at and C: at its root
    // stays the default.
    for (int drive = 0; working && drive < 26; ++drive) {
        if (!drive_exists(drive)) {
            continue;
        }
        const std::optional<std::string> folder = real_path(drive_entry(drive));
        // Only a strictly longer folder can replace the choice. Folders that hold the working
        // directory are all prefixes of the same path, so the longest is the innermost, and of two
        // letters for one folder the earlier wins.
        if (!folder || folder->size() <= longest_folder) {
            continue;
        }
        if (std::optional<std::string> below = path_below(*working, *folder)) {
            longest_folder = folder->size();
            default_drive_ = drive;
            below_default = std::move(below);
        }
    }
    if (below_default && !below_default->empty()) {
        std::string directory = "\\" + *below_default;
        for (char& character : directory) {
            if (character == '/') {
                character = '\\';
            }
        }
        if (directory.size() - 1 <= dos_current_directory_size - 1) {
            current_directories_[default_drive_] = directory;
        }
    }
}

std::string host_machine::drive_entry(int drive) const {
    std::string entry = prefix_ + "/dosdevices/";
    entry += static_cast<char>('a' + drive);
    entry += ':';
    return entry;
}

bool host_machine::drive_exists(int drive) const {
    struct stat status;
    // lstat looks at the entry itself, so a link whose target is gone still counts as a drive;
    // enter then reports the failure.
    return lstat(drive_entry(drive).c_str(), &status) == 0;
}

host_machine::outcome host_machine::enter(int drive, const std::string& directory) const {
    // Drive 2 with "\WORK" becomes dosdevices/c:/WORK under the prefix once the slashes are
    // turned.
    std::string folder = drive_entry(drive) + directory;
    for (char& character : folder) {
        if (character == '\\') {
            character = '/';
        }
    }
    struct stat status;
    int error_number = 0;
    if (stat(folder.c_str(), &status) != 0) {
        error_number = errno;
    } else if (!S_ISDIR(status.st_mode)) {
        // stat succeeded here, so errno says nothing and the error is chosen by hand.
        error_number = ENOTDIR;
    } else if (access(folder.c_str(), X_OK) != 0) {
        error_number = errno;
    }
    if (error_number == 0) {
        return succeeded();
    }
    if (host_error_is_critical(error_number)) {
        // AX holds just the drive number: bit 15 clear marks a disk, bit 8 clear an operation that
        // was not a write.
        return critical_error(static_cast<std::uint16_t>(drive),
                              host_critical_error_code(error_number));
    }
    return failed_with(dos_error_path_not_found);
}

host_machine::outcome host_machine::write(std::uint16_t handle, const void* data,
                                          std::uint16_t count) const {
    if (handle != dos_standard_output) {
        return failed_with(dos_error_invalid_handle);
    }
    const char* at = static_cast<const char*>(data);
    std::uint16_t written = 0;
    while (written < count) {
        const ssize_t result = ::write(output_descriptor_, at + written, count - written);
        if (result >= 0) {
            // The host may take fewer bytes than asked, so the loop goes on from where it stopped
            // until count is reached.
            written = static_cast<std::uint16_t>(written + result);
            continue;
        }
        const int error_number = errno;
        // A signal arrived before anything was written, so the same piece is tried again.
        if (error_number == EINTR) {
            continue;
        }
        if (host_error_is_critical(error_number)) {
            // a character device, during a write
            return critical_error(0x8100, host_critical_error_code(error_number));
        }
        return failed_with(error_number == EBADF ? dos_error_invalid_handle
                                                 : dos_error_access_denied);
    }
    return succeeded(written);
}

bool host_error_is_critical(int error_number) {
    return error_number == ENOMEDIUM || error_number == EIO || error_number == ENXIO ||
           error_number == ENODEV;
}

std::uint16_t host_critical_error_code(int error_number) {
    switch (error_number) {
        case ENOMEDIUM:
            return critical_error_drive_not_ready;
        case EIO:
            return critical_error_read_fault;
        // ENXIO and ENODEV end up here.
        default:
            return critical_error_general_failure;
    }
}

std::string host_prefix_from_environment() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix != nullptr && *prefix != '\0') {
        return prefix;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : "";
    }
    return std::string(home) + "/.wine";
}

std::optional<std::string> host_working_directory() {
    char path[PATH_MAX];
    if (getcwd(path, sizeof path) == nullptr) {
        return std::nullopt;
    }
    return std::string(path);
}
