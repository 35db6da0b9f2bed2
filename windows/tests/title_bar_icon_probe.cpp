// Tells whether a program's window shows the program's own icon in its title
// bar: starts PROGRAM.exe, waits for its top-level window titled TITLE, and
// looks for the small image of the program file's first icon among the
// pixels on the screen at the window's title bar (the icon's opaque pixels
// must all be there; its transparent ones show the caption). Ends the
// program, prints what it saw and exits with status 0 when the icon is
// there.
//   title_bar_icon_probe PROGRAM.exe TITLE

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Search {
    DWORD process;
    const char* title;
    HWND found;
};

BOOL CALLBACK NoteWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[256] = "";
    GetWindowTextA(window, title, sizeof title);
    if (process == search->process && IsWindowVisible(window) &&
        lstrcmpA(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Pixels as 0x00RRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
};

// What SOURCE's area at (X, Y) holds, or the icon drawn on a plain colour.
Picture Capture(HDC source, int x, int y, int width, int height, HICON icon, COLORREF plain) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (icon != nullptr) {
        HBRUSH brush = CreateSolidBrush(plain);
        const RECT all{0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        DrawIconEx(memory, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
    } else {
        BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    }
    GdiFlush();
    Picture picture;
    picture.width = width;
    picture.height = height;
    const auto* first = static_cast<const DWORD*>(bits);
    picture.pixels.assign(first, first + width * height);
    for (DWORD& pixel : picture.pixels) {
        pixel &= 0xFFFFFF;
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return picture;
}

// Whether every opaque pixel of the icon (the same on black and on white)
// stands somewhere in the strip at one offset.
bool Shows(const Picture& strip, const Picture& onBlack, const Picture& onWhite) {
    for (int top = 0; top + onBlack.height <= strip.height; ++top) {
        for (int left = 0; left + onBlack.width <= strip.width; ++left) {
            bool all = true;
            for (int y = 0; y < onBlack.height && all; ++y) {
                for (int x = 0; x < onBlack.width && all; ++x) {
                    const DWORD pixel = onBlack.pixels[y * onBlack.width + x];
                    all = pixel != onWhite.pixels[y * onWhite.width + x] ||
                          strip.pixels[(top + y) * strip.width + left + x] == pixel;
                }
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: title_bar_icon_probe PROGRAM.exe TITLE\n");
        return 2;
    }
    const char* program = argv[1];
    const char* title = argv[2];

    // The small image of the file's first icon, as the title bar draws it.
    const int size = GetSystemMetrics(SM_CXSMICON);
    HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HICON own =
        module != nullptr
            ? static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0))
            : nullptr;
    if (own == nullptr) {
        std::printf("%s: no icon 1 in the file\n", program);
        return 1;
    }
    const Picture onBlack = Capture(nullptr, 0, 0, size, size, own, RGB(0, 0, 0));
    const Picture onWhite = Capture(nullptr, 0, 0, size, size, own, RGB(255, 255, 255));

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    char commandLine[MAX_PATH + 2];
    std::snprintf(commandLine, sizeof commandLine, "\"%s\"", program);
    if (!CreateProcessA(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::printf("%s: cannot be started (error %lu)\n", program, GetLastError());
        return 1;
    }
    // Waits for the window and for its title bar to show the icon, for up to
    // a minute; the program's end or the limit ends the wait.
    Search search{started.dwProcessId, title, nullptr};
    bool shown = false;
    HDC screen = GetDC(nullptr);
    for (int tries = 0; tries < 600 && !shown; ++tries) {
        if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) {
            break;
        }
        search.found = nullptr;
        EnumWindows(NoteWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            continue;
        }
        RECT frame{};
        GetWindowRect(search.found, &frame);
        const int band = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
        const Picture strip =
            Capture(screen, frame.left, frame.top, frame.right - frame.left, band, nullptr, 0);
        shown = Shows(strip, onBlack, onWhite);
    }
    ReleaseDC(nullptr, screen);
    if (search.found == nullptr) {
        std::printf("%s: no window titled \"%s\" appeared\n", program, title);
    } else {
        // (The class icon itself cannot be read here: Wine answers
        // GetClassLongPtr with 0 for another process's window.)
        std::printf("%s: the title bar of \"%s\" %s the program's icon\n", program, title,
                    shown ? "shows" : "does not show");
    }
    TerminateProcess(started.hProcess, 0);
    WaitForSingleObject(started.hProcess, 10000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    DestroyIcon(own);
    FreeLibrary(module);
    return shown ? 0 : 1;
}
