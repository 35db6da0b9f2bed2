#include "win32_machine.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "dos_path.h"

namespace {

// DOS sees names in the OEM code page. A name it cannot spell exactly has no
// DOS form at all, rather than a near miss that would name another folder.
std::optional<std::string> oem_from_wide(std::wstring_view text) {
    if (text.empty()) {
        return std::string();
    }
    BOOL lossy = FALSE;
    const int size =
        WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy) {
        return std::nullopt;
    }
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                        converted.data(), size, nullptr, &lossy);
    return converted;
}

std::optional<std::wstring> wide_from_oem(std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    const int size = MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) {
        return std::nullopt;
    }
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        converted.data(), size);
    return converted;
}

// The drive (0 = A:) that a full Windows path such as L"C:\\WORK" starts
// with, or -1 for a path without one.
int drive_of(std::wstring_view path) {
    if (path.size() < 2 || path[1] != L':') {
        return -1;
    }
    if (path[0] >= L'A' && path[0] <= L'Z') {
        return path[0] - L'A';
    }
    if (path[0] >= L'a' && path[0] <= L'z') {
        return path[0] - L'a';
    }
    return -1;
}

// The DOS form ("\" or "\WORK") of the directory that a full path of a drive
// names; the root when DOS cannot hold it.
std::string dos_directory_of(std::wstring_view full_path) {
    const std::optional<std::string> rest = oem_from_wide(full_path.substr(2));
    if (!rest) {
        return "\\";
    }
    return join_directory("\\", "\\" + *rest).value_or("\\");
}

// The current directory that Windows keeps for drive when it is not the
// working directory's: inherited from the parent, or the root.
std::wstring windows_directory_of_drive(int drive) {
    const wchar_t drive_only[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\0'};
    wchar_t full_path[MAX_PATH];
    const DWORD size = GetFullPathNameW(drive_only, MAX_PATH, full_path, nullptr);
    if (size == 0 || size >= MAX_PATH) {
        return {};
    }
    return std::wstring(full_path, size);
}

DWORD system_drive_mask() {
    return GetLogicalDrives();
}

// Opens path the way entering it does, for traversal, and insists on a
// folder.
DWORD system_check_directory(const wchar_t* path) {
    const HANDLE folder = CreateFileW(path, FILE_TRAVERSE | SYNCHRONIZE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    DWORD error = ERROR_SUCCESS;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(folder, &information)) {
        error = GetLastError();
    } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = ERROR_DIRECTORY;
    }
    CloseHandle(folder);
    return error;
}

}  // namespace

win32_drive_services win32_system_drive_services() {
    return {system_drive_mask, system_check_directory};
}

// SetErrorMode answers the mode it replaces: the way to read it that XP has
// (GetErrorMode came with Vista).
win32_machine::win32_machine(HANDLE output, const std::wstring& working_directory,
                             win32_drive_services services)
    : output_(output),
      services_(services),
      previous_error_mode_(SetErrorMode(SEM_FAILCRITICALERRORS)) {
    SetErrorMode(previous_error_mode_ | SEM_FAILCRITICALERRORS);
    const int working_drive = drive_of(working_directory);
    if (working_drive >= 0) {
        default_drive_ = working_drive;
    }
    for (int drive = 0; drive < 26; ++drive) {
        const std::wstring full_path =
            drive == working_drive ? working_directory : windows_directory_of_drive(drive);
        current_directories_[drive] =
            drive_of(full_path) == drive ? dos_directory_of(full_path) : "\\";
    }
}

win32_machine::~win32_machine() {
    SetErrorMode(previous_error_mode_);
}

bool win32_machine::drive_exists(int drive) const {
    return drive >= 0 && drive < 26 && (services_.drive_mask() >> drive & 1) != 0;
}

win32_machine::outcome win32_machine::enter(int drive, const std::string& directory) const {
    std::optional<std::wstring> folder = wide_from_oem(directory);
    if (!folder) {
        return failed_with(dos_error_path_not_found);
    }
    folder->insert(0, {static_cast<wchar_t>(L'A' + drive), L':'});
    const DWORD error = services_.check_directory(folder->c_str());
    if (error == ERROR_SUCCESS) {
        return succeeded();
    }
    if (win32_error_is_critical(error)) {
        return critical_error(static_cast<std::uint16_t>(drive), win32_critical_error_code(error));
    }
    return failed_with(dos_error_path_not_found);
}

win32_machine::outcome win32_machine::write(std::uint16_t handle, const void* data,
                                            std::uint16_t count) const {
    if (handle != dos_standard_output || output_ == nullptr || output_ == INVALID_HANDLE_VALUE) {
        return failed_with(dos_error_invalid_handle);
    }
    const char* at = static_cast<const char*>(data);
    std::uint16_t written = 0;
    while (written < count) {
        DWORD done = 0;
        if (WriteFile(output_, at + written, count - written, &done, nullptr)) {
            if (done == 0) {
                // A full disk: DOS answers the shorter count without an error.
                break;
            }
            written = static_cast<std::uint16_t>(written + done);
            continue;
        }
        const DWORD error = GetLastError();
        if (win32_error_is_critical(error)) {
            // a character device, during a write
            return critical_error(0x8100, win32_critical_error_code(error));
        }
        return failed_with(error == ERROR_INVALID_HANDLE ? dos_error_invalid_handle
                                                         : dos_error_access_denied);
    }
    return succeeded(written);
}

bool win32_error_is_critical(DWORD error) {
    switch (error) {
        case ERROR_WRITE_PROTECT:
        case ERROR_BAD_UNIT:
        case ERROR_NOT_READY:
        case ERROR_BAD_COMMAND:
        case ERROR_CRC:
        case ERROR_BAD_LENGTH:
        case ERROR_SEEK:
        case ERROR_NOT_DOS_DISK:
        case ERROR_SECTOR_NOT_FOUND:
        case ERROR_OUT_OF_PAPER:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_WRONG_DISK:
        case ERROR_NO_MEDIA_IN_DRIVE:
        case ERROR_MEDIA_CHANGED:
        case ERROR_UNRECOGNIZED_MEDIA:
        case ERROR_UNRECOGNIZED_VOLUME:
        case ERROR_IO_DEVICE:
        case ERROR_DEVICE_NOT_CONNECTED:
            return true;
        default:
            return false;
    }
}

std::uint16_t win32_critical_error_code(DWORD error) {
    // ERROR_WRITE_PROTECT to ERROR_GEN_FAILURE are DOS's own critical-error
    // codes 00h to 0Ch moved up by 19, and ERROR_WRONG_DISK is its 0Fh.
    if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
        return static_cast<std::uint16_t>(error - ERROR_WRITE_PROTECT);
    }
    switch (error) {
        case ERROR_WRONG_DISK:
        case ERROR_MEDIA_CHANGED:
            return critical_error_invalid_disk_change;
        case ERROR_NO_MEDIA_IN_DRIVE:
        case ERROR_DEVICE_NOT_CONNECTED:
            return critical_error_drive_not_ready;
        case ERROR_UNRECOGNIZED_MEDIA:
        case ERROR_UNRECOGNIZED_VOLUME:
            return critical_error_unknown_media;
        default:
            return critical_error_general_failure;
    }
}

std::wstring win32_working_directory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) {
        return {};
    }
    std::wstring path(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, path.data());
    if (length == 0 || length >= size) {
        return {};
    }
    path.resize(length);
    return path;
}
