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
    // Keys with modifiers whose codes ncurses made from the terminal's
    // description are decoded by their names (FromKeyName).
    static std::vector<model::Input> FromKey(int key);

    // The inputs for a key with modifiers by its name in the terminal's
    // description: kUP, kDN, kLFT, kRIT, kHOM, kEND and kDC followed by
    // xterm's modifier digit, 2 to 8 (kDN3 is Alt+Down, kLFT2 Shift+Left;
    // Ctrl adds nothing). Empty for any other name.
    static std::vector<model::Input> FromKeyName(std::string_view name);

    // The inputs for a key read right after Escape, which terminals send for
    // Alt with that key: a letter or digit gives Alt with its key (Shift
    // when the letter is upper case), a key that ncurses decoded (the
    // arrows, F4 ...) gives Alt with that key. Empty for any other code.
    static std::vector<model::Input> FromAltKey(int key);

    // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z reach the focused control as the
    // characters 0x03, 0x18, 0x16 and 0x1A (an edit control copies, cuts,
    // pastes and undoes on them); FromKey gives them as typed characters.

    // An escape sequence that the terminal sent and that ncurses left
    // undecoded, given without its leading Escape: "[" or "O" and what
    // follows. Complete tells when the bytes so far make a whole sequence;
    // Decode says what a whole one stands for. Home, End, Delete, the arrows
    // and Shift+Tab are decoded in their common forms whatever the terminal's
    // description says (Home as "[1~", "[7~", "[H" or "OH"), with xterm's
    // modifiers (";2" Shift, ";3" Alt, ";4" Alt+Shift, ";5" Ctrl, which adds
    // nothing ...), as are left-button presses in SGR ("[<0;x;yM") and plain
    // ("[M" and three bytes) mouse reports and the start of a bracketed
    // paste ("[200~").
    struct Sequence {
        enum class Meaning {
            Keys,        // inputs holds the keys
            Click,       // a left click at column, row (from 0)
            PasteStart,  // a bracketed paste's text follows
            Ignored,     // a report that is not a key: focus, other mouse buttons
            Unknown,     // a key kestrel does not know: dropped with a beep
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
