#pragma once

#include <csignal>

namespace terminal {

// The signals that concern a full-screen program, handled while the screen
// that TerminalScreen started is in use:
// - a stop (SIGTSTP, as kill -TSTP or a job-control shell sends it) gives the
//   terminal back whole (TerminalScreen::GiveBack) and then stops the process
//   as the signal's default action does; when it is continued (SIGCONT, also
//   after a SIGSTOP) the keyboard's wait is woken with SIGWINCH, so that the
//   next drawing takes the terminal again (TerminalScreen::TakeBack) and
//   repaints it, at the terminal's size of then;
// - SIGINT, SIGTERM, SIGHUP and SIGQUIT, and the crash signals SIGSEGV,
//   SIGABRT, SIGBUS and SIGFPE give the terminal back and end the process by
//   the same signal with its default action, so that the exit status and a
//   core dump are those the signal gives without a handler. The crash
//   signals are handled on a stack of their own, so that a stack that has
//   run out is handled as well.
// The handlers call only async-signal-safe functions.
class TerminalSignals {
public:
    // Installs the handlers; called once the screen is started.
    static void Install();

    // While an object lives, the signals whose handlers write to the
    // terminal wait, so that their sequences never fall into the middle of
    // the drawing's. A crash signal cannot wait; its handler begins with a
    // byte that ends an unfinished sequence.
    class Deferral {
    public:
        Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
        ~Deferral();

    private:
        sigset_t previous_{};
    };
};

}  // namespace terminal
