#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "directory_machine.h"

// DOS on a Linux host, with drives laid out the way a Wine-style prefix lays
// them out: drive X: is the folder that the entry dosdevices/x: of the prefix
// leads to, usually a symbolic link. A letter without an entry is a drive that
// does not exist. A folder that answers with no medium, an I/O error or a
// missing device raises a critical error; any other refusal is a plain
// failure. The default drive is the one whose folder holds the working
// directory (the innermost, when several do; C: when none does). The current
// directories of the drives live in this object: folders of the host are only
// looked at, never entered, so the process keeps its working directory; they
// keep the case of the folder names.
class host_machine : public directory_machine {
public:
    // prefix: the folder that holds dosdevices/. working_directory: an
    // absolute path, for the default drive and its current directory (its
    // root when the path below the drive's folder is longer than 63
    // characters). output_descriptor: where handle 1 writes go. A write to a
    // pipe or socket that nobody reads any more fails like any other write
    // instead of ending the process, so the machine sets the process to
    // ignore SIGPIPE.
    host_machine(std::string prefix, const std::string& working_directory, int output_descriptor);

private:
    std::string drive_entry(int drive) const;
    bool drive_exists(int drive) const override;
    outcome enter(int drive, const std::string& directory) const override;
    outcome write(std::uint16_t handle, const void* data, std::uint16_t count) const override;

    std::string prefix_;
    int output_descriptor_;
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
