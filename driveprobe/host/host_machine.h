#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "dos_services.h"

// DOS on a Linux host, with drives laid out the way a Wine-style prefix lays
// them out: drive X: is the folder that the entry dosdevices/x: of the prefix
// leads to, usually a symbolic link. A letter without an entry is a drive that
// does not exist. A folder that answers with no medium, an I/O error or a
// missing device raises a critical error; any other refusal is a plain
// failure. The default drive is the one whose folder holds the working
// directory (the innermost, when several do; C: when none does). The current
// directories of the drives live in this object: folders of the host are only
// looked at, never entered, so the process keeps its working directory.
class host_machine : public dos_machine {
public:
    // prefix: the folder that holds dosdevices/. working_directory: an
    // absolute path, for the default drive and its current directory (its
    // root when the path below the drive's folder is longer than 63
    // characters). output_descriptor: where handle 1 writes go. A write to a
    // pipe or socket that nobody reads any more fails like any other write
    // instead of ending the process, so the machine sets the process to
    // ignore SIGPIPE.
    host_machine(std::string prefix, const std::string& working_directory, int output_descriptor);

    // The current directory of a drive, "\" for its root; folder names keep
    // their case.
    std::string current_directory(char letter) const;
    char default_drive() const { return static_cast<char>('A' + default_drive_); }

    void execute(dos_registers& registers) override;

private:
    struct outcome {
        bool failed = false;
        std::uint16_t value = 0;
        bool critical = false;
        critical_error_frame frame;
    };

    std::string drive_entry(int drive) const;
    bool drive_exists(int drive) const;
    outcome change_directory(const char* path);
    outcome get_current_directory(std::uint8_t drive_code, char* buffer) const;
    outcome write(std::uint16_t handle, const void* data, std::uint16_t count) const;
    void complete(dos_registers& registers, const outcome& result) const;

    std::string prefix_;
    int output_descriptor_;
    int default_drive_ = 2;
    std::array<std::string, 26> current_directories_;
    dos_interrupt_vector critical_error_vector_ = nullptr;
};

// True for the errors of a host call that DOS would meet as a critical error:
// no medium, an I/O error, a missing device.
bool host_error_is_critical(int error_number);

// The critical-error code DOS would report for such an error.
std::uint16_t host_critical_error_code(int error_number);

// The prefix folder: WINEPREFIX when it is set and not empty, otherwise .wine
// in the user's home folder.
std::string host_prefix_from_environment();

// The process's working directory, or nothing when the host cannot tell it.
std::optional<std::string> host_working_directory();
