#pragma once

#include "curses_key_source.h"
#include "keyboard_mouse_input.h"
#include "terminal_screen.h"

namespace terminal {

// The model platform on the terminal: while it runs, the model takes its
// input from the keyboard and the mouse, and the screen is drawn whenever the
// model has taken all the input there is.
class TerminalFrontEnd {
public:
    TerminalFrontEnd();
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;
    // Stops the front-end if it still runs.
    ~TerminalFrontEnd();

    // Starts full-screen mode, installs the handlers of TerminalSignals,
    // gives the model the screen size and makes the front-end the model's
    // input source. False, changing nothing, when the terminal cannot be
    // used.
    [[nodiscard]] bool Start();

    // Detaches from the model and restores the terminal; safe to call more
    // than once.
    void Stop();

private:
    TerminalScreen screen_;
    CursesKeySource keys_;
    KeyboardMouseInput input_;
    bool started_ = false;
};

}  // namespace terminal
