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
// mnemonics), the keys of KeyTranslator, Escape followed by a key as Alt with that key,
// and left clicks as clicks on their screen cell (a click on the active
// window's close mark as its system menu's Close). A resize of the terminal
// gives the model the new screen size and a full redraw, and reading goes on.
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
    void TakeMouse();
    void TakeByte(unsigned char byte);

    std::deque<model::Input> pending_;
    Utf8Decoder decoder_;
};

}  // namespace terminal
