#pragma once

#include <optional>
#include <string>

struct screen;

namespace terminal {

// The terminal as kestrel's screen: ncurses set up for full-screen drawing,
// the keyboard and the mouse, and restored on every way out.
class TerminalScreen {
public:
    // The smallest terminal that holds the main window's title and menu rows,
    // the test dialog placed under them and the key line.
    static constexpr int minimumColumns = 62;
    static constexpr int minimumRows = 22;

    struct Size {
        int columns = 0;
        int rows = 0;
    };

    TerminalScreen() = default;
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;
    // Restores the terminal if it is still in full-screen mode.
    ~TerminalScreen();

    // True when standard input and standard output are both terminals.
    static bool IsTerminal();
    // The size of the terminal on standard output; none when it cannot be
    // told.
    static std::optional<Size> CurrentSize();
    static bool LargeEnough(Size size);
    // Why the terminal type that TERM names cannot be used for full-screen
    // drawing (unknown here, or without cursor addressing as "dumb" is); none
    // when it can.
    static std::optional<std::string> TypeProblem();

    // Switches the terminal to full-screen mode: no echo, raw keys read one
    // at a time (Ctrl+C, Ctrl+Z and Ctrl+Q included: they raise no signal and
    // flow control is off), the keypad's keys decoded, a short wait after
    // Escape so that Alt+letter sent as Escape and the letter is told apart
    // from Escape alone, mouse buttons reported, and bracketed-paste mode on
    // (a paste comes marked as one, see BracketedPaste).
    // False, changing nothing, when the terminal's type is unknown.
    [[nodiscard]] bool Start();

    // Leaves full-screen mode, switches bracketed-paste mode off and gives
    // the terminal back as it was. Does nothing when the screen is not
    // started, so it may be called any number of times.
    static void Restore();

    // Gives the terminal back at once, as Restore does, from a signal
    // handler: it writes, with write(2), the sequences prepared by Start
    // (attributes and colours to normal, the cursor shown, mouse reports,
    // bracketed paste and the keypad's application mode off, the alternate
    // screen left) and sets the terminal's modes back to what they were
    // before Start with tcsetattr, both async-signal-safe. ncurses is not
    // told: after a stop, TakeBack sets the screen up again. Does nothing
    // when the screen is not started or is given back already.
    static void GiveBack();

    // Notes, from a signal handler, that the process has been continued, so
    // that the next TakeBack takes the terminal again.
    static void NoteContinued();

    // After NoteContinued: sets full-screen mode up again (the terminal's
    // modes, the alternate screen, the keypad, mouse reports, bracketed
    // paste) whatever the terminal was left in while the process was
    // stopped, and has the next drawing repaint every cell. Answers false,
    // doing nothing, when the process has not been continued since the last
    // call.
    static bool TakeBack();

    // True between Start and Restore.
    static bool Active();

    // The size ncurses works with now; after a resize it has taken the new
    // size already.
    static Size CurrentScreenSize();

    // After ncurses reported a resize of the terminal (KEY_RESIZE): answers
    // the new size and has the next drawing repaint every cell.
    static Size HandleResize();

private:
    ::screen* screen_ = nullptr;
};

}  // namespace terminal
