#include "terminal_signals.h"

#include <unistd.h>

#include <cerrno>

#include "terminal_screen.h"

namespace terminal {

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int crashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// Large enough for the handler and the write and tcsetattr it calls.
alignas(16) char crashStack[64 * 1024];

void SetAction(int signalNumber, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signalNumber, &action, nullptr);
}

void Unblock(int signalNumber) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, signalNumber);
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

// Takes the signal again with its default action: the process ends (or
// stops) as it would have without a handler.
void RaiseWithDefaultAction(int signalNumber) {
    SetAction(signalNumber, SIG_DFL, 0);
    Unblock(signalNumber);
    raise(signalNumber);
}

// A fault of the program's own (SIGSEGV, SIGBUS, SIGFPE) would come back
// when the handler returned and then meet the default action; raise ends the
// process at once either way.
extern "C" void OnEndingSignal(int signalNumber) {
    TerminalScreen::GiveBack();
    RaiseWithDefaultAction(signalNumber);
}

extern "C" void OnContinued(int) {
    const int savedErrno = errno;
    TerminalScreen::NoteContinued();
    // ncurses' own handler of SIGWINCH breaks its wait for a key off and
    // reports a resize, after which the screen is drawn again.
    kill(getpid(), SIGWINCH);
    errno = savedErrno;
}

extern "C" void OnStop(int) {
    const int savedErrno = errno;
    TerminalScreen::GiveBack();
    RaiseWithDefaultAction(SIGTSTP);
    // Continued, or not stopped at all (a process group without a shell to
    // continue it ignores the stop): the terminal is taken back either way.
    SetAction(SIGTSTP, OnStop, 0);
    errno = savedErrno;
    OnContinued(SIGCONT);
}

constexpr int deferredSignals[] = {SIGTSTP, SIGCONT, SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

void TerminalSignals::Install() {
    stack_t stack{};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    const bool haveStack = sigaltstack(&stack, nullptr) == 0;
    for (const int signalNumber : crashSignals) {
        SetAction(signalNumber, OnEndingSignal, haveStack ? SA_ONSTACK : 0);
    }
    for (const int signalNumber : endingSignals) {
        SetAction(signalNumber, OnEndingSignal, 0);
    }
    // Without SA_RESTART: the wait for a key ends when the process is
    // continued.
    SetAction(SIGTSTP, OnStop, 0);
    SetAction(SIGCONT, OnContinued, 0);
}

TerminalSignals::Deferral::Deferral() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signalNumber : deferredSignals) {
        sigaddset(&signals, signalNumber);
    }
    sigprocmask(SIG_BLOCK, &signals, &previous_);
}

TerminalSignals::Deferral::~Deferral() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace terminal
