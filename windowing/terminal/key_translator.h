#pragma once

#include <cstddef>
#include <string_view>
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
    // F4, F10, Alt+F4 as the terminal reports it, Ctrl+Q, and the clipboard
    // and undo keys below. Empty for any other code. Space gives its key
    // press alone: the model turns it into the space character, as a keyboard
    // does, so that it both checks a box and types into a field.
    static std::vector<model::Input> FromKey(int key);

    // The inputs for a key read right after Escape, which terminals send for
    // Alt with that key: a letter or digit gives Alt with its key (Shift
    // when the letter is upper case), F4 gives Alt+F4. Empty for any other
    // code.
    static std::vector<model::Input> FromAltKey(int key);

    // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z reach the focused control as the
    // characters 0x03, 0x18, 0x16 and 0x1A (an edit control copies, cuts,
    // pastes and undoes on them); FromKey gives them as typed characters.

    // An escape sequence that the terminal sent and that ncurses left
    // undecoded, given without its leading Escape: "[" or "O" and what
    // follows. Complete tells when the bytes so far make a whole sequence;
    // Decode says what a whole one stands for. Home, End, Delete, the arrows
    // and Shift+Tab are decoded in their common forms whatever the terminal's
    // description says (Home as "[1~", "[7~", "[H" or "OH", with Shift as the
    // modifier "1;2"), as are left-button presses in SGR ("[<0;x;yM") and
    // plain ("[M" and three bytes) mouse reports.
    struct Sequence {
        enum class Meaning {
            Keys,     // inputs holds the keys
            Click,    // a left click at column, row (from 0)
            Ignored,  // a report that is not a key: focus, other mouse buttons
            Unknown,  // a key kestrel does not know: dropped with a beep
        };
        Meaning meaning = Meaning::Unknown;
        std::vector<model::Input> inputs{};
        int column = 0;
        int row = 0;
    };
    static bool Complete(std::string_view sequence);
    static Sequence Decode(std::string_view sequence);

    // Longer sequences are not awaited: they are dropped as unknown.
    static constexpr std::size_t longestSequence = 32;
};

}  // namespace terminal
