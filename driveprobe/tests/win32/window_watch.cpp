// driveprobe_window_watch PROGRAM OUTPUT: starts PROGRAM with its standard
// output in the file OUTPUT and watches the desktop while it runs. Prints the
// program's exit status, or each window that showed up. Answers 0 when the
// program ended within 60 seconds and no new visible window appeared on the
// desktop in the meantime, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The set to fill travels through the LPARAM. Returning TRUE keeps the enumeration going; FALSE
// would end it at this window.
BOOL CALLBACK collect_visible(HWND window, LPARAM windows) {
    if (IsWindowVisible(window)) {
        reinterpret_cast<std::set<HWND>*>(windows)->insert(window);
    }
    return TRUE;
}

std::set<HWND> visible_windows() {
    std::set<HWND> windows;
    EnumWindows(collect_visible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace

// Answers 2 when nothing could be watched: a wrong argument count, or an output file or program
// that can't be opened or started.
int wmain(int argument_count, wchar_t** arguments) {
    if (argument_count != 3) {
        std::fprintf(stderr, "usage: driveprobe_window_watch PROGRAM OUTPUT\n");
        return 2;
    }
    // TRUE marks the handle as inheritable; the program can use it only because CreateProcessW
    // below is also told to pass handles on.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    const HANDLE output = CreateFileW(arguments[2], GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot create %ls (error %lu)\n", arguments[2], GetLastError());
        return 2;
    }
    // Taken before the start, so that windows already open aren't blamed on the program.
    const std::set<HWND> before = visible_windows();

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // The quotes keep a path with spaces in one piece. CreateProcessW may write into this text, so
    // it needs a buffer that can be changed.
    std::wstring command_line = L"\"" + std::wstring(arguments[1]) + L"\"";
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(arguments[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "cannot start %ls (error %lu)\n", arguments[1], GetLastError());
        return 2;
    }
    CloseHandle(output);

    bool window_seen = false;
    bool ended = false;
    // At most 3000 waits of 20 ms. Windows are still compared in the round in which the program
    // ends.
    for (int waited = 0; waited < 60000 && !ended; waited += 20) {
        ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
        for (const HWND window : visible_windows()) {
            if (before.count(window) != 0) {
                continue;
            }
            wchar_t title[256] = L"";
            wchar_t window_class[256] = L"";
            GetWindowTextW(window, title, 256);
            GetClassNameW(window, window_class, 256);
            std::printf("window \"%ls\" of class %ls\n", title, window_class);
            window_seen = true;
        }
        if (window_seen) {
            break;
        }
    }
    // Also reached when a new window cut the watch short, so the program isn't left waiting behind
    // it.
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        std::printf("still running; ended by the watch\n");
        return 1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    std::printf("exit status %lu\n", status);
    // The program's own status is only printed; it doesn't affect the answer.
    return window_seen ? 1 : 0;
}
