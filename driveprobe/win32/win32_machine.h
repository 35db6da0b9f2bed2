#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "directory_machine.h"

// DOS on Windows. The drives are Windows' drive letters; the current
// directory of each drive lives in this object, starting from the ones
// Windows keeps for the process (the working directory for its drive, the
// inherited per-drive directories for the others), and folders are only
// opened to see whether they can be entered, never made the process's working
// directory. A failure that means the medium is not there or cannot be read
// raises a critical error; any other failure is a plain one. While the
// machine exists, Windows' own critical-error box is switched off for the
// process, so the program's handler is the only one that hears of such a
// failure. Directory names are in the OEM code page, as DOS sees them.

// The few platform calls the machine makes that depend on the drives
// attached, so that a test can stand in for drives it cannot produce.
struct win32_drive_services {
    // The drive letters that exist, bit 0 for A:, as GetLogicalDrives.
    DWORD (*drive_mask)();
    // ERROR_SUCCESS when path (such as L"C:\\WORK") is a folder that can be
    // entered, otherwise the platform's error code.
    DWORD (*check_directory)(const wchar_t* path);
};

// The services of the running system.
win32_drive_services win32_system_drive_services();

class win32_machine : public directory_machine {
public:
    // output: where handle 1 writes go (INVALID_HANDLE_VALUE or nullptr
    // when the process has no standard output; its writes then fail with
    // invalid handle). working_directory: the process's working directory,
    // such as L"C:\\WORK"; its drive is the default drive, C: when it has
    // none (a network path). A current directory longer than DOS allows, or
    // one that the OEM code page cannot spell, starts at the drive's root.
    win32_machine(HANDLE output, const std::wstring& working_directory,
                  win32_drive_services services = win32_system_drive_services());
    // Puts back the error mode the process had before.
    ~win32_machine() override;
    win32_machine(const win32_machine&) = delete;
    win32_machine& operator=(const win32_machine&) = delete;

private:
    bool drive_exists(int drive) const override;
    outcome enter(int drive, const std::string& directory) const override;
    outcome write(std::uint16_t handle, const void* data, std::uint16_t count) const override;

    HANDLE output_;
    win32_drive_services services_;
    UINT previous_error_mode_;
};

// True for the platform errors that DOS would meet as a critical error: the
// medium is not there, is not the one expected, or cannot be read or written.
bool win32_error_is_critical(DWORD error);

// The critical-error code DOS would report for such an error.
std::uint16_t win32_critical_error_code(DWORD error);

// The process's working directory, or an empty text when Windows cannot tell
// it.
std::wstring win32_working_directory();
