#pragma once

#include <vector>

#include "model.h"

namespace terminal {

// Turns the key codes that ncurses reads (with its keypad decoding on) into
// the inputs the model takes. Printable characters are not its business:
// they arrive as UTF-8 bytes and are decoded by the caller.
class KeyTranslator {
public:
    // The control character of Ctrl+Q, kestrel's key for closing the active
    // window (the system menu's Close).
    static constexpr int closeKey = 0x11;

    // The inputs for a key read on its own: Tab, Shift+Tab, Enter, Space,
    // the arrows, Home, End, Delete, Backspace, Shift with the caret keys,
    // F4, F10, Alt+F4 as the terminal reports it, and Ctrl+Q. Empty for any
    // other code. Space gives its key press followed by its character, as a
    // keyboard does, so that it both checks a box and types into a field.
    static std::vector<model::Input> FromKey(int key);

    // The inputs for a key read right after Escape, which terminals send for
    // Alt with that key: a letter or digit gives Alt with its key (Shift
    // when the letter is upper case), F4 gives Alt+F4. Empty for any other
    // code.
    static std::vector<model::Input> FromAltKey(int key);
};

}  // namespace terminal
