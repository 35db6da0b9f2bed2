#include "terminal_windows.h"

// ncurses with its wide-character functions.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "windows_1252.h"

namespace tanager {

namespace {

// The label is a string literal and is not owned. Its first letter, a capital, is also the
// button's shortcut key.
struct button {
    const char* label;
    int id;
};

// The order is that on the screen, and the first button starts with the focus. A type without a
// case gets a lone OK, so the list is never empty, which the modulo in run_box relies on.
std::vector<button> buttons_of(unsigned style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
        case MB_YESNO:
            return {{"Yes", IDYES}, {"No", IDNO}};
        case MB_RETRYCANCEL:
            return {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
        default:
            return {{"OK", IDOK}};
    }
}

// The order of the ids decides: Yes/No/Cancel gives IDCANCEL, Yes/No gives IDNO.
// Abort/Retry/Ignore has none of the three and gives 0, on which run_box ignores Escape.
int escape_answer(const std::vector<button>& buttons) {
    // A box whose only button is OK is closed by Escape as well.
    for (const int id : {IDCANCEL, IDNO, IDOK}) {
        if (std::any_of(buttons.begin(), buttons.end(),
                        [&](const button& b) { return b.id == id; })) {
            return id;
        }
    }
    return 0;
}

// A button as drawn: its row and first and last column on the screen.
struct button_place {
    int row;
    int first_column;
    int last_column;
};

constexpr int key_escape = 27;
constexpr int key_interrupt = 3;  // Ctrl-C, which raw mode delivers as a key
constexpr int key_tab = '\t';

// The signals that end the process while a box is shown: those that end it
// from outside and the crash signals. Their handler gives the terminal back
// and ends the process by the same signal, with its default action, so that
// the exit status and a core dump stay as they are without a handler.
const int restored_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
// Entry i holds the action that restored_signals[i] had before the box, filled on install and put
// back on removal.
struct sigaction previous_actions[sizeof restored_signals / sizeof restored_signals[0]];

// The terminal's modes from before the box, and the bytes that leave the
// box's screen (what endwin writes: CAN first ends any sequence the drawing
// was in the middle of), prepared before the handlers are installed so that
// the handler only calls write(2) and tcsetattr, which are
// async-signal-safe; endwin is not.
termios terminal_modes_before{};
bool have_terminal_modes = false;
char leave_sequence[256];
std::size_t leave_length = 0;

// A capability of the terminal's description without its padding ("$<5>",
// which only tputs understands); empty when the terminal lacks it.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return {};
    }
    std::string text = value;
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

void prepare_leave_sequence() {
    std::string sequence = "\x18" + capability("sgr0") + capability("op") + capability("cnorm");
    // The mouse-reporting modes that ncurses may have switched on.
    sequence += "\x1b[?1006l\x1b[?1015l\x1b[?1005l\x1b[?1002l\x1b[?1000l";
    sequence += capability("rmkx") + capability("rmcup");
    leave_length = std::min(sequence.size(), sizeof leave_sequence);
    std::memcpy(leave_sequence, sequence.data(), leave_length);
}

void give_terminal_back() {
    for (std::size_t written = 0; written < leave_length;) {
        const ssize_t count =
            write(STDOUT_FILENO, leave_sequence + written, leave_length - written);
        if (count <= 0) {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    if (have_terminal_modes) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &terminal_modes_before);
    }
}

void raise_with_default_action(int signal_number) {
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal_number);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(signal_number);
}

extern "C" void restore_terminal_and_reraise(int signal_number) {
    give_terminal_back();
    raise_with_default_action(signal_number);
}

// A stop gives the terminal back whole and stops the process; once it is
// continued, the box takes the terminal again and is drawn anew (ncurses'
// own handling of a stop leaves the keypad's application mode off, so that
// an arrow key would arrive as Escape and answer the box). SIGWINCH breaks
// ncurses' wait for a key off, as a resize does.
volatile std::sig_atomic_t continued = 0;

extern "C" void note_continued(int) {
    const int saved_errno = errno;
    continued = 1;
    kill(getpid(), SIGWINCH);
    errno = saved_errno;
}

extern "C" void stop_with_terminal_given_back(int) {
    const int saved_errno = errno;
    give_terminal_back();
    raise_with_default_action(SIGTSTP);
    struct sigaction action {};
    action.sa_handler = stop_with_terminal_given_back;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    errno = saved_errno;
    note_continued(SIGCONT);
}

const int stop_signals[] = {SIGTSTP, SIGCONT};
struct sigaction previous_stop_actions[std::size(stop_signals)];

void install_restoring_handlers() {
    prepare_leave_sequence();
    continued = 0;
    struct sigaction action {};
    action.sa_handler = restore_terminal_and_reraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(restored_signals); ++i) {
        sigaction(restored_signals[i], &action, &previous_actions[i]);
    }
    // Without SA_RESTART, so that the wait for a key ends when continued.
    action.sa_handler = stop_with_terminal_given_back;
    sigaction(SIGTSTP, &action, &previous_stop_actions[0]);
    action.sa_handler = note_continued;
    sigaction(SIGCONT, &action, &previous_stop_actions[1]);
}

void remove_restoring_handlers() {
    for (std::size_t i = 0; i < std::size(restored_signals); ++i) {
        sigaction(restored_signals[i], &previous_actions[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
        sigaction(stop_signals[i], &previous_stop_actions[i], nullptr);
    }
}

// After the process was continued: the terminal's modes, the alternate
// screen, the keypad's mode and mouse reports as ncurses believes them to be,
// and the whole box drawn again. A shell may have changed any of them.
void take_terminal_back_if_continued() {
    if (continued == 0) {
        return;
    }
    continued = 0;
    reset_prog_mode();
    const std::string setup = capability("smcup") + capability("smkx");
    for (std::size_t written = 0; written < setup.size();) {
        const ssize_t count = write(STDOUT_FILENO, setup.data() + written, setup.size() - written);
        if (count <= 0) {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    mousemask(0, nullptr);
    mousemask(BUTTON1_CLICKED | BUTTON1_RELEASED, nullptr);
    curs_set(1);
    vid_attr(A_NORMAL, 0, nullptr);
    clearok(curscr, TRUE);
}

// The signals whose handlers write to the terminal wait while the box is
// drawn, so that their sequences never fall into the middle of the drawing's.
class signals_deferred {
public:
    signals_deferred() {
        sigset_t signals;
        sigemptyset(&signals);
        for (const int signal_number : {SIGTSTP, SIGCONT, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&signals, signal_number);
        }
        sigprocmask(SIG_BLOCK, &signals, &previous_);
    }
    signals_deferred(const signals_deferred&) = delete;
    signals_deferred& operator=(const signals_deferred&) = delete;
    ~signals_deferred() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_{};
};

// The mark above the text of a box with an icon.
const char* icon_mark(unsigned style) {
    return (style & MB_ICONHAND) != 0 ? "[X]" : "";
}

// The keys of the box on the terminal's last row, as many as fit.
std::string key_line(const std::vector<button>& buttons, int columns) {
    std::vector<std::string> keys = {"Enter Press"};
    // The hint follows what Escape would really do; when it has no answer, the hint is left out.
    if (const int answer = escape_answer(buttons); answer == IDNO) {
        keys.push_back("Esc No");
    } else if (answer != 0) {
        keys.push_back("Esc Close");
    }
    keys.push_back("Tab Next button");
    keys.push_back("Letter Press");
    std::string line = " ";
    for (const std::string& key : keys) {
        // The two blanks after an entry are not counted. At 12 columns " Enter Press" just fits,
        // the line becomes 14 long, and put_text cuts the blanks off.
        if (static_cast<int>(line.size() + key.size()) > columns) {
            break;
        }
        line += key + "  ";
    }
    return line;
}

// Splits at '\n' and drops a '\r' before it: "Hi\r\nyou" gives "Hi" and "you". Empty text gives
// one empty line, and a final '\n' adds an empty line at the end.
std::vector<std::string> lines_of(const char* text) {
    std::vector<std::string> lines;
    const std::string all(text);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = all.find('\n', start);
        std::string line = all.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// How the box's parts look. With colours (and NO_COLOR unset or empty) the
// look of terminal dialog programs: a blue screen, the box black on grey, the
// caption row and the key line in cyan, the focused button bold white on
// blue, the stop mark bold red; without them, monochrome: the caption row,
// the focused button and the key line in reverse video.
enum class look { screen, box, caption, focus, key_line, mark };

struct look_colours {
    look part;
    short foreground;
    short background;
    attr_t colour_attributes;
    attr_t monochrome;
};

constexpr look_colours looks[] = {
    {look::screen, COLOR_WHITE, COLOR_BLUE, A_NORMAL, A_NORMAL},
    {look::box, COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    {look::caption, COLOR_BLACK, COLOR_CYAN, A_BOLD, A_REVERSE | A_BOLD},
    {look::focus, COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE | A_BOLD},
    {look::key_line, COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_REVERSE},
    {look::mark, COLOR_RED, COLOR_WHITE, A_BOLD, A_BOLD},
};

bool in_colour = false;

// Colour pairs are numbered from 1 in the order of looks.
short pair_of(look part) {
    return static_cast<short>(static_cast<int>(part) + 1);
}

void start_colours() {
    const char* no_color = std::getenv("NO_COLOR");
    in_colour = false;
    if ((no_color != nullptr && *no_color != '\0') || !has_colors() || start_color() != OK ||
        COLOR_PAIRS <= static_cast<int>(std::size(looks))) {
        return;
    }
    for (const look_colours& entry : looks) {
        init_pair(pair_of(entry.part), entry.foreground, entry.background);
    }
    in_colour = true;
}

attr_t attributes_of(look part) {
    for (const look_colours& entry : looks) {
        if (entry.part == part) {
            return in_colour ? entry.colour_attributes | COLOR_PAIR(pair_of(part))
                             : entry.monochrome;
        }
    }
    return A_NORMAL;
}

void put_cell(int row, int column, char32_t character, attr_t attributes) {
    if (row < 0 || column < 0 || row >= LINES || column >= COLS) {
        return;
    }
    const wchar_t text[2] = {static_cast<wchar_t>(character), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)),
             nullptr);
    mvadd_wch(row, column, &cell);
}

// Draws at most `width` characters of `text`, which is in Windows-1252, the
// code page of the profile's names; control characters, and the bytes the
// code page leaves undefined, show as '?'.
void put_text(int row, int column, std::string_view text, attr_t attributes, int width) {
    // In Windows-1252 one byte is one character, and each takes one cell, so the byte index is
    // also the column offset. A width of zero or less draws nothing.
    for (int i = 0; i < width && i < static_cast<int>(text.size()); ++i) {
        const char32_t character =
            windows_1252_character(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
        const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
        put_cell(row, column + i, control ? U'?' : character, attributes);
    }
}

void fill(int row, int column, int width, attr_t attributes) {
    for (int i = 0; i < width; ++i) {
        put_cell(row, column + i, U' ', attributes);
    }
}

// The box: a caption row in reverse video over a line-drawn frame, the icon
// mark and the text inside, the buttons on the last row but one ("< Yes >"
// focused, "[ No ]" not), centred on the screen above the row of keys.
std::vector<button_place> draw(const char* text, const char* caption, unsigned style,
                               const std::vector<button>& buttons, std::size_t focused) {
    const std::vector<std::string> lines = lines_of(text);
    int buttons_width = 0;
    for (const button& b : buttons) {
        buttons_width += static_cast<int>(std::strlen(b.label)) + 4 + 2;
    }
    buttons_width -= 2;
    int width = std::max(static_cast<int>(std::strlen(caption)), buttons_width) + 4;
    for (const std::string& line : lines) {
        width = std::max(width, static_cast<int>(line.size()) + 4);
    }
    width = std::min(width, COLS);
    const int rows_above_keys = std::max(0, LINES - 1);
    const int height = std::min(static_cast<int>(lines.size()) + 5, rows_above_keys);
    const int top = std::max(0, (rows_above_keys - height) / 2);
    const int left = std::max(0, (COLS - width) / 2);
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    const int room = std::max(0, width - 4);

    const attr_t box = attributes_of(look::box);
    const attr_t caption_look = attributes_of(look::caption);
    erase();
    for (int row = 0; row < LINES - 1; ++row) {
        fill(row, 0, COLS, attributes_of(look::screen));
    }
    for (int row = top; row <= bottom; ++row) {
        fill(row, left, width, box);
    }
    for (int row = top + 1; row < bottom; ++row) {
        put_cell(row, left, U'\u2502', box);
        put_cell(row, right, U'\u2502', box);
    }
    for (int column = left + 1; column < right; ++column) {
        put_cell(bottom, column, U'\u2500', box);
    }
    put_cell(bottom, left, U'\u2514', box);
    put_cell(bottom, right, U'\u2518', box);
    fill(top, left, width, caption_look);
    const int caption_room = std::max(0, width - 2);
    const int caption_length = std::min(static_cast<int>(std::strlen(caption)), caption_room);
    put_text(top, left + 1 + (caption_room - caption_length) / 2, caption, caption_look,
             caption_length);

    put_text(top + 1, left + 2, icon_mark(style), attributes_of(look::mark), room);
    for (std::size_t i = 0; i < lines.size() && top + 2 + static_cast<int>(i) < bottom - 1; ++i) {
        put_text(top + 2 + static_cast<int>(i), left + 2, lines[i], box, room);
    }

    std::vector<button_place> places;
    int column = left + (width - buttons_width) / 2;
    const int button_row = bottom - 1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool is_focused = i == focused;
        const std::string face =
            std::string(is_focused ? "< " : "[ ") + buttons[i].label + (is_focused ? " >" : " ]");
        put_text(button_row, column, face, is_focused ? attributes_of(look::focus) : box,
                 static_cast<int>(face.size()));
        places.push_back({button_row, column, column + static_cast<int>(face.size()) - 1});
        column += static_cast<int>(face.size()) + 2;
    }

    fill(LINES - 1, 0, COLS, attributes_of(look::key_line));
    put_text(LINES - 1, 0, key_line(buttons, COLS), attributes_of(look::key_line), COLS);
    // The cursor stands on the focused button's first letter, so that a
    // screen reader or magnifier that follows it follows the focus.
    if (focused < places.size()) {
        move(places[focused].row, places[focused].first_column + 2);
        curs_set(1);
    }
    refresh();
    return places;
}

// The box is drawn in Unicode, so the character type is UTF-8 while it is
// shown: the terminal's own where it is UTF-8, C.UTF-8 otherwise. Only the
// character type changes, and it is set back afterwards.
std::string choose_utf8_character_type() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    std::string previous = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    if ((codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) &&
        std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
        // Without C.UTF-8 the environment's own character type stays in use.
        std::setlocale(LC_CTYPE, "");
    }
    return previous;
}

int run_box(const char* text, const char* caption, unsigned style) {
    const std::vector<button> buttons = buttons_of(style);
    std::size_t focused = 0;
    for (;;) {
        std::vector<button_place> places;
        {
            const signals_deferred deferred;
            take_terminal_back_if_continued();
            places = draw(text, caption, style, buttons, focused);
        }
        const int key = getch();
        switch (key) {
            case key_tab:
            case KEY_RIGHT:
            case KEY_DOWN:
                focused = (focused + 1) % buttons.size();
                continue;
            case KEY_BTAB:
            case KEY_LEFT:
            case KEY_UP:
                focused = (focused + buttons.size() - 1) % buttons.size();
                continue;
            case '\n':
            case '\r':
            case ' ':
            case KEY_ENTER:
                return buttons[focused].id;
            case key_escape:
            case key_interrupt:
                if (const int answer = escape_answer(buttons); answer != 0) {
                    return answer;
                }
                continue;
            case KEY_MOUSE: {
                MEVENT event{};
                if (getmouse(&event) != OK ||
                    (event.bstate & (BUTTON1_CLICKED | BUTTON1_RELEASED)) == 0) {
                    continue;
                }
                for (std::size_t i = 0; i < places.size(); ++i) {
                    if (event.y == places[i].row && event.x >= places[i].first_column &&
                        event.x <= places[i].last_column) {
                        return buttons[i].id;
                    }
                }
                continue;
            }
            default:
                break;
        }
        if (key > 0 && key < 128) {
            const char letter = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
            for (const button& b : buttons) {
                if (b.label[0] == letter) {
                    return b.id;
                }
            }
        }
    }
}

// A box that is not shown answers as if dismissed, which never leads to a
// write: only Yes to the question changes WIN.INI.
void explain_no_box(const char* text, const char* caption, unsigned style, const char* reason) {
    const bool question = (style & MB_TYPEMASK) == MB_YESNO;
    std::fprintf(
        stderr, "tanager: %s: the %s \"%s\" in the box \"%s\" was not %s, nothing was written\n",
        reason, question ? "question" : "message", text, caption, question ? "asked" : "shown");
}

// tigetstr answers null for a capability the terminal lacks and -1 for a name that is not a string
// capability. It reads the current terminal, so newterm must have succeeded first.
bool has_string(const char* capability) {
    const char* value = tigetstr(capability);
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

window_handle terminal_windows::get_active_window() {
    return no_window;
}

window_handle terminal_windows::get_desktop_window() {
    return no_window;
}

int terminal_windows::message_box(window_handle owner, const char* text, const char* caption,
                                  unsigned style) {
    (void)owner;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        explain_no_box(text, caption, style, "no terminal");
        return 0;
    }
    std::fflush(stdout);
    have_terminal_modes = tcgetattr(STDIN_FILENO, &terminal_modes_before) == 0;
    const std::string character_type = choose_utf8_character_type();
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        std::setlocale(LC_CTYPE, character_type.c_str());
        explain_no_box(text, caption, style, "the terminal type is not known");
        return 0;
    }
    set_term(screen);
    // A terminal without cursor addressing ("dumb") cannot draw the box.
    if (!has_string("cup")) {
        endwin();
        delscreen(screen);
        std::setlocale(LC_CTYPE, character_type.c_str());
        explain_no_box(text, caption, style, "the terminal cannot place the cursor");
        return 0;
    }
    install_restoring_handlers();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    start_colours();
    mousemask(BUTTON1_CLICKED | BUTTON1_RELEASED, nullptr);

    const int answer = run_box(text, caption, style);

    flushinp();
    erase();
    refresh();
    endwin();
    remove_restoring_handlers();
    delscreen(screen);
    std::setlocale(LC_CTYPE, character_type.c_str());
    return answer;
}

}  // namespace tanager
