#pragma once
// Scripted windowing services for tests: the active window and the buttons
// "pressed" come from scripts, every call is recorded.

#include <deque>

#include "../platform.h"
#include "call_record.h"

namespace tanager {

class model_windows : public window_services {
public:
    explicit model_windows(call_record& calls) : record(calls) {}

    // The answers of successive GetActiveWindow calls; `no_window` once the
    // script is used up.
    std::deque<window_handle> active_windows;

    // The buttons of successive message boxes; 0 (no box shown) once the
    // script is used up.
    std::deque<int> answers;

    window_handle desktop_window = 1;

    window_handle get_active_window() override;
    window_handle get_desktop_window() override;
    int message_box(window_handle owner, const char* text, const char* caption,
                    unsigned style) override;

private:
    call_record& record;
};

}  // namespace tanager
