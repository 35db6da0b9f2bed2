/*
 * Plays back scripted answers to windowing calls: each call settles its answer first, from the
 * front of a queue or from the fixed desktop handle, and then adds one entry with that answer to
 * the shared call record.
 */
#include "model_windows.h"

#include <cstdio>
#include <string>

namespace tanager {

window_handle model_windows::get_active_window() {
    window_handle active = no_window;
    if (!active_windows.empty()) {
        active = active_windows.front();
        active_windows.pop_front();
    }
    record.add("GetActiveWindow() = " + std::to_string(active));
    return active;
}

window_handle model_windows::get_desktop_window() {
    record.add("GetDesktopWindow() = " + std::to_string(desktop_window));
    return desktop_window;
}

int model_windows::message_box(window_handle owner, const char* text, const char* caption,
                               unsigned style) {
    int answer = 0;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    char style_text[16];
    // Pads to four hex digits, so MB_ICONHAND | MB_SYSTEMMODAL is recorded as 0x1010.
    std::snprintf(style_text, sizeof style_text, "0x%04X", style);
    record.add("MessageBox(" + std::to_string(owner) + ", " + quoted(text) + ", " +
               quoted(caption) + ", " + style_text + ") = " + std::to_string(answer));
    return answer;
}

}  // namespace tanager
