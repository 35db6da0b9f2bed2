#pragma once
// The windowing services of the real platform.

#include "../platform.h"

namespace tanager {

class win32_windows : public window_services {
public:
    // GetActiveWindow.
    window_handle get_active_window() override;

    // GetDesktopWindow.
    window_handle get_desktop_window() override;

    // MessageBoxA; the style bits are the platform's own.
    int message_box(window_handle owner, const char* text, const char* caption,
                    unsigned style) override;
};

}  // namespace tanager
