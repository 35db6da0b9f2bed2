#include "terminal_windows.h"

#include <curses.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tanager {

namespace {

struct button {
    const char* label;
    int id;
};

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

const int restored_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previous_actions[sizeof restored_signals / sizeof restored_signals[0]];

extern "C" void restore_terminal_and_reraise(int signal_number) {
    endwin();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_restoring_handlers() {
    struct sigaction action {};
    action.sa_handler = restore_terminal_and_reraise;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(restored_signals); ++i) {
        sigaction(restored_signals[i], &action, &previous_actions[i]);
    }
}

void remove_restoring_handlers() {
    for (std::size_t i = 0; i < std::size(restored_signals); ++i) {
        sigaction(restored_signals[i], &previous_actions[i], nullptr);
    }
}

std::vector<button_place> draw(const char* text, const char* caption, unsigned style,
                               const std::vector<button>& buttons, std::size_t focused) {
    const std::string stop_mark = (style & MB_ICONHAND) != 0 ? "STOP  " : "";
    const int text_width = static_cast<int>(stop_mark.size() + std::strlen(text));
    int buttons_width = 0;
    for (const button& b : buttons) {
        buttons_width += static_cast<int>(std::strlen(b.label)) + 4 + 2;
    }
    buttons_width -= 2;
    const int caption_width = static_cast<int>(std::strlen(caption)) + 2;
    const int width = std::min(COLS, std::max({text_width, buttons_width, caption_width}) + 6);
    const int height = std::min(LINES, 7);
    const int top = std::max(0, (LINES - height) / 2);
    const int left = std::max(0, (COLS - width) / 2);
    const int inner = std::max(0, width - 4);

    erase();
    for (int row = top; row < top + height; ++row) {
        mvhline(row, left, ' ', width);
    }
    attron(A_BOLD);
    // Plain characters draw the frame the same on every terminal and locale.
    mvaddch(top, left, '+');
    mvhline(top, left + 1, '-', width - 2);
    mvaddch(top, left + width - 1, '+');
    mvvline(top + 1, left, '|', height - 2);
    mvvline(top + 1, left + width - 1, '|', height - 2);
    mvaddch(top + height - 1, left, '+');
    mvhline(top + height - 1, left + 1, '-', width - 2);
    mvaddch(top + height - 1, left + width - 1, '+');
    const int caption_length = std::min(caption_width, std::max(0, width - 2));
    mvaddnstr(top, left + std::max(1, (width - caption_length) / 2),
              (" " + std::string(caption) + " ").c_str(), caption_length);
    attroff(A_BOLD);

    int column = left + 2 + std::max(0, (inner - text_width) / 2);
    if (!stop_mark.empty()) {
        attron(A_BOLD | A_REVERSE);
        mvaddnstr(top + 2, column, "STOP", std::max(0, inner));
        attroff(A_BOLD | A_REVERSE);
    }
    mvaddnstr(top + 2, column + static_cast<int>(stop_mark.size()), text,
              std::max(0, inner - static_cast<int>(stop_mark.size())));

    std::vector<button_place> places;
    column = left + 2 + std::max(0, (inner - buttons_width) / 2);
    const int button_row = top + 4;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::string face = "[ " + std::string(buttons[i].label) + " ]";
        if (i == focused) {
            attron(A_REVERSE);
        }
        mvaddstr(button_row, column, face.c_str());
        if (i == focused) {
            attroff(A_REVERSE);
        }
        places.push_back({button_row, column, column + static_cast<int>(face.size()) - 1});
        column += static_cast<int>(face.size()) + 2;
    }
    refresh();
    return places;
}

int run_box(const char* text, const char* caption, unsigned style) {
    const std::vector<button> buttons = buttons_of(style);
    std::size_t focused = 0;
    for (;;) {
        const std::vector<button_place> places = draw(text, caption, style, buttons, focused);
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
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
        explain_no_box(text, caption, style, "the terminal type is not known");
        return 0;
    }
    set_term(screen);
    // A terminal without cursor addressing ("dumb") cannot draw the box.
    if (!has_string("cup")) {
        endwin();
        delscreen(screen);
        explain_no_box(text, caption, style, "the terminal cannot place the cursor");
        return 0;
    }
    install_restoring_handlers();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    mousemask(BUTTON1_CLICKED | BUTTON1_RELEASED, nullptr);

    const int answer = run_box(text, caption, style);

    flushinp();
    erase();
    refresh();
    endwin();
    remove_restoring_handlers();
    delscreen(screen);
    return answer;
}

}  // namespace tanager
