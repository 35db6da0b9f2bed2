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
    if (folder == "/") {
        return path.substr(1);
    }
    if (path == folder) {
        return std::string();
    }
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
    current_directories_.fill("\\");
    const std::optional<std::string> working = real_path(working_directory);
    std::size_t longest_folder = 0;
    std::optional<std::string> below_default;
    for (int drive = 0; working && drive < 26; ++drive) {
        if (!drive_exists(drive)) {
            continue;
        }
        const std::optional<std::string> folder = real_path(drive_entry(drive));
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

std::string host_machine::current_directory(char letter) const {
    const int drive = letter >= 'a' ? letter - 'a' : letter - 'A';
    return current_directories_.at(drive);
}

std::string host_machine::drive_entry(int drive) const {
    std::string entry = prefix_ + "/dosdevices/";
    entry += static_cast<char>('a' + drive);
    entry += ':';
    return entry;
}

bool host_machine::drive_exists(int drive) const {
    struct stat status;
    return lstat(drive_entry(drive).c_str(), &status) == 0;
}

void host_machine::execute(dos_registers& registers) {
    const std::uint8_t function = registers.ax >> 8;
    const std::uint8_t sub_value = registers.ax & 0xFF;
    switch (function) {
        case dos_set_interrupt_vector_function:
            if (sub_value == dos_critical_error_interrupt) {
                critical_error_vector_ = registers.vector;
            }
            return;
        case dos_change_directory_function:
            complete(registers, change_directory(static_cast<const char*>(registers.buffer)));
            return;
        case dos_get_current_directory_function:
            complete(registers, get_current_directory(registers.dx & 0xFF,
                                                      static_cast<char*>(registers.buffer)));
            return;
        case dos_write_function:
            complete(registers, write(registers.bx, registers.buffer, registers.cx));
            return;
        case dos_get_verify_flag_function:
            registers.ax &= 0xFF00;
            registers.carry = false;
            return;
        case dos_terminate_function:
            // The process itself ends when main returns the status.
            critical_error_vector_ = nullptr;
            return;
        default:
            registers.ax = dos_error_invalid_function;
            registers.carry = true;
            return;
    }
}

host_machine::outcome host_machine::change_directory(const char* path) {
    const std::optional<drive_and_rest> split = split_drive(path, default_drive_);
    if (!split || !drive_exists(split->drive)) {
        return {true, dos_error_path_not_found, false, {}};
    }
    const std::optional<std::string> directory =
        join_directory(current_directories_[split->drive], split->rest);
    if (!directory) {
        return {true, dos_error_path_not_found, false, {}};
    }
    std::string folder = drive_entry(split->drive) + *directory;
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
        error_number = ENOTDIR;
    } else if (access(folder.c_str(), X_OK) != 0) {
        error_number = errno;
    }
    if (error_number == 0) {
        current_directories_[split->drive] = *directory;
        return {};
    }
    if (host_error_is_critical(error_number)) {
        critical_error_frame frame;
        frame.ax = static_cast<std::uint16_t>(split->drive);
        frame.di = host_critical_error_code(error_number);
        return {true, 0, true, frame};
    }
    return {true, dos_error_path_not_found, false, {}};
}

host_machine::outcome host_machine::get_current_directory(std::uint8_t drive_code,
                                                          char* buffer) const {
    const int drive = drive_code == 0 ? default_drive_ : drive_code - 1;
    if (drive >= 26 || !drive_exists(drive)) {
        return {true, dos_error_invalid_drive, false, {}};
    }
    const std::string& current = current_directories_[drive];
    std::memcpy(buffer, current.c_str() + 1, current.size());
    return {};
}

host_machine::outcome host_machine::write(std::uint16_t handle, const void* data,
                                          std::uint16_t count) const {
    if (handle != dos_standard_output) {
        return {true, dos_error_invalid_handle, false, {}};
    }
    const char* at = static_cast<const char*>(data);
    std::uint16_t written = 0;
    while (written < count) {
        const ssize_t result = ::write(output_descriptor_, at + written, count - written);
        if (result >= 0) {
            written = static_cast<std::uint16_t>(written + result);
            continue;
        }
        const int error_number = errno;
        if (error_number == EINTR) {
            continue;
        }
        if (host_error_is_critical(error_number)) {
            critical_error_frame frame;
            frame.ax = 0x8100;  // a character device, during a write
            frame.di = host_critical_error_code(error_number);
            return {true, 0, true, frame};
        }
        return {true,
                error_number == EBADF ? dos_error_invalid_handle : dos_error_access_denied,
                false,
                {}};
    }
    return {false, written, false, {}};
}

void host_machine::complete(dos_registers& registers, const outcome& result) const {
    if (result.critical) {
        // Without a vector there is nobody to ask; the call fails as it does
        // when a handler answers fail.
        if (critical_error_vector_ != nullptr) {
            (void)critical_error_vector_(result.frame);
        }
        registers.ax = dos_error_fail_on_critical_error;
        registers.carry = true;
        return;
    }
    registers.ax = result.value;
    registers.carry = result.failed;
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
