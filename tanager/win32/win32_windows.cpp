#include "win32_windows.h"

// After the seam's header: the system header's macros share its constants'
// names and values.
#include <windows.h>

namespace tanager {

window_handle win32_windows::get_active_window() {
    return reinterpret_cast<window_handle>(GetActiveWindow());
}

window_handle win32_windows::get_desktop_window() {
    return reinterpret_cast<window_handle>(GetDesktopWindow());
}

int win32_windows::message_box(window_handle owner, const char* text, const char* caption,
                               unsigned style) {
    return MessageBoxA(reinterpret_cast<HWND>(owner), text, caption, style);
}

}  // namespace tanager
