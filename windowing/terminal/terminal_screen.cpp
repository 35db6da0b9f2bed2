#include "terminal_screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "curses_include.h"
#include "palette.h"
// The terminal description; its capability macros named like this file's
// own variables are not needed.
#include <term.h>
#undef columns
#undef lines

namespace terminal {

namespace {

volatile std::sig_atomic_t screenActive = 0;
// Set while the terminal has been given back by GiveBack and ncurses not
// told: the screen is not to be drawn on until TakeBack.
volatile std::sig_atomic_t givenBack = 0;
volatile std::sig_atomic_t continued = 0;

// The terminal's modes from before Start, and the sequences that leave
// full-screen mode, prepared by Start so that a signal handler only writes
// them.
termios shellModes{};
bool haveShellModes = false;
char leaveSequence[512];
std::size_t leaveLength = 0;

// Wait after Escape for the rest of an Alt combination, in milliseconds.
constexpr int escapeDelay = 25;

// Text on the screen is drawn as Unicode; without a UTF-8 character type
// ncurses would show only ASCII. Only the character type changes, so the
// program's own formatting of numbers stays as it is.
void ChooseLocale() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            std::setlocale(LC_CTYPE, "");
        }
    }
}

// Ctrl+Q is kestrel's close key, so the terminal's flow control must not
// take it.
void TurnOffFlowControl() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
}

// A terminal in bracketed-paste mode marks a paste's start and end, so that
// its text is not taken for typed keys; terminals without the mode ignore
// the request.
constexpr std::string_view bracketedPasteOn = "\x1b[?2004h";
constexpr std::string_view bracketedPasteOff = "\x1b[?2004l";

// Writes straight to the terminal, past ncurses' buffer; a signal handler may
// call it.
void WriteToTerminal(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool HasString(const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

// A capability of the terminal's description as the bytes to write, without
// its padding ("$<5>", which only tputs understands); empty when the
// terminal lacks it.
std::string Capability(const char* name) {
    if (!HasString(name)) {
        return {};
    }
    std::string text = tigetstr(name);
    for (std::size_t start = text.find("$<"); start != std::string::npos;
         start = text.find("$<", start)) {
        const std::size_t end = text.find('>', start);
        if (end == std::string::npos) {
            break;
        }
        text.erase(start, end + 1 - start);
    }
    return text;
}

// Every mouse-reporting mode that ncurses may have switched on, off.
constexpr std::string_view mouseReportsOff =
    "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// What endwin would write, in the order it does: CAN first ends any control
// sequence that the drawing was in the middle of.
void PrepareLeaveSequence() {
    std::string sequence = "\x18";
    sequence += Capability("sgr0");
    sequence += Capability("op");
    sequence += Capability("cnorm");
    if (has_mouse()) {
        sequence += mouseReportsOff;
    }
    sequence += bracketedPasteOff;
    sequence += Capability("rmkx");
    sequence += Capability("rmcup");
    leaveLength = std::min(sequence.size(), sizeof leaveSequence);
    std::memcpy(leaveSequence, sequence.data(), leaveLength);
}

}  // namespace

TerminalScreen::~TerminalScreen() {
    Restore();
    if (screen_ != nullptr) {
        delscreen(screen_);
    }
}

bool TerminalScreen::IsTerminal() {
    return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

std::optional<TerminalScreen::Size> TerminalScreen::CurrentSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return std::nullopt;
    }
    return Size{size.ws_col, size.ws_row};
}

std::optional<std::string> TerminalScreen::TypeProblem() {
    const char* type = std::getenv("TERM");
    const std::string name = type != nullptr && *type != '\0' ? type : "";
    if (name.empty()) {
        return std::string("TERM does not name the terminal's type");
    }
    int result = 0;
    if (setupterm(name.c_str(), STDOUT_FILENO, &result) != OK) {
        return "the terminal type \"" + name + "\" is unknown here";
    }
    const bool fullScreen = HasString("cup") && HasString("clear");
    del_curterm(cur_term);
    cur_term = nullptr;
    if (!fullScreen) {
        return "the terminal type \"" + name + "\" cannot place the cursor on the screen";
    }
    return std::nullopt;
}

bool TerminalScreen::LargeEnough(Size size) {
    return size.columns >= minimumColumns && size.rows >= minimumRows;
}

bool TerminalScreen::Start() {
    if (screenActive != 0) {
        return true;
    }
    ChooseLocale();
    haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
    set_escdelay(escapeDelay);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        return false;
    }
    set_term(screen_);
    screenActive = 1;
    // Raw mode: Ctrl+C, Ctrl+Z and Ctrl+\ reach kestrel as keys (copy,
    // undo) instead of signals.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    TurnOffFlowControl();
    def_prog_mode();
    // Every button is reported, so that ncurses hands over the reports that
    // kestrel ignores instead of throwing them away itself.
    mousemask(ALL_MOUSE_EVENTS, nullptr);
    mouseinterval(0);
    Palette::Start();
    curs_set(0);
    WriteToTerminal(bracketedPasteOn);
    PrepareLeaveSequence();
    givenBack = 0;
    continued = 0;
    return true;
}

void TerminalScreen::Restore() {
    if (screenActive != 0) {
        screenActive = 0;
        endwin();
        WriteToTerminal(bracketedPasteOff);
    }
}

void TerminalScreen::GiveBack() {
    if (screenActive == 0 || givenBack != 0) {
        return;
    }
    givenBack = 1;
    WriteToTerminal({leaveSequence, leaveLength});
    if (haveShellModes) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
    }
}

void TerminalScreen::NoteContinued() {
    if (screenActive != 0) {
        continued = 1;
    }
}

bool TerminalScreen::TakeBack() {
    if (continued == 0 || screenActive == 0) {
        return false;
    }
    continued = 0;
    givenBack = 0;
    // ncurses believes the terminal to be as it left it: its modes, the
    // alternate screen, the keypad, mouse reports, the cursor and the
    // attributes are set to what it believes (endwin and a refresh would do
    // it too, but would move the shell's cursor on the normal screen), and
    // the whole screen is repainted. Bracketed paste is this program's own.
    reset_prog_mode();
    WriteToTerminal(Capability("smcup"));
    WriteToTerminal(Capability("smkx"));
    mousemask(0, nullptr);
    mousemask(ALL_MOUSE_EVENTS, nullptr);
    curs_set(1);
    vid_attr(A_NORMAL, 0, nullptr);
    WriteToTerminal(bracketedPasteOn);
    clearok(curscr, TRUE);
    return true;
}

bool TerminalScreen::Active() {
    return screenActive != 0;
}

TerminalScreen::Size TerminalScreen::CurrentScreenSize() {
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    return Size{columns, rows};
}

TerminalScreen::Size TerminalScreen::HandleResize() {
    clearok(stdscr, TRUE);
    return CurrentScreenSize();
}

}  // namespace terminal
