/*
 * Translates ncurses key codes, extended key names and raw escape sequences into model inputs,
 * keeping no state between calls. A single code goes through FromKey, which hands codes past
 * KEY_MAX to FromKeyName; FromAltKey reuses FromKey for keys that ncurses decoded and adds Alt.
 * For a sequence, the caller gathers bytes until Complete agrees and passes them to Decode, which
 * handles the O forms and plain mouse reports itself and leaves the rest to DecodeControlSequence.
 * An empty vector, or a Sequence left at Unknown, means that no key was recognised.
 */
#include "key_translator.h"

#include <optional>

#include "curses_include.h"

namespace terminal {

namespace {

using model::KeyPress;

// xterm-style terminals report F4 with Alt as function key 4 + 48.
constexpr int altFunctionKeyOffset = 48;

// Ctrl with a letter arrives as the letter's place in the alphabet: C, the third, gives 0x03 and
// V, the 22nd, gives 0x16.
constexpr int controlC = 0x03;
constexpr int controlV = 0x16;
constexpr int controlX = 0x18;
constexpr int controlZ = 0x1A;

using Sequence = KeyTranslator::Sequence;

Sequence Keys(unsigned key, bool shift, bool alt = false) {
    return {Sequence::Meaning::Keys, {KeyPress(key, shift, alt)}};
}

// The modifiers of xterm's modifier parameter, which is 1 + a bit mask: 1
// Shift, 2 Alt, 4 Ctrl, 8 Meta. The model has no Ctrl with these keys, so a
// key with Ctrl counts as the key without it; Meta counts as Alt, as
// terminals that send it mean the same key.
struct Modifiers {
    bool shift = false;
    bool alt = false;
};

// Parameters 0 and 1 both mean no modifiers; 0 is also what an absent or empty parameter gives.
// For 6 the mask is 5, Shift with Ctrl, so only Shift is set; for 4 it is 3, which sets Shift and
// Alt.
Modifiers ModifiersOf(int parameter) {
    if (parameter < 2) {
        return {};
    }
    const int mask = parameter - 1;
    return {(mask & 1) != 0, (mask & (2 | 8)) != 0};
}

// The numbers of a sequence's parameters ("1;2" gives 1 and 2); an empty
// parameter counts as 0. None when a character is neither a digit nor ';'.
std::optional<std::vector<int>> Parameters(std::string_view text) {
    // Starting with one 0 gives the result at least one number even for empty text, so
    // DecodeControlSequence can read the first without a check.
    std::vector<int> numbers{0};
    for (const char c : text) {
        if (c == ';') {
            numbers.push_back(0);
        } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
            // The limit is tested before the digit is added, so 99999 can still grow to 999999 but
            // no further. That keeps the number inside an int however many digits arrive.
            numbers.back() = numbers.back() * 10 + (c - '0');
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

// The key that a final letter stands for in "[A" / "OA" style sequences.
std::optional<unsigned> LetterKey(char final) {
    switch (final) {
        case 'A':
            return platform::VK_UP;
        case 'B':
            return platform::VK_DOWN;
        case 'C':
            return platform::VK_RIGHT;
        case 'D':
            return platform::VK_LEFT;
        case 'H':
            return platform::VK_HOME;
        case 'F':
            return platform::VK_END;
        default:
            return std::nullopt;
    }
}

// The text holds button, column and row, the last two counted from 1: "0;10;5" with a final M is a
// click at column 9, row 4. A final m reports the release and is ignored, or one click would count
// twice.
Sequence DecodeMouse(std::string_view text, char final) {
    const std::optional<std::vector<int>> numbers = Parameters(text);
    if (!numbers || numbers->size() != 3) {
        return {Sequence::Meaning::Ignored};
    }
    const int button = (*numbers)[0];
    // Button 0 pressed, with or without Shift, Alt or Ctrl, and not a motion.
    if (final != 'M' || (button & ~(4 | 8 | 16)) != 0 || (*numbers)[1] < 1 || (*numbers)[2] < 1) {
        return {Sequence::Meaning::Ignored};
    }
    return {Sequence::Meaning::Click, {}, (*numbers)[1] - 1, (*numbers)[2] - 1};
}

// The body must not be empty, as its last character is taken as the final one. "1;3B" splits into
// the parameters 1 and 3 and the final B: 3 means Alt, so the result is Alt+Down. In "3;2~" the
// first number names the key, giving Shift+Delete.
Sequence DecodeControlSequence(std::string_view body) {
    const char final = body.back();
    const std::string_view text = body.substr(0, body.size() - 1);
    if (!text.empty() && text.front() == '<') {
        return final == 'M' || final == 'm' ? DecodeMouse(text.substr(1), final)
                                            : Sequence{Sequence::Meaning::Ignored};
    }
    // Without this case a focus report would fall through to Unknown, and the user would hear a
    // beep on switching windows.
    if (text.empty() && (final == 'I' || final == 'O')) {
        return {Sequence::Meaning::Ignored};  // the terminal gained or lost the focus
    }
    const std::optional<std::vector<int>> parameters = Parameters(text);
    if (!parameters) {
        return {};
    }
    const Modifiers modifiers = ModifiersOf(parameters->size() >= 2 ? (*parameters)[1] : 0);
    if (final == '~') {
        switch ((*parameters)[0]) {
            case 1:
            case 7:
                return Keys(platform::VK_HOME, modifiers.shift, modifiers.alt);
            case 4:
            case 8:
                return Keys(platform::VK_END, modifiers.shift, modifiers.alt);
            case 3:
                return Keys(platform::VK_DELETE, modifiers.shift, modifiers.alt);
            // The marker counts only when it stands alone; "200;2~" is an unknown key and starts
            // no paste.
            case 200:
                return parameters->size() == 1 ? Sequence{Sequence::Meaning::PasteStart}
                                               : Sequence{};
            case 201:
                // The end of a paste whose start was not seen as one.
                return parameters->size() == 1 ? Sequence{Sequence::Meaning::Ignored} : Sequence{};
            default:
                return {};
        }
    }
    if (final == 'Z' && text.empty()) {
        return Keys(platform::VK_TAB, true);
    }
    if (const std::optional<unsigned> key = LetterKey(final)) {
        return Keys(*key, modifiers.shift, modifiers.alt);
    }
    return {};
}

}  // namespace

std::vector<model::Input> KeyTranslator::FromKey(int key) {
    switch (key) {
        case '\t':
            return {KeyPress(platform::VK_TAB)};
        case KEY_BTAB:
            return {KeyPress(platform::VK_TAB, true)};
        case '\r':
        case '\n':
        case KEY_ENTER:
            return {KeyPress(platform::VK_RETURN)};
        case ' ':
            return {KeyPress(platform::VK_SPACE)};
        case KEY_LEFT:
            return {KeyPress(platform::VK_LEFT)};
        case KEY_RIGHT:
            return {KeyPress(platform::VK_RIGHT)};
        case KEY_UP:
            return {KeyPress(platform::VK_UP)};
        case KEY_DOWN:
            return {KeyPress(platform::VK_DOWN)};
        // Descriptions that name ESC [ 1 ~ and ESC [ 4 ~ Find and Select
        // (vt220) mean the keys marked Home and End, as do the keypad's.
        case KEY_HOME:
        case KEY_FIND:
        case KEY_A1:
            return {KeyPress(platform::VK_HOME)};
        case KEY_END:
        case KEY_SELECT:
        case KEY_C1:
            return {KeyPress(platform::VK_END)};
        case KEY_SLEFT:
            return {KeyPress(platform::VK_LEFT, true)};
        case KEY_SRIGHT:
            return {KeyPress(platform::VK_RIGHT, true)};
        case KEY_SR:
            return {KeyPress(platform::VK_UP, true)};
        case KEY_SF:
            return {KeyPress(platform::VK_DOWN, true)};
        case KEY_SHOME:
            return {KeyPress(platform::VK_HOME, true)};
        case KEY_SEND:
            return {KeyPress(platform::VK_END, true)};
        case KEY_DC:
            return {KeyPress(platform::VK_DELETE)};
        case KEY_SDC:
            return {KeyPress(platform::VK_DELETE, true)};
        // Terminals differ in whether Backspace sends DEL or BS, and the byte may not match their
        // description, so both bytes are taken along with the decoded key.
        case KEY_BACKSPACE:
        case 0x7F:
        case 0x08:
            return {KeyPress(platform::VK_BACK)};
        case KEY_F(4):
            return {KeyPress(platform::VK_F4)};
        case KEY_F(10):
            return {KeyPress(platform::VK_F10)};
        case KEY_F(4 + altFunctionKeyOffset):
            return {KeyPress(platform::VK_F4, false, true)};
        case closeKey:
            return {model::CloseActiveWindow()};
        case controlC:
        case controlV:
        case controlX:
        case controlZ:
            return {model::TypedCharacter(static_cast<unsigned char>(key))};
        default:
            // Keys with modifiers that the terminal's description names
            // (kDN3 for Alt+Down) get codes of their own past KEY_MAX.
            if (key > KEY_MAX) {
                // keyname may answer null, which must not reach the string_view parameter.
                if (const char* name = keyname(key)) {
                    return FromKeyName(name);
                }
            }
            return {};
    }
}

std::vector<model::Input> KeyTranslator::FromKeyName(std::string_view name) {
    struct NamedKey {
        std::string_view name;
        unsigned key;
    };
    constexpr NamedKey keys[] = {
        {"kUP", platform::VK_UP},     {"kDN", platform::VK_DOWN},  {"kLFT", platform::VK_LEFT},
        {"kRIT", platform::VK_RIGHT}, {"kHOM", platform::VK_HOME}, {"kEND", platform::VK_END},
        {"kDC", platform::VK_DELETE},
    };
    for (const NamedKey& named : keys) {
        // The name must be exactly one character longer than the prefix, so a bare "kDN" or a
        // longer name matches nothing.
        if (name.size() != named.name.size() + 1 || !name.starts_with(named.name)) {
            continue;
        }
        const char digit = name.back();
        if (digit < '2' || digit > '8') {
            return {};
        }
        // The digit is xterm's parameter itself: kDN3 gives 3, mask 2, so Alt+Down, while kDN5
        // gives mask 4, Ctrl, and so plain Down.
        const Modifiers modifiers = ModifiersOf(digit - '0');
        return {KeyPress(named.key, modifiers.shift, modifiers.alt)};
    }
    return {};
}

// Letters and digits have virtual key codes equal to their upper-case ASCII codes, so 'a' becomes
// 0x41 with Alt, and 'A' the same key with Shift as well. Tab, Enter and other low codes give
// nothing here, which makes the caller treat Escape and the key as two separate presses.
std::vector<model::Input> KeyTranslator::FromAltKey(int key) {
    if (key >= 'a' && key <= 'z') {
        return {KeyPress(static_cast<unsigned>(key - 'a' + 'A'), false, true)};
    }
    if (key >= 'A' && key <= 'Z') {
        return {KeyPress(static_cast<unsigned>(key), true, true)};
    }
    if (key >= '0' && key <= '9') {
        return {KeyPress(static_cast<unsigned>(key), false, true)};
    }
    // A key that ncurses decoded from the sequence after Escape.
    if (key > 0xFF) {
        std::vector<model::Input> inputs = FromKey(key);
        // Only Alt is added, so a Shift that FromKey found stays: KEY_SLEFT after Escape is
        // Alt+Shift+Left. Input that is not a key press cannot carry Alt, and the whole result is
        // then dropped.
        for (model::Input& input : inputs) {
            if (input.kind != model::Input::Kind::Key) {
                return {};
            }
            input.alt = true;
        }
        return inputs;
    }
    return {};
}

// Meant to be asked after each added byte. For "[1;3B" it says no up to "[1;3", since digits and
// ';' lie below 0x40, and yes at B, 0x42.
bool KeyTranslator::Complete(std::string_view sequence) {
    if (sequence.size() < 2) {
        return false;
    }
    if (sequence[0] == 'O') {
        return true;
    }
    // M lies in the range of final bytes, so this form has to be singled out before the range test
    // below, which would otherwise end the report before its button and position.
    if (sequence == "[M") {
        return false;  // a plain mouse report: three bytes follow
    }
    if (sequence.size() == 5 && sequence.substr(0, 2) == "[M") {
        return true;
    }
    if (sequence.substr(0, 2) == "[M") {
        return false;
    }
    const auto last = static_cast<unsigned char>(sequence.back());
    return last >= 0x40 && last <= 0x7E;
}

KeyTranslator::Sequence KeyTranslator::Decode(std::string_view sequence) {
    // Past this check the sequence has at least two bytes, which the indexing below and the
    // non-empty body of DecodeControlSequence rely on.
    if (!Complete(sequence)) {
        return {};
    }
    if (sequence[0] == 'O') {
        // Complete accepts O with any number of bytes after it, but just one has a meaning.
        if (sequence.size() != 2) {
            return {};
        }
        if (sequence[1] == 'S') {
            return Keys(platform::VK_F4, false);
        }
        // The keypad's Enter in application mode.
        if (sequence[1] == 'M') {
            return Keys(platform::VK_RETURN, false);
        }
        if (const std::optional<unsigned> key = LetterKey(sequence[1])) {
            return Keys(*key, false);
        }
        return {};
    }
    if (sequence[0] != '[') {
        return {};
    }
    if (sequence.size() == 5 && sequence[1] == 'M') {
        // Each value is sent with 32 added, and positions also count from 1, hence 33: the bytes
        // 32, 42 and 37 are button 0 at column 9, row 4. The casts matter for far columns, as a
        // byte of 200 would be negative in a signed char instead of giving column 167.
        const int button = static_cast<unsigned char>(sequence[2]) - 32;
        const int column = static_cast<unsigned char>(sequence[3]) - 33;
        const int row = static_cast<unsigned char>(sequence[4]) - 33;
        if ((button & ~(4 | 8 | 16)) != 0 || column < 0 || row < 0) {
            return {Sequence::Meaning::Ignored};
        }
        return {Sequence::Meaning::Click, {}, column, row};
    }
    return DecodeControlSequence(sequence.substr(1));
}

}  // namespace terminal
