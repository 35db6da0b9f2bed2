#pragma once
// Windowing services on a text terminal: there are no windows, and a message
// box is drawn on the terminal with curses.

#include "../platform.h"

namespace tanager {

class terminal_windows : public window_services {
public:
    // Always `no_window`: a terminal has no active window.
    window_handle get_active_window() override;

    // Always `no_window`: a terminal has no desktop window.
    window_handle get_desktop_window() override;

    // Draws a box in the middle of the terminal, framed with line-drawing
    // characters under a caption row that holds `caption`, with a stop mark
    // "[X]" above `text` for MB_ICONHAND and the buttons of the style, the
    // first one focused ("< Yes >"; the others "[ No ]"), and the keys that
    // apply on the terminal's last row, and waits. With colours (and
    // NO_COLOR unset or empty) the screen is blue, the box black on grey,
    // the caption row and the key line cyan, the focused button bold white
    // on blue; without, the caption row, the focused button and the key line
    // are in reverse video. The terminal's cursor stands on the focused
    // button's first letter. Tab and the
    // arrow keys move the focus, Enter and Space press the focused button, a
    // button's initial letter presses it, Escape presses Cancel, or No where
    // there is no Cancel, or OK where that is the only button, and a mouse
    // click presses the button under it. The terminal is restored before the answer is
    // given, and also, with async-signal-safe calls only, when the process
    // is ended by SIGINT, SIGTERM, SIGHUP, SIGQUIT or a crash signal
    // (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) while the box is shown; the process
    // then ends by that signal as it would without a handler. A stop
    // (SIGTSTP) gives the terminal back whole; once continued, the box takes
    // it again, its keypad mode included, and is drawn anew. When standard input or output is not
    // a terminal, or the terminal cannot draw the box (its type is unknown or cannot place the
    // cursor), writes one line to standard error saying why, that the question was not asked (or
    // the message not shown) and that nothing was written, and answers 0. `owner` is not used.
    int message_box(window_handle owner, const char* text, const char* caption,
                    unsigned style) override;
};

}  // namespace tanager
