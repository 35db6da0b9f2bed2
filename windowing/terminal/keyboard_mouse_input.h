#pragma once

#include <deque>
#include <optional>

#include "model.h"
#include "terminal_screen.h"
#include "utf8_decoder.h"

namespace terminal {

// The user's keyboard and mouse as the model's input source. Each call
// redraws the screen, then waits for the next key or click and hands the
// model the input it stands for: typed characters decoded from UTF-8 and
// mapped to Windows-1252 (a character outside it is refused with a beep),
// letters and digits as key presses while a menu is being navigated (its
// mnemonics), the keys of KeyTranslator, Escape followed by a key as Alt with
// that key, escape sequences that ncurses leaves undecoded taken whole (never
// as Escape and characters), and left clicks as clicks on their screen cell (a
// click on the active window's close mark as its system menu's Close). A
// resize of the terminal gives the model the new screen size and a full
// redraw, and reading goes on. Only a terminal that is gone ends the input.
class KeyboardMouseInput : public model::InputSource {
public:
    // None when the terminal's input has ended for good.
    std::optional<model::Input> NextInput() override;

    // Tells the model the terminal's size (the rows above the key line).
    static void UpdateScreenSize();

private:
    static void SetModelScreen(TerminalScreen::Size size);

    // Wait for the key after Escape, in milliseconds.
    static constexpr int altWait = 50;

    // Takes one code read from the terminal; answers false when the input
    // has ended.
    bool Take(int key);
    void TakeEscape();
    // Reads the rest of an escape sequence that ncurses did not decode and
    // takes it whole: a key it stands for, a left click, or nothing (with a
    // beep when it is a key kestrel does not know).
    void TakeSequence(char introducer);
    void TakeMouse();
    void TakeClick(int column, int row);
    void TakeByte(unsigned char byte);
    // After getch answered an error: true when the terminal's input has
    // ended for good (it hung up, or reads keep failing with no key between).
    bool InputEnded();

    static constexpr int failedReadLimit = 100;
    int failedReads_ = 0;

    std::deque<model::Input> pending_;
    Utf8Decoder decoder_;
};

}  // namespace terminal
