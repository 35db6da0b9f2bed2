#include "resource_script.h"

#include <cctype>
#include <optional>

#include "model_state.h"

namespace model {

namespace {

struct Token {
    enum class Kind { Word, Number, String, Symbol, End };
    Kind kind = Kind::End;
    std::string text;
    long number = 0;
    int line = 1;
};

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

    bool Fail(const std::string& reason) {
        if (!failed_) {
            failed_ = true;
            error_ = "line " + std::to_string(current_.line) + ": " + reason;
        }
        return false;
    }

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

    bool ExpectBegin() {
        if (IsWord("BEGIN") || IsSymbol('{')) {
            Advance();
            return true;
        }
        return Fail("expected BEGIN");
    }
    bool AtEnd() const { return IsWord("END") || IsSymbol('}'); }

private:
    std::optional<long> Term() {
        bool negative = false;
        if (IsSymbol('-')) {
            negative = true;
            Advance();
        }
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
                atLineStart_ = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++position_;
            } else if (c == '#' && atLineStart_) {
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
            if (digit >= static_cast<unsigned>(base)) {
                break;
            }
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
        current_.number =
            static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        if (base == 10 && value > 0x7FFFFFFFul) {
            current_.number = static_cast<long>(value);
        }
    }

    std::string_view script_;
    std::size_t position_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    bool unterminatedComment_ = false;
    Token current_;
    bool failed_ = false;
    std::string error_;
};

bool IsMemoryAttribute(const Reader& reader) {
    return reader.IsWord("DISCARDABLE") || reader.IsWord("MOVEABLE") || reader.IsWord("PURE") ||
           reader.IsWord("LOADONCALL") || reader.IsWord("PRELOAD") || reader.IsWord("FIXED") ||
           reader.IsWord("IMPURE");
}

bool ReadControl(Reader& reader, ControlTemplate& control) {
    if (!reader.IsWord("CONTROL")) {
        return reader.Fail("expected CONTROL or END");
    }
    reader.Take();
    const std::optional<std::string> text = reader.ExpectString();
    if (!text || !reader.ExpectSymbol(',')) {
        return false;
    }
    const std::optional<long> id = reader.ExpectNumber();
    if (!id || !reader.ExpectSymbol(',')) {
        return false;
    }
    const std::optional<std::string> className = reader.ExpectString();
    if (!className) {
        return false;
    }
    control.text = *text;
    control.id = static_cast<int>(*id);
    control.className = UpperCase(*className);
    if (control.className != "BUTTON" && control.className != "STATIC" &&
        control.className != "EDIT" && control.className != "COMBOBOX") {
        return reader.Fail("unknown control class \"" + *className + "\"");
    }
    long numbers[5] = {};
    for (long& number : numbers) {
        if (!reader.ExpectSymbol(',')) {
            return false;
        }
        const std::optional<long> value = reader.ExpectNumber();
        if (!value) {
            return false;
        }
        number = *value;
    }
    if (reader.IsSymbol(',')) {  // extended style
        reader.Take();
        if (!reader.ExpectNumber()) {
            return false;
        }
    }
    control.style = static_cast<std::uint32_t>(numbers[0]);
    control.x = static_cast<int>(numbers[1]);
    control.y = static_cast<int>(numbers[2]);
    control.width = static_cast<int>(numbers[3]);
    control.height = static_cast<int>(numbers[4]);
    return true;
}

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
            return reader.Fail("unexpected '" + reader.Peek().text + "' in dialog " + dialog.name);
        }
    }
    reader.Take();
    while (!reader.AtEnd()) {
        ControlTemplate control;
        if (!ReadControl(reader, control)) {
            return false;
        }
        dialog.controls.push_back(std::move(control));
    }
    reader.Take();
    return true;
}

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
    if (!ok || reader.failed()) {
        if (error != nullptr) {
            *error = reader.error();
        }
        return false;
    }
    for (auto& [key, dialog] : dialogs) {
        dialogs_[key] = std::move(dialog);
    }
    for (auto& [key, menu] : menus) {
        menus_[key] = std::move(menu);
    }
    return true;
}

const DialogTemplate* ResourceScript::FindDialog(std::string_view name) const {
    const auto found = dialogs_.find(UpperCase(name));
    return found == dialogs_.end() ? nullptr : &found->second;
}

const std::vector<MenuItemState>* ResourceScript::FindMenu(std::string_view name) const {
    const auto found = menus_.find(UpperCase(name));
    return found == menus_.end() ? nullptr : &found->second;
}

}  // namespace model
