#include "keyboard_mouse_input.h"

#include <cctype>
#include <cerrno>

#include "curses_include.h"
#include "key_translator.h"
#include "renderer.h"
#include "terminal_screen.h"
#include "windows1252.h"

namespace terminal {

std::optional<model::Input> KeyboardMouseInput::NextInput() {
    while (pending_.empty()) {
        Renderer::Draw();
        errno = 0;
        const int key = getch();
        if (key == ERR) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (!Take(key)) {
            return std::nullopt;
        }
    }
    const model::Input input = pending_.front();
    pending_.pop_front();
    return input;
}

void KeyboardMouseInput::UpdateScreenSize() {
    SetModelScreen(TerminalScreen::CurrentScreenSize());
}

void KeyboardMouseInput::SetModelScreen(TerminalScreen::Size size) {
    model::SetScreenSize(size.columns, Renderer::ModelRows(size.rows));
}

bool KeyboardMouseInput::Take(int key) {
    if (key == KEY_RESIZE) {
        SetModelScreen(TerminalScreen::HandleResize());
        return true;
    }
    if (key == KEY_MOUSE) {
        TakeMouse();
        return true;
    }
    if (key == 0x1B) {
        TakeEscape();
        return true;
    }
    if (std::vector<model::Input> inputs = KeyTranslator::FromKey(key); !inputs.empty()) {
        decoder_.Reset();
        pending_.insert(pending_.end(), inputs.begin(), inputs.end());
        return true;
    }
    if (key >= 0x20 && key <= 0xFF) {
        TakeByte(static_cast<unsigned char>(key));
    }
    return true;
}

void KeyboardMouseInput::TakeEscape() {
    decoder_.Reset();
    timeout(altWait);
    const int next = getch();
    timeout(-1);
    if (next == ERR) {
        pending_.push_back(model::KeyPress(platform::VK_ESCAPE));
        return;
    }
    if (std::vector<model::Input> inputs = KeyTranslator::FromAltKey(next); !inputs.empty()) {
        pending_.insert(pending_.end(), inputs.begin(), inputs.end());
        return;
    }
    // Escape followed by a key that has no Alt meaning: both count alone.
    pending_.push_back(model::KeyPress(platform::VK_ESCAPE));
    ungetch(next);
}

void KeyboardMouseInput::TakeMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
        return;
    }
    if (Renderer::IsCloseMark(event.x, event.y)) {
        pending_.push_back(model::CloseActiveWindow());
        return;
    }
    pending_.push_back(model::ClickAt(event.x, event.y));
}

void KeyboardMouseInput::TakeByte(unsigned char byte) {
    switch (decoder_.Feed(byte)) {
        case Utf8Decoder::Step::NeedMore:
            return;
        case Utf8Decoder::Step::Invalid:
            beep();
            return;
        case Utf8Decoder::Step::Complete:
            break;
    }
    const std::optional<unsigned char> character = Windows1252::FromCodePoint(decoder_.CodePoint());
    if (!character || *character < 0x20 || *character == 0x7F) {
        beep();
        return;
    }
    // While the user navigates a menu, a letter chooses by mnemonic: the
    // menu takes it as a key press, not as a typed character.
    if (model::MenuNavigationOf(model::ActiveWindow()).active &&
        std::isalnum(static_cast<unsigned char>(*character)) != 0 && *character < 0x80) {
        pending_.push_back(model::KeyPress(
            static_cast<unsigned>(std::toupper(static_cast<unsigned char>(*character)))));
        return;
    }
    pending_.push_back(model::TypedCharacter(*character));
}

}  // namespace terminal
