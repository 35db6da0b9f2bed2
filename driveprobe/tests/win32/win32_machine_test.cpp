// The Win32 machine under Wine: the verdict on each platform error, whole runs
// over stand-in drives (Wine has no drive that answers "not ready"), and the
// real platform's answers for folders, files and missing paths.
#include "win32_machine.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "driveprobe.h"
#include "runtime.h"

namespace {

// Checks that have failed so far, over all the tests. A failed check doesn't stop its test, so one
// run can report several, and main turns any count above 0 into exit status 1.
int failures = 0;

void expect(bool holds, const std::string& what) {
    if (!holds) {
        ++failures;
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    }
}

// Quotes a text for a failure message and spells CR and LF out, so that a line ending in a bare LF
// can be told from one ending in CR LF.
std::string shown(const std::string& text) {
    std::string out = "\"";
    for (const char character : text) {
        if (character == '\r') {
            out += "\\r";
        } else if (character == '\n') {
            out += "\\n";
        } else {
            out += character;
        }
    }
    return out + "\"";
}

void expect_text(const std::string& actual, const std::string& expected, const std::string& what) {
    expect(actual == expected, what + ": got " + shown(actual) + ", expected " + shown(expected));
}

void expect_number(long long actual, long long expected, const std::string& what) {
    expect(actual == expected,
           what + ": got " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

// Drives that the test lays out: which exist, what opening their root answers
// and which folders they have below it.
struct stand_in_drive {
    // Read by stand_in_mask alone. stand_in_check doesn't look at it and would answer
    // ERROR_SUCCESS for the root of an absent drive, so the drive mask is what makes D: fail.
    bool exists = false;
    // Anything but ERROR_SUCCESS is the answer for every path on the drive, not just for its root.
    DWORD root_answer = ERROR_SUCCESS;
    // Paths without the drive letter but with the leading backslash, such as \WORK. The root needs
    // no entry.
    std::vector<std::wstring> folders;
};
std::array<stand_in_drive, 26> stand_ins;
// Every path that stand_in_check was asked about since the drives were last laid out, in order.
std::vector<std::wstring> checked_paths;
int checks_with_the_box_on = 0;

DWORD stand_in_mask() {
    DWORD mask = 0;
    for (int drive = 0; drive < 26; ++drive) {
        // Bit 0 stands for A:, as in GetLogicalDrives. The usual layout, with A:, B:, C:, E: and
        // F:, gives 1 + 2 + 4 + 16 + 32 = 37h; bit 3 for D: stays clear.
        mask |= stand_ins[drive].exists ? 1u << drive : 0;
    }
    return mask;
}

// Answers as the real check does: ERROR_SUCCESS for a folder that can be entered, otherwise a
// Windows error. The path must start with an upper-case letter, because that letter is the index
// into stand_ins; win32_machine builds its paths that way.
DWORD stand_in_check(const wchar_t* path) {
    checked_paths.emplace_back(path);
    // The machine's constructor turns this mode on for the whole process, so that Windows hands
    // the error to the caller instead of showing a box. A check made without it is counted here
    // and reported by the whole-run test.
    if ((GetErrorMode() & SEM_FAILCRITICALERRORS) == 0) {
        ++checks_with_the_box_on;
    }
    const stand_in_drive& drive = stand_ins[path[0] - L'A'];
    if (drive.root_answer != ERROR_SUCCESS) {
        return drive.root_answer;
    }
    const std::wstring below = path + 2;
    if (below == L"\\") {
        return ERROR_SUCCESS;
    }
    for (const std::wstring& folder : drive.folders) {
        // Compares without regard to case, so \work finds \WORK. The machine then keeps the
        // spelling it was given, which is why the rows further down expect \work after changing to
        // it.
        if (CompareStringOrdinal(folder.c_str(), -1, below.c_str(), -1, TRUE) == CSTR_EQUAL) {
            return ERROR_SUCCESS;
        }
    }
    return ERROR_PATH_NOT_FOUND;
}

// A: and B: without a medium, C: with \WORK, no D:, E: with \DATA, F: with
// \TOOLS; E: was left in \DATA by whoever started the program.
void lay_out_stand_in_drives() {
    // Starts from 26 absent drives. Index 3 is never filled in, which is what leaves D: out.
    stand_ins = {};
    stand_ins[0] = {true, ERROR_NOT_READY, {}};
    stand_ins[1] = {true, ERROR_NO_MEDIA_IN_DRIVE, {}};
    stand_ins[2] = {true, ERROR_SUCCESS, {L"\\WORK"}};
    stand_ins[4] = {true, ERROR_SUCCESS, {L"\\DATA"}};
    stand_ins[5] = {true, ERROR_SUCCESS, {L"\\TOOLS"}};
    // Windows keeps a drive's current directory in an environment variable named after the drive,
    // and GetFullPathNameW consults it for a bare E:. The machine reads it in its constructor, so
    // the drives must be laid out before a machine is made.
    SetEnvironmentVariableW(L"=E:", L"E:\\DATA");
    SetEnvironmentVariableW(L"=F:", L"F:\\TOOLS");
    checked_paths.clear();
    checks_with_the_box_on = 0;
}

const win32_drive_services stand_in_services = {stand_in_mask, stand_in_check};

// Makes the folder on the first call and names the same one on later calls, as the outcome of
// CreateDirectoryW is ignored. The process id keeps runs at the same time apart. The whole-run
// test leaves the folder behind, and the last test removes it.
std::wstring temporary_folder() {
    wchar_t path[MAX_PATH];
    const DWORD size = GetTempPathW(MAX_PATH, path);
    std::wstring folder(path, size);
    folder += L"driveprobe-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Gives an empty string when the file can't be opened, so a missing report shows up as a text that
// differs from the expected one.
std::string read_file(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return bytes;
}

// Runs the whole program inside this process, on the machine that the caller has attached
// beforehand.
int run_driveprobe() {
    char name[] = "driveprobe.exe";
    char* arguments[] = {name, nullptr};
    return run_program({clear_static_storage, driveprobe_main}, 1, arguments, nullptr);
}

void test_platform_errors_and_their_verdicts() {
    struct row {
        DWORD error;
        bool critical;
        std::uint16_t code;  // the critical-error code, when critical
    };
    // The codes are written as plain numbers, so that the table checks the mapping independently
    // of its constants. From ERROR_WRITE_PROTECT (19) to ERROR_GEN_FAILURE (31) the code is the
    // distance from 19: ERROR_CRC is 23, which gives 04h. The other critical errors are mapped one
    // by one, or fall back to general failure, as ERROR_IO_DEVICE does.
    const row rows[] = {
        {ERROR_NOT_READY, true, 0x02},
        {ERROR_NO_MEDIA_IN_DRIVE, true, 0x02},
        {ERROR_DEVICE_NOT_CONNECTED, true, 0x02},
        {ERROR_WRONG_DISK, true, 0x0F},
        {ERROR_MEDIA_CHANGED, true, 0x0F},
        {ERROR_UNRECOGNIZED_MEDIA, true, 0x07},
        {ERROR_UNRECOGNIZED_VOLUME, true, 0x07},  // a medium without a file system
        {ERROR_NOT_DOS_DISK, true, 0x07},
        {ERROR_READ_FAULT, true, 0x0B},
        {ERROR_WRITE_FAULT, true, 0x0A},
        {ERROR_CRC, true, 0x04},
        {ERROR_SECTOR_NOT_FOUND, true, 0x08},
        {ERROR_GEN_FAILURE, true, 0x0C},
        {ERROR_IO_DEVICE, true, 0x0C},
        // The ends of the run of errors that mirror DOS's codes, and their
        // neighbours outside it.
        {ERROR_WRITE_PROTECT, true, 0x00},
        {ERROR_NO_MORE_FILES, false, 0},
        {ERROR_SHARING_VIOLATION, false, 0},
        {ERROR_FILE_NOT_FOUND, false, 0},
        {ERROR_PATH_NOT_FOUND, false, 0},
        {ERROR_ACCESS_DENIED, false, 0},
        {ERROR_INVALID_DRIVE, false, 0},
        {ERROR_DIRECTORY, false, 0},  // a file where a folder was asked for
        {ERROR_INVALID_NAME, false, 0},
        {ERROR_CANT_RESOLVE_FILENAME, false, 0},  // a loop of links
        {ERROR_BAD_NETPATH, false, 0},
        {ERROR_INVALID_HANDLE, false, 0},
        {ERROR_BROKEN_PIPE, false, 0},
        {ERROR_NO_DATA, false, 0},  // a pipe being closed by its reader
    };
    for (const row& r : rows) {
        const std::string name = "error " + std::to_string(r.error);
        expect(win32_error_is_critical(r.error) == r.critical, name + " critical");
        // win32_critical_error_code answers general failure for an error it doesn't know, so its
        // answer means something only after the verdict is critical.
        if (r.critical) {
            expect_number(win32_critical_error_code(r.error), r.code, name + " code");
        }
    }
}

void test_a_whole_run_over_stand_in_drives() {
    lay_out_stand_in_drives();
    const std::wstring output_path = temporary_folder() + L"\\report.txt";
    const HANDLE output = CreateFileW(output_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    expect(output != INVALID_HANDLE_VALUE, "report file opens");
    // Read before the machine exists. Its constructor changes the mode and its destructor, at the
    // end of the block below, puts it back, which the comparison after the block relies on.
    const UINT mode_before = GetErrorMode();
    int status = -1;
    {
        win32_machine machine(output, L"C:\\WORK", stand_in_services);
        expect_text(machine.current_directory('E'), "\\DATA", "E: starts where it was left");
        dos_attach_machine(&machine);
        status = run_driveprobe();
        dos_attach_machine(nullptr);
        expect_text(machine.current_directory('C'), "\\WORK", "the default drive keeps its own");
        expect_text(machine.current_directory('E'), "\\", "a ready drive is left at its root");
        expect_text(machine.current_directory('F'), "\\TOOLS", "F: is never probed");
        expect_number(machine.default_drive(), 'C', "default drive");
    }
    // The file was opened with no sharing, so it must be closed before read_file can open it;
    // otherwise the report would read as empty.
    CloseHandle(output);
    expect_number(status, 0, "exit status");
    expect_number(critical_error_flag, 0, "flag after the last not-ready verdict");
    expect_text(read_file(output_path),
                "Testing drive A - not ready\r\n"
                "Testing drive B - not ready\r\n"
                "Testing drive C - ready\r\n"
                "Testing drive D - not ready\r\n"
                "Testing drive E - ready\r\n",
                "report");
    expect_number(checks_with_the_box_on, 0, "folders opened with the system's box still on");
    expect_number(GetErrorMode(), mode_before, "error mode afterwards");
    DeleteFileW(output_path.c_str());
}

int handler_calls = 0;
// This and handler_ax keep what the latest call was given. They start at -1, which can't be
// mistaken for a drive in AL or a code.
int handler_error_code = -1;
int handler_ax = -1;

// Never returns to its caller: dos_return_to_program makes the interrupted DOS call come back as
// failed, with value 0, as the rows for A: and B: expect.
[[noreturn]] void recording_routine(int error_code, int ax, int, int) {
    ++handler_calls;
    handler_error_code = error_code;
    handler_ax = ax;
    dos_return_to_program();
}

// Change Directory and Get Current Directory, one call after the other,
// started in C:\WORK.
void test_directory_calls_keep_each_drive_apart() {
    lay_out_stand_in_drives();
    // A null output stands for a program started without standard output; the writes at the end of
    // this test depend on it.
    win32_machine machine(nullptr, L"C:\\WORK", stand_in_services);
    dos_attach_machine(&machine);
    handler_calls = 0;
    dos_install_critical_error_routine(recording_routine);
    struct row {
        const char* path;
        bool failed;
        std::uint16_t value;
        int handler_calls;  // in total, so far
        const char* c_directory;
        const char* e_directory;
    };
    // Each row starts from the directories that the rows before it left, so their order matters.
    // From C:\WORK, the path .. leads to the root, and work then leads to \work. The next one
    // fails because the root has no parent, and from there on no failure may move either drive.
    const row rows[] = {
        {"E:\\", false, 0, 0, "\\WORK", "\\"},  // another drive: the default one stays
        {"e:DATA", false, 0, 0, "\\WORK", "\\DATA"},
        {"..", false, 0, 0, "\\", "\\DATA"},  // no letter: the default drive
        {"work", false, 0, 0, "\\work", "\\DATA"},
        {"C:\\..", true, dos_error_path_not_found, 0, "\\work", "\\DATA"},
        {"C:\\NOWHERE", true, dos_error_path_not_found, 0, "\\work", "\\DATA"},
        {"D:\\", true, dos_error_path_not_found, 0, "\\work", "\\DATA"},  // no such drive
        {"A:\\", true, 0, 1, "\\work", "\\DATA"},  // not ready: through the handler
        {"B:\\", true, 0, 2, "\\work", "\\DATA"},
    };
    for (const row& r : rows) {
        const std::string name = std::string("change directory ") + r.path;
        const dos_result result = dos_change_directory(r.path);
        expect(result.failed == r.failed, name + " failed");
        expect_number(result.value, r.value, name + " value");
        expect_number(handler_calls, r.handler_calls, name + " handler calls");
        expect_text(machine.current_directory('C'), r.c_directory, name + " C:");
        expect_text(machine.current_directory('E'), r.e_directory, name + " E:");
    }
    // These values come from the last row. B: is drive 1 counted from A: as 0, and a read puts 0
    // in AH, so AX is 1.
    expect_number(handler_error_code, critical_error_drive_not_ready, "B: error code");
    expect_number(handler_ax, 1, "B: drive in AL, a read in AH");

    char buffer[dos_current_directory_size] = "unchanged";
    // Here 0 means the default drive and A: is 1, so E: is 5 and D: is 4, one more than their
    // indexes in stand_ins. The answer has no leading backslash: work, where the machine itself
    // says \work.
    expect(!dos_get_current_directory(0, buffer).failed, "get current directory 0");
    expect_text(buffer, "work", "the default drive's directory");
    expect(!dos_get_current_directory(5, buffer).failed, "get current directory of E:");
    expect_text(buffer, "DATA", "E:'s directory");
    const dos_result missing = dos_get_current_directory(4, buffer);
    expect(missing.failed && missing.value == dos_error_invalid_drive, "D: is an invalid drive");
    expect_text(buffer, "DATA", "buffer after a failure");

    // Without standard output the writes fail plainly, and the run goes on.
    expect(dos_write(dos_standard_output, "x", 1).failed, "write without standard output");
    expect_number(run_driveprobe(), 0, "a run without standard output");
    // The run meets A: and B: again, and their critical errors would bring the count to 4 if
    // recording_routine were still installed.
    expect_number(handler_calls, 2, "handler calls after it (the program's own handler took over)");
    dos_attach_machine(nullptr);
}

void test_the_directories_it_starts_with() {
    // Removes the variable that may hold a directory for C:. In the last row the working directory
    // has no drive letter, so the machine asks Windows about C: instead, and a leftover value
    // could take the place of the expected root.
    SetEnvironmentVariableW(L"=C:", nullptr);
    struct row {
        std::wstring working_directory;
        char default_drive;
        std::string directory;
    };
    // A lower-case drive letter is accepted and a trailing backslash dropped, while the name keeps
    // its case. For E: the given root wins over the \DATA that earlier tests left in the
    // environment. The rows of 63 and 64 letters lie on either side of the longest name that is
    // kept.
    const row rows[] = {
        {L"C:\\WORK", 'C', "\\WORK"},
        {L"c:\\work\\", 'C', "\\work"},
        {L"E:\\", 'E', "\\"},
        {L"C:\\" + std::wstring(63, L'x'), 'C', "\\" + std::string(63, 'x')},
        {L"C:\\" + std::wstring(64, L'x'), 'C', "\\"},  // too long for DOS
        {L"C:\\\u4E2D", 'C', "\\"},                     // no OEM spelling
        {L"\\\\server\\share\\work", 'C', "\\"},        // no drive letter
    };
    for (const row& r : rows) {
        // The constructor alone settles what is checked here. It doesn't call the drive services,
        // so no drives are laid out and no machine is attached.
        const win32_machine machine(nullptr, r.working_directory, stand_in_services);
        const std::string name = "started in row with " + r.directory;
        expect_number(machine.default_drive(), r.default_drive, name + " default drive");
        expect_text(machine.current_directory(r.default_drive), r.directory, name);
    }
}

// A pipe whose reader has gone: the platform refuses each write, which is no
// critical error, so the text is lost and every drive is still tested.
void test_a_pipe_nobody_reads() {
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    expect(CreatePipe(&reader, &writer, nullptr, 0) != 0, "pipe");
    CloseHandle(reader);
    DWORD written = 0;
    const bool platform_writes = WriteFile(writer, "x", 1, &written, nullptr) != 0;
    // Read straight after the write, before expect builds its texts, because any later platform
    // call may replace the error.
    const DWORD error = GetLastError();
    expect(!platform_writes, "the platform refuses the write");
    expect(!win32_error_is_critical(error),
           "error " + std::to_string(error) + " is no critical error");

    lay_out_stand_in_drives();
    win32_machine machine(writer, L"C:\\WORK", stand_in_services);
    dos_attach_machine(&machine);
    handler_calls = 0;
    dos_install_critical_error_routine(recording_routine);
    const dos_result result = dos_write(dos_standard_output, "x", 1);
    // The machine answers access denied for every uncritical write error except an invalid handle,
    // so the exact error Windows chose doesn't matter here.
    expect(result.failed && result.value == dos_error_access_denied, "write to the pipe");
    expect_number(handler_calls, 0, "handler calls for the write");
    expect_number(run_driveprobe(), 0, "a run into the pipe");
    int probes = 0;
    for (const std::wstring& path : checked_paths) {
        probes += path.size() == 3 ? 1 : 0;
    }
    expect_number(probes, 4, "drive roots opened (no D:)");
    dos_attach_machine(nullptr);
    CloseHandle(writer);
}

// The real platform, on a folder, a file and a missing path of the prefix:
// the machine's check agrees with what entering the path does.
void test_the_system_check_on_real_paths() {
    const std::wstring folder = temporary_folder();
    const std::wstring file = folder + L"\\file.txt";
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD mask = GetLogicalDrives();
    int absent = 25;
    // Looks for a free letter from Z: downwards. With Z: taken and Y: free, bit 25 is set and bit
    // 24 clear, so the loop stops at 24 and the path becomes Y:\.
    while (absent > 0 && (mask >> absent & 1) != 0) {
        --absent;
    }
    const std::wstring absent_root = {static_cast<wchar_t>(L'A' + absent), L':', L'\\'};
    struct row {
        std::wstring path;
        bool enters;
    };
    const row rows[] = {
        {folder, true},
        {folder + L"\\", true},
        {file, false},
        {folder + L"\\missing", false},
        {folder + L"\\missing\\deeper", false},
        {absent_root, false},
    };
    const win32_drive_services system = win32_system_drive_services();
    wchar_t working[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, working);
    for (const row& r : rows) {
        const DWORD answer = system.check_directory(r.path.c_str());
        const bool entered = SetCurrentDirectoryW(r.path.c_str()) != 0;
        // Goes back after each row. Windows doesn't remove a folder that is a process's working
        // directory, so staying inside would also spoil the cleanup at the end.
        SetCurrentDirectoryW(working);
        std::string name(r.path.begin(), r.path.end());
        expect((answer == ERROR_SUCCESS) == r.enters,
               name + " check answers " + std::to_string(answer));
        expect(entered == r.enters, name + " can be entered");
        // A missing path must stay a plain failure: a critical verdict would send it through the
        // critical-error handler.
        expect(!win32_error_is_critical(answer), name + " is no critical error");
    }
    // The file goes first, because RemoveDirectoryW removes only an empty folder.
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

int main() {
    test_platform_errors_and_their_verdicts();
    test_a_whole_run_over_stand_in_drives();
    test_directory_calls_keep_each_drive_apart();
    test_the_directories_it_starts_with();
    test_a_pipe_nobody_reads();
    test_the_system_check_on_real_paths();
    if (failures != 0) {
        std::fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    std::printf("all checks passed\n");
    return 0;
}
