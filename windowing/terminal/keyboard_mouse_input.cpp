#include "keyboard_mouse_input.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>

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
            // ncurses also answers an error after a mouse report it threw
            // away or an interrupted read; only a terminal that is gone ends
            // the input.
            if (errno == EINTR || !InputEnded()) {
                continue;
            }
            return std::nullopt;
        }
        failedReads_ = 0;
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
    } else if (key > 0xFF) {
        beep();  // a key that kestrel has no use for, F13 say
    }
    return true;
}

bool KeyboardMouseInput::InputEnded() {
    // ncurses leaves errno as its own inner calls left it, so only the
    // terminal itself can tell whether it is gone.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return true;
    }
    // A read that fails again and again without any key in between has no
    // terminal behind it either.
    return ++failedReads_ >= failedReadLimit;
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
    if (next == '[' || next == 'O') {
        TakeSequence(static_cast<char>(next));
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

void KeyboardMouseInput::TakeSequence(char introducer) {
    std::string sequence(1, introducer);
    timeout(altWait);
    while (!KeyTranslator::Complete(sequence) && sequence.size() < KeyTranslator::longestSequence) {
        const int next = getch();
        if (next == ERR || next > 0xFF) {
            if (next > 0xFF) {
                ungetch(next);
            }
            break;
        }
        sequence += static_cast<char>(next);
    }
    timeout(-1);
    if (sequence == "O") {
        // Nothing followed: Alt+Shift+O, which has no meaning.
        return;
    }
    const KeyTranslator::Sequence meaning = KeyTranslator::Decode(sequence);
    switch (meaning.meaning) {
        case KeyTranslator::Sequence::Meaning::Keys:
            pending_.insert(pending_.end(), meaning.inputs.begin(), meaning.inputs.end());
            break;
        case KeyTranslator::Sequence::Meaning::Click:
            TakeClick(meaning.column, meaning.row);
            break;
        case KeyTranslator::Sequence::Meaning::Ignored:
            break;
        case KeyTranslator::Sequence::Meaning::Unknown:
            beep();
            break;
    }
}

void KeyboardMouseInput::TakeMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
        return;
    }
    TakeClick(event.x, event.y);
}

void KeyboardMouseInput::TakeClick(int column, int row) {
    if (Renderer::IsCloseMark(column, row)) {
        pending_.push_back(model::CloseActiveWindow());
        return;
    }
    pending_.push_back(model::ClickAt(column, row));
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
