/*
 * Turns the text of a resource script into dialog templates and menu item trees that can be looked
 * up by name without regard to case. Text becomes one token at a time in Reader, and the reading
 * functions take tokens from it by recursive descent, from whole resources down to single controls
 * and menu items. They share the reader's position and its first error, and signal failure by
 * returning false or no value up to Load(). Load() gathers results in local maps and merges them
 * only after the whole script was read, so a bad script changes nothing.
 */
#include "resource_script.h"

#include <cctype>
#include <optional>

#include "model_state.h"

namespace model {

namespace {

// One piece of the script. End is the default kind: it stands for the script's end and also for
// what the reader gives after a failure.
struct Token {
    enum class Kind { Word, Number, String, Symbol, End };
    Kind kind = Kind::End;
    std::string text;
    long number = 0;
    int line = 1;
};

// Splits the script into tokens with one token of lookahead: current_ is the next token not yet
// taken. The first failure sticks; each later Advance() then gives End, so callers stop without
// reading on.
class Reader {
public:
    explicit Reader(std::string_view script) : script_(script) { Advance(); }

    const Token& Peek() const { return current_; }
    Token Take() {
        Token taken = current_;
        Advance();
        return taken;
    }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Returns false in every case, so a caller can report and give up in one return statement.
    // Only the first error is kept, since later ones tend to follow from it.
    bool Fail(const std::string& reason) { return FailAt(current_.line, reason); }
    // For errors noticed after the reader has moved past the line at fault.
    bool FailAt(int line, const std::string& reason) {
        if (!failed_) {
            failed_ = true;
            error_ = "line " + std::to_string(line) + ": " + reason;
        }
        return false;
    }

    // The word must be given in upper case, as only the token is converted. Quoted text never
    // matches, so "END" in quotes does not close a block.
    bool IsWord(std::string_view word) const {
        return current_.kind == Token::Kind::Word && UpperCase(current_.text) == word;
    }
    bool IsSymbol(char symbol) const {
        return current_.kind == Token::Kind::Symbol && current_.text[0] == symbol;
    }

    bool ExpectSymbol(char symbol) {
        if (!IsSymbol(symbol)) {
            return Fail(std::string("expected '") + symbol + "'");
        }
        Advance();
        return true;
    }

    std::optional<std::string> ExpectString() {
        if (current_.kind != Token::Kind::String) {
            Fail("expected a quoted text");
            return std::nullopt;
        }
        return Take().text;
    }

    // A number, or numbers joined with '|'.
    std::optional<long> ExpectNumber() {
        std::optional<long> value = Term();
        while (value && IsSymbol('|')) {
            Advance();
            const std::optional<long> next = Term();
            if (!next) {
                return std::nullopt;
            }
            value = *value | *next;
        }
        return value;
    }

    // A style: numbers joined with '|', each adding its bits to start or,
    // after NOT, taking them away, from left to right.
    std::optional<std::uint32_t> ExpectStyle(std::uint32_t start) {
        std::uint32_t style = start;
        while (true) {
            const bool remove = IsWord("NOT");
            if (remove) {
                Advance();
            }
            const std::optional<long> bits = Term();
            if (!bits) {
                return std::nullopt;
            }
            const auto value = static_cast<std::uint32_t>(*bits);
            // From 0x50000000, NOT 0x10000000 | 0x1 first leaves 0x40000000 and then gives
            // 0x40000001.
            style = remove ? style & ~value : style | value;
            if (!IsSymbol('|')) {
                return style;
            }
            Advance();
        }
    }

    bool ExpectBegin() {
        if (IsWord("BEGIN") || IsSymbol('{')) {
            Advance();
            return true;
        }
        return Fail("expected BEGIN");
    }
    // Only looks; the caller takes the closing token. It is false at the script's end, so a loop
    // on it needs another way to stop there.
    bool AtEnd() const { return IsWord("END") || IsSymbol('}'); }

private:
    std::optional<long> Term() {
        bool negative = false;
        // The minus is a token of its own, because ReadNumber() starts at a digit.
        if (IsSymbol('-')) {
            negative = true;
            Advance();
        }
        // Names of constants fail here, as the script's #define lines are skipped and not carried
        // out.
        if (current_.kind != Token::Kind::Number) {
            Fail("expected a number");
            return std::nullopt;
        }
        const long value = Take().number;
        return negative ? -value : value;
    }

    void SkipSpaceAndComments() {
        while (position_ < script_.size()) {
            const char c = script_[position_];
            if (c == '\n') {
                ++line_;
                ++position_;
                // Lets a '#' that comes before any token on the new line start a skipped directive
                // line; elsewhere '#' is a symbol.
                atLineStart_ = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++position_;
            } else if (c == '#' && atLineStart_) {
                // Stops before the newline, so that the next turn counts the line.
                while (position_ < script_.size() && script_[position_] != '\n') {
                    ++position_;
                }
            } else if (script_.substr(position_, 2) == "//") {
                while (position_ < script_.size() && script_[position_] != '\n') {
                    ++position_;
                }
            } else if (script_.substr(position_, 2) == "/*") {
                position_ += 2;
                while (position_ < script_.size() && script_.substr(position_, 2) != "*/") {
                    if (script_[position_] == '\n') {
                        ++line_;
                    }
                    ++position_;
                }
                if (position_ >= script_.size()) {
                    unterminatedComment_ = true;
                }
                // In an unclosed comment this passes the end of the script; Advance() tests the
                // flag before it would read there.
                position_ += 2;
            } else {
                return;
            }
        }
    }

    void Advance() {
        if (failed_) {
            current_ = Token{};
            return;
        }
        SkipSpaceAndComments();
        current_ = Token{};
        // Taken after the blanks are skipped, so the line is the token's own.
        current_.line = line_;
        if (unterminatedComment_) {
            Fail("unterminated comment");
            return;
        }
        if (position_ >= script_.size()) {
            return;
        }
        atLineStart_ = false;
        const char c = script_[position_];
        if (c == '"') {
            ReadString();
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ReadNumber();
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = position_;
            while (position_ < script_.size() &&
                   (std::isalnum(static_cast<unsigned char>(script_[position_])) ||
                    script_[position_] == '_')) {
                ++position_;
            }
            current_.kind = Token::Kind::Word;
            current_.text = std::string(script_.substr(start, position_ - start));
        } else {
            current_.kind = Token::Kind::Symbol;
            current_.text = std::string(1, c);
            ++position_;
        }
    }

    // Two quotes in a row inside the text stand for one: "a""b" reads as a"b. Backslashes have no
    // special meaning, and the text must end on its own line.
    void ReadString() {
        ++position_;
        std::string text;
        while (true) {
            if (position_ >= script_.size() || script_[position_] == '\n') {
                Fail("unterminated text");
                return;
            }
            const char c = script_[position_++];
            if (c == '"') {
                if (position_ < script_.size() && script_[position_] == '"') {
                    text += '"';
                    ++position_;
                    continue;
                }
                break;
            }
            text += c;
        }
        current_.kind = Token::Kind::String;
        current_.text = std::move(text);
    }

    // Reads decimal or 0x digits with an optional L after them. The character that follows must
    // not be a letter or digit.
    void ReadNumber() {
        const std::size_t start = position_;
        int base = 10;
        if (script_.substr(position_, 2) == "0x" || script_.substr(position_, 2) == "0X") {
            base = 16;
            position_ += 2;
        }
        unsigned long value = 0;
        std::size_t digits = 0;
        while (position_ < script_.size() &&
               std::isxdigit(static_cast<unsigned char>(script_[position_]))) {
            const char c =
                static_cast<char>(std::tolower(static_cast<unsigned char>(script_[position_])));
            const unsigned digit = std::isdigit(static_cast<unsigned char>(c))
                                       ? static_cast<unsigned>(c - '0')
                                       : static_cast<unsigned>(c - 'a' + 10);
            // A hex letter in a decimal number ends the digits, and the check below then rejects
            // it: 12ab fails.
            if (digit >= static_cast<unsigned>(base)) {
                break;
            }
            // Keeps the low 32 bits, so long input wraps instead of overflowing: 0x1FFFFFFFF
            // becomes 0xFFFFFFFF.
            value = (value * static_cast<unsigned>(base) + digit) & 0xFFFFFFFFul;
            ++position_;
            ++digits;
        }
        // The resource compiler's long suffix.
        if (position_ < script_.size() &&
            (script_[position_] == 'L' || script_[position_] == 'l')) {
            ++position_;
        }
        if (digits == 0 || (position_ < script_.size() &&
                            std::isalnum(static_cast<unsigned char>(script_[position_])))) {
            current_.line = line_;
            Fail("bad number '" + std::string(script_.substr(start, position_ - start + 1)) + "'");
            return;
        }
        current_.kind = Token::Kind::Number;
        // Going through 32 signed bits makes 0xFFFFFFFF -1 whatever the width of long.
        current_.number =
            static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        // A decimal such as 2147483648 stays positive where long is wider than 32 bits. The cast
        // to uint32_t for styles gives the same bits either way.
        if (base == 10 && value > 0x7FFFFFFFul) {
            current_.number = static_cast<long>(value);
        }
    }

    // A view only: the script's text must outlive the reader.
    std::string_view script_;
    std::size_t position_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    // Set by SkipSpaceAndComments() and turned into an error by Advance(), once the current token
    // has its line.
    bool unterminatedComment_ = false;
    Token current_;
    bool failed_ = false;
    std::string error_;
};

// Words that may come before a resource's contents; the callers read past them without effect.
bool IsMemoryAttribute(const Reader& reader) {
    return reader.IsWord("DISCARDABLE") || reader.IsWord("MOVEABLE") || reader.IsWord("PURE") ||
           reader.IsWord("LOADONCALL") || reader.IsWord("PRELOAD") || reader.IsWord("FIXED") ||
           reader.IsWord("IMPURE");
}

// The statements that make a control: the class of the control, whether a
// text comes first, the style bits it always has and those it has only when
// the statement writes no style. These are windres's readings: a label's
// WS_GROUP and a combo box's CBS_SIMPLE | WS_TABSTOP go once a style is
// written, the other defaults stay and a written style adds to them.
struct ControlStatement {
    const char* keyword;
    const char* className;  // null for CONTROL, which names its class
    bool hasText;
    std::uint32_t style;
    std::uint32_t styleWhenNoneWritten;
};

// CONTROL has no style bits here because its style is a required part of the statement. Words are
// matched whole, so the order of the rows does not matter.
constexpr ControlStatement controlStatements[] = {
    {"CONTROL", nullptr, true, 0, 0},
    {"LTEXT", "STATIC", true, platform::SS_LEFT, platform::WS_GROUP},
    {"RTEXT", "STATIC", true, platform::SS_RIGHT, platform::WS_GROUP},
    {"CTEXT", "STATIC", true, platform::SS_CENTER, platform::WS_GROUP},
    {"EDITTEXT", "EDIT", false, platform::ES_LEFT | platform::WS_BORDER | platform::WS_TABSTOP, 0},
    {"PUSHBUTTON", "BUTTON", true, platform::BS_PUSHBUTTON | platform::WS_TABSTOP, 0},
    {"DEFPUSHBUTTON", "BUTTON", true, platform::BS_DEFPUSHBUTTON | platform::WS_TABSTOP, 0},
    {"CHECKBOX", "BUTTON", true, platform::BS_CHECKBOX | platform::WS_TABSTOP, 0},
    {"AUTOCHECKBOX", "BUTTON", true, platform::BS_AUTOCHECKBOX | platform::WS_TABSTOP, 0},
    {"GROUPBOX", "BUTTON", true, platform::BS_GROUPBOX, 0},
    {"COMBOBOX", "COMBOBOX", false, 0, platform::CBS_SIMPLE | platform::WS_TABSTOP},
};

// Control statements of the resource language whose controls the model has
// not got.
constexpr const char* unsupportedStatements[] = {
    "LISTBOX",   "RADIOBUTTON", "AUTORADIOBUTTON", "STATE3", "AUTO3STATE", "PUSHBOX",
    "SCROLLBAR", "ICON",        "USERBUTTON",      "HEDIT",  "IEDIT",      "BEDIT",
};

const ControlStatement* FindControlStatement(const Reader& reader) {
    for (const ControlStatement& statement : controlStatements) {
        if (reader.IsWord(statement.keyword)) {
            return &statement;
        }
    }
    return nullptr;
}

// Reads one statement: keyword, text if it has one, id, then for CONTROL its class and style, the
// four numbers of the rectangle, and optional style and extras. On failure control may be partly
// filled, and the caller discards it.
bool ReadControl(Reader& reader, ControlTemplate& control, bool extended) {
    const ControlStatement* statement = FindControlStatement(reader);
    if (statement == nullptr) {
        for (const char* unsupported : unsupportedStatements) {
            if (reader.IsWord(unsupported)) {
                return reader.Fail(std::string(unsupported) + " controls are not supported");
            }
        }
        return reader.Fail("expected a control statement or END");
    }
    // Kept for the button error at the end, when the reader may already be on a later line.
    const int line = reader.Take().line;
    if (statement->hasText) {
        const std::optional<std::string> text = reader.ExpectString();
        if (!text || !reader.ExpectSymbol(',')) {
            return false;
        }
        control.text = *text;
    }
    const std::optional<long> id = reader.ExpectNumber();
    if (!id) {
        return false;
    }
    control.id = static_cast<int>(*id);
    std::string className = statement->className == nullptr ? "" : statement->className;
    std::optional<std::uint32_t> style;
    // Controls start as visible children; a written NOT can still take WS_VISIBLE away.
    const std::uint32_t childStyle = platform::WS_CHILD | platform::WS_VISIBLE;
    if (statement->className == nullptr) {
        if (!reader.ExpectSymbol(',')) {
            return false;
        }
        const std::optional<std::string> written = reader.ExpectString();
        if (!written || !reader.ExpectSymbol(',')) {
            return false;
        }
        className = UpperCase(*written);
        if (className != "BUTTON" && className != "STATIC" && className != "EDIT" &&
            className != "COMBOBOX") {
            return reader.Fail("unknown control class \"" + *written + "\"");
        }
        style = reader.ExpectStyle(childStyle);
        if (!style) {
            return false;
        }
    }
    int* fields[4] = {&control.x, &control.y, &control.width, &control.height};
    for (int* field : fields) {
        if (!reader.ExpectSymbol(',')) {
            return false;
        }
        const std::optional<long> value = reader.ExpectNumber();
        if (!value) {
            return false;
        }
        *field = static_cast<int>(*value);
    }
    if (statement->className != nullptr) {
        // A comma after the height is what tells that a style was written.
        const bool written = reader.IsSymbol(',');
        if (written) {
            reader.Take();
            // styleWhenNoneWritten is left out here: an LTEXT with a written style of 0 has no
            // WS_GROUP, while one without a style gets it.
            style = reader.ExpectStyle(childStyle | statement->style);
            if (!style) {
                return false;
            }
        } else {
            style = childStyle | statement->style | statement->styleWhenNoneWritten;
        }
    }
    // The extended style, and a help id in a DIALOGEX.
    for (int extra = 0; extra < (extended ? 2 : 1) && reader.IsSymbol(','); ++extra) {
        reader.Take();
        if (!reader.ExpectNumber()) {
            return false;
        }
    }
    // The low four bits hold the button type, so 0x50010004 is type 4. Testing here, once the
    // style is final, covers CONTROL as well as the short statements.
    if (className == "BUTTON") {
        // The model's buttons: push buttons, check boxes and group boxes.
        switch (*style & 0x0F) {
            case platform::BS_PUSHBUTTON:
            case platform::BS_DEFPUSHBUTTON:
            case platform::BS_CHECKBOX:
            case platform::BS_AUTOCHECKBOX:
            case platform::BS_GROUPBOX:
                break;
            default:
                return reader.FailAt(line,
                                     "buttons of type " + std::to_string(*style & 0x0F) +
                                         " (radio buttons, three-state ...) are not supported");
        }
    }
    control.className = className;
    control.style = *style;
    return true;
}

// Starts after the DIALOG word. The clauses between the rectangle and BEGIN may come in any order,
// and a repeated STYLE or CAPTION replaces the earlier one.
bool ReadDialog(Reader& reader, DialogTemplate& dialog, bool extended) {
    while (IsMemoryAttribute(reader)) {
        reader.Take();
    }
    int* fields[4] = {&dialog.x, &dialog.y, &dialog.width, &dialog.height};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !reader.ExpectSymbol(',')) {
            return false;
        }
        const std::optional<long> value = reader.ExpectNumber();
        if (!value) {
            return false;
        }
        *fields[i] = static_cast<int>(*value);
    }
    if (extended && reader.IsSymbol(',')) {  // help id
        reader.Take();
        if (!reader.ExpectNumber()) {
            return false;
        }
    }
    while (!reader.IsWord("BEGIN") && !reader.IsSymbol('{')) {
        if (reader.IsWord("STYLE")) {
            reader.Take();
            // STYLE sets the whole value and takes no NOT, unlike a control's style.
            const std::optional<long> style = reader.ExpectNumber();
            if (!style) {
                return false;
            }
            dialog.style = static_cast<std::uint32_t>(*style);
        } else if (reader.IsWord("EXSTYLE")) {
            reader.Take();
            if (!reader.ExpectNumber()) {
                return false;
            }
        } else if (reader.IsWord("CAPTION")) {
            reader.Take();
            const std::optional<std::string> caption = reader.ExpectString();
            if (!caption) {
                return false;
            }
            dialog.caption = *caption;
        } else if (reader.IsWord("FONT")) {
            // Size and face are required, the rest is optional; none of it is kept.
            reader.Take();
            if (!reader.ExpectNumber() || !reader.ExpectSymbol(',') || !reader.ExpectString()) {
                return false;
            }
            while (reader.IsSymbol(',')) {  // weight, italic, character set
                reader.Take();
                if (!reader.ExpectNumber()) {
                    return false;
                }
            }
        } else if (reader.IsWord("MENU") || reader.IsWord("CLASS")) {
            reader.Take();
            if (reader.Peek().kind != Token::Kind::Word &&
                reader.Peek().kind != Token::Kind::String) {
                return reader.Fail("expected a name");
            }
            reader.Take();
        } else {
            // The script's end also lands here, so the loop cannot run on without a BEGIN.
            return reader.Fail("unexpected '" + reader.Peek().text + "' in dialog " + dialog.name);
        }
    }
    reader.Take();
    while (!reader.AtEnd()) {
        ControlTemplate control;
        // At the script's end this fails for want of a statement, which ends the loop when END is
        // missing.
        if (!ReadControl(reader, control, extended)) {
            return false;
        }
        dialog.controls.push_back(std::move(control));
    }
    reader.Take();
    return true;
}

// Calls itself for the contents of a POPUP, so nesting in the script becomes nesting of items. A
// popup's own command keeps its default value.
bool ReadMenuItems(Reader& reader, std::vector<MenuItemState>& items) {
    if (!reader.ExpectBegin()) {
        return false;
    }
    while (!reader.AtEnd()) {
        if (reader.Peek().kind == Token::Kind::End) {
            return reader.Fail("missing END");
        }
        if (reader.IsWord("POPUP")) {
            reader.Take();
            MenuItemState popup;
            const std::optional<std::string> text = reader.ExpectString();
            if (!text) {
                return false;
            }
            popup.text = *text;
            if (!ReadMenuItems(reader, popup.items)) {
                return false;
            }
            items.push_back(std::move(popup));
        } else if (reader.IsWord("MENUITEM")) {
            reader.Take();
            if (reader.IsWord("SEPARATOR")) {
                reader.Take();
                // Separators leave no entry: two commands with one between them get indexes 0 and
                // 1.
                continue;
            }
            MenuItemState item;
            const std::optional<std::string> text = reader.ExpectString();
            if (!text || !reader.ExpectSymbol(',')) {
                return false;
            }
            const std::optional<long> command = reader.ExpectNumber();
            if (!command) {
                return false;
            }
            item.text = *text;
            item.command = static_cast<unsigned>(*command);
            while (reader.IsSymbol(',')) {  // GRAYED, CHECKED ...
                // Options such as GRAYED are accepted but have no effect on the item.
                reader.Take();
                if (reader.Peek().kind != Token::Kind::Word) {
                    return reader.Fail("expected a menu item option");
                }
                reader.Take();
            }
            items.push_back(std::move(item));
        } else {
            return reader.Fail("expected POPUP, MENUITEM or END");
        }
    }
    reader.Take();
    return true;
}

}  // namespace

// An empty script succeeds and adds nothing. error may be null and is written only on failure.
bool ResourceScript::Load(std::string_view script, std::string* error) {
    Reader reader(script);
    std::map<std::string, DialogTemplate> dialogs;
    std::map<std::string, std::vector<MenuItemState>> menus;
    bool ok = true;
    while (ok && reader.Peek().kind != Token::Kind::End) {
        const Token name = reader.Take();
        if (name.kind != Token::Kind::Word && name.kind != Token::Kind::Number) {
            ok = reader.Fail("expected a resource name");
            break;
        }
        if (reader.IsWord("DIALOG") || reader.IsWord("DIALOGEX")) {
            const bool extended = reader.IsWord("DIALOGEX");
            reader.Take();
            DialogTemplate dialog;
            dialog.name = name.text;
            ok = ReadDialog(reader, dialog, extended);
            // A dialog that failed is stored too, but the local maps are then dropped. A name used
            // twice in one script keeps the last dialog.
            dialogs[UpperCase(name.text)] = std::move(dialog);
        } else if (reader.IsWord("MENU")) {
            reader.Take();
            while (IsMemoryAttribute(reader)) {
                reader.Take();
            }
            std::vector<MenuItemState> items;
            ok = ReadMenuItems(reader, items);
            menus[UpperCase(name.text)] = std::move(items);
        } else {
            ok = reader.Fail("unknown resource type after " + name.text);
        }
    }
    // ok alone is not enough: an unterminated comment after the last resource fails inside
    // Advance() and gives an End token, which leaves the loop with ok still true.
    if (!ok || reader.failed()) {
        if (error != nullptr) {
            *error = reader.error();
        }
        return false;
    }
    for (auto& [key, dialog] : dialogs) {
        // A resource of the same name from an earlier Load() is replaced; the others stay.
        dialogs_[key] = std::move(dialog);
    }
    for (auto& [key, menu] : menus) {
        menus_[key] = std::move(menu);
    }
    return true;
}

// The pointer leads into dialogs_, so it must not outlive this object, and a later Load() of the
// same name can change what it shows.
const DialogTemplate* ResourceScript::FindDialog(std::string_view name) const {
    const auto found = dialogs_.find(UpperCase(name));
    return found == dialogs_.end() ? nullptr : &found->second;
}

const std::vector<MenuItemState>* ResourceScript::FindMenu(std::string_view name) const {
    const auto found = menus_.find(UpperCase(name));
    return found == menus_.end() ? nullptr : &found->second;
}

}  // namespace model
