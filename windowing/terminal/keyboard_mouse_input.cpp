/*
 * Reads codes from a KeySource and turns them into a queue of model inputs, which NextInput hands
 * out one at a time. Take sorts each code: resizes act at once, while mouse reports, Escape, keys
 * and text bytes each have their own path to the queue. Escape may lead on to TakeSequence and
 * from there to TakePaste, which read further codes themselves. Whatever depends on the model's
 * state, such as an open menu or the clipboard, is settled only when an input leaves the queue.
 */
#include "keyboard_mouse_input.h"

#include <cctype>
#include <utility>
#include <vector>

#include "bracketed_paste.h"
#include "curses_include.h"
#include "key_translator.h"
#include "renderer.h"
#include "windows1252.h"

namespace terminal {

namespace {

constexpr int escape = 0x1B;
constexpr unsigned char controlV = 0x16;

}  // namespace

// KeySource is abstract and held by reference, so it must outlive this object. The draw function
// may be empty; NextInput then waits without drawing.
KeyboardMouseInput::KeyboardMouseInput(KeySource& keys, std::function<void()> draw)
    : keys_(keys), draw_(std::move(draw)) {}

// Drawing happens only when nothing is queued and the next read would block, so a burst of keys is
// worked off without a redraw for each. A code that yields no input, such as a resize, goes round
// the loop and draws again. The answer is empty only when the input has ended.
std::optional<model::Input> KeyboardMouseInput::NextInput() {
    if (pending_.empty()) {
        TakeWaiting();
    }
    while (pending_.empty()) {
        if (draw_) {
            draw_();
        }
        const int key = keys_.Read(KeySource::waitForever);
        if (key == KeySource::noKey) {
            if (keys_.Ended()) {
                return std::nullopt;
            }
            continue;
        }
        Take(key);
        TakeWaiting();
    }
    Pending next = std::move(pending_.front());
    pending_.pop_front();
    // The clipboard is set only now, so that inputs queued before the paste, such as an earlier
    // Ctrl+V, still find the old contents.
    if (next.clipboard) {
        model::SetClipboardText(std::move(*next.clipboard));
    }
    return AsTakenNow(next.input);
}

// Called as the input leaves the queue, because inputs before it may have opened or closed a menu
// since it was read. With a menu active, a typed 'o' becomes a press of key 'O'; a character from
// 0x80 up stays typed.
model::Input KeyboardMouseInput::AsTakenNow(const model::Input& input) {
    // A click on the close mark stands for the system menu's Close.
    if (input.kind == model::Input::Kind::Click && Renderer::IsCloseMark(input.x, input.y)) {
        return model::CloseActiveWindow();
    }
    // While the user navigates a menu, a letter chooses by mnemonic: the
    // menu takes it as a key press, not as a typed character.
    if (input.kind == model::Input::Kind::Character && input.character < 0x80 &&
        std::isalnum(input.character) != 0 &&
        model::MenuNavigationOf(model::ActiveWindow()).active) {
        return model::KeyPress(static_cast<unsigned>(std::toupper(input.character)));
    }
    return input;
}

void KeyboardMouseInput::UpdateScreenSize() {
    SetModelScreen(TerminalScreen::CurrentScreenSize());
}

void KeyboardMouseInput::SetModelScreen(TerminalScreen::Size size) {
    model::SetScreenSize(size.columns, Renderer::ModelRows(size.rows));
}

// Takes what has already arrived without waiting. The limit keeps a steady stream of codes from
// holding up NextInput, and an ended input is left for its blocking read to notice.
void KeyboardMouseInput::TakeWaiting() {
    for (std::size_t taken = 0; taken < readAhead; ++taken) {
        const int key = keys_.Read(0);
        if (key == KeySource::noKey) {
            return;
        }
        Take(key);
    }
}

void KeyboardMouseInput::Add(const model::Input& input) {
    pending_.push_back({input, std::nullopt});
}

void KeyboardMouseInput::Add(const std::vector<model::Input>& inputs) {
    for (const model::Input& input : inputs) {
        Add(input);
    }
}

void KeyboardMouseInput::Take(int key) {
    if (key == KEY_RESIZE) {
        SetModelScreen(TerminalScreen::HandleResize());
        return;
    }
    if (key == KEY_MOUSE) {
        TakeMouse();
        return;
    }
    if (key == escape) {
        TakeEscape();
        return;
    }
    if (std::vector<model::Input> inputs = KeyTranslator::FromKey(key); !inputs.empty()) {
        // A key in the middle of a UTF-8 character abandons it; otherwise its first bytes would
        // join up with the next text typed.
        decoder_.Reset();
        Add(inputs);
        return;
    }
    // Control codes below 0x20 that FromKey does not know match neither branch and are dropped
    // without a beep.
    if (key >= 0x20 && key <= 0xFF) {
        TakeByte(static_cast<unsigned char>(key));
    } else if (key > 0xFF) {
        keys_.Beep();  // a key that kestrel has no use for, F13 say
    }
}

// Escape alone and the start of a sequence look the same at first, so the wait decides: silence
// for altWait means the Escape key itself.
void KeyboardMouseInput::TakeEscape() {
    decoder_.Reset();
    const int next = keys_.Read(altWait);
    if (next == KeySource::noKey) {
        Add(model::KeyPress(platform::VK_ESCAPE));
        return;
    }
    if (next == '[' || next == 'O') {
        TakeSequence(static_cast<char>(next), false);
        return;
    }
    if (next == escape) {
        // Terminals send Alt with a key that has a sequence of its own as
        // Escape and that sequence.
        const int after = keys_.Read(altWait);
        if (after == '[' || after == 'O') {
            TakeSequence(static_cast<char>(after), true);
            return;
        }
        // ncurses may have decoded the second Escape and its sequence into one key, or a key may
        // follow both; here a decoded key such as KEY_DOWN gives Alt with that key.
        if (after > 0xFF) {
            if (std::vector<model::Input> inputs = KeyTranslator::FromAltKey(after);
                !inputs.empty()) {
                Add(inputs);
                return;
            }
        }
        // Two Escapes and what followed them: the first is Escape alone, the
        // second begins anew.
        Add(model::KeyPress(platform::VK_ESCAPE));
        // The code put back last is read first, so the later one goes back before the Escape.
        if (after != KeySource::noKey) {
            keys_.Unread(after);
        }
        keys_.Unread(escape);
        return;
    }
    if (std::vector<model::Input> inputs = KeyTranslator::FromAltKey(next); !inputs.empty()) {
        Add(inputs);
        return;
    }
    // Escape followed by a key that has no Alt meaning: both count alone.
    Add(model::KeyPress(platform::VK_ESCAPE));
    keys_.Unread(next);
}

void KeyboardMouseInput::TakeSequence(char introducer, bool alt) {
    std::string sequence(1, introducer);
    // A sequence ends when complete, at the length limit, after a silence of altWait, or at a
    // decoded key, which is put back to be read on its own. One cut short decodes as Unknown and
    // beeps, as does a lone "[".
    while (!KeyTranslator::Complete(sequence) && sequence.size() < KeyTranslator::longestSequence) {
        const int next = keys_.Read(altWait);
        if (next == KeySource::noKey || next > 0xFF) {
            if (next > 0xFF) {
                keys_.Unread(next);
            }
            break;
        }
        sequence += static_cast<char>(next);
    }
    if (sequence == "O") {
        // Nothing followed: Alt+Shift+O, which has no meaning.
        return;
    }
    const KeyTranslator::Sequence meaning = KeyTranslator::Decode(sequence);
    switch (meaning.meaning) {
        case KeyTranslator::Sequence::Meaning::Keys:
            for (model::Input input : meaning.inputs) {
                // The sequence's own Alt is kept and the one from a doubled Escape added: Escape,
                // Escape, "[A" is Alt+Up.
                input.alt = input.alt || alt;
                Add(input);
            }
            break;
        case KeyTranslator::Sequence::Meaning::Click:
            Add(model::ClickAt(meaning.column, meaning.row));
            break;
        case KeyTranslator::Sequence::Meaning::PasteStart:
            TakePaste();
            break;
        case KeyTranslator::Sequence::Meaning::Ignored:
            break;
        case KeyTranslator::Sequence::Meaning::Unknown:
            keys_.Beep();
            break;
    }
}

// Reads until the closing sequence or a silence of pasteWait, keeping the text received so far in
// either case. Raw mode must be switched off on the way out, or later arrows would arrive as loose
// bytes.
void KeyboardMouseInput::TakePaste() {
    // The paste's bytes are text, whatever keys they would spell.
    keys_.SetRaw(true);
    BracketedPaste paste;
    while (true) {
        const int next = keys_.Read(pasteWait);
        if (next == KeySource::noKey) {
            break;
        }
        if (next == KEY_RESIZE) {
            SetModelScreen(TerminalScreen::HandleResize());
            continue;
        }
        if (next > 0xFF) {
            continue;
        }
        if (paste.Feed(static_cast<unsigned char>(next))) {
            break;
        }
    }
    keys_.SetRaw(false);
    decoder_.Reset();
    // The text travels with a Ctrl+V that pastes it once NextInput has put it on the clipboard. An
    // empty paste queues nothing and so leaves the clipboard alone.
    if (!paste.Text().empty()) {
        pending_.push_back({model::TypedCharacter(controlV), paste.TakeText()});
    }
}

void KeyboardMouseInput::TakeMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
        return;
    }
    Add(model::ClickAt(event.x, event.y));
}

// Text arrives a byte at a time: for é, 0xC3 only asks for more and 0xA9 completes code point
// 0xE9, which is queued as one character. One that Windows-1252 lacks is refused with a beep, not
// replaced by a question mark as in a paste.
void KeyboardMouseInput::TakeByte(unsigned char byte) {
    switch (decoder_.Feed(byte)) {
        case Utf8Decoder::Step::NeedMore:
            return;
        case Utf8Decoder::Step::Invalid:
            keys_.Beep();
            return;
        case Utf8Decoder::Step::Complete:
            break;
    }
    const std::optional<unsigned char> character = Windows1252::FromCodePoint(decoder_.CodePoint());
    if (!character || *character < 0x20 || *character == 0x7F) {
        keys_.Beep();
        return;
    }
    Add(model::TypedCharacter(*character));
}

}  // namespace terminal
