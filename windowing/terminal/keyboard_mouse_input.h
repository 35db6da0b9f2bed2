#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "key_source.h"
#include "model.h"
#include "terminal_screen.h"
#include "utf8_decoder.h"

namespace terminal {

// The user's keyboard and mouse as the model's input source. It hands the
// model the input that the terminal's codes stand for: typed characters
// decoded from UTF-8 and mapped to Windows-1252 (a character outside it is
// refused with a beep), letters and digits as key presses while a menu is
// being navigated (its mnemonics), the keys of KeyTranslator, Escape followed
// by a key or by a whole escape sequence as Alt with that key (so ESC ESC [ B
// is Alt+Down), escape sequences that ncurses leaves undecoded taken whole
// (never as Escape and characters), and left clicks as clicks on their screen
// cell (a click on the active window's close mark as its system menu's
// Close). The menu's mnemonics and the close mark are judged when the model
// takes the input, so codes read ahead meet the screen as it then is.
//
// A bracketed paste (see BracketedPaste) is one input: its text goes on the
// model's clipboard just before the model takes it, as Ctrl+V typed into the
// focus, so the focused field pastes it as it pastes with the keyboard.
//
// Everything the terminal has sent already is taken before the screen is
// drawn: the draw function runs only when the model has taken every input
// and no code is waiting, so a burst of typing is drawn once, at its end.
// A resize of the terminal gives the model the new screen size and a full
// redraw, and reading goes on. Only a terminal that is gone ends the input.
class KeyboardMouseInput : public model::InputSource {
public:
    KeyboardMouseInput(KeySource& keys, std::function<void()> draw);

    // None when the terminal's input has ended for good.
    std::optional<model::Input> NextInput() override;

    // Tells the model the terminal's size (the rows above the key line).
    static void UpdateScreenSize();

    // Wait for the key after Escape, and for the rest of a sequence, in
    // milliseconds.
    static constexpr int altWait = 50;
    // Within a paste, a pause this long (in milliseconds) ends it as its
    // closing sequence would, so that a terminal that never closes a paste
    // does not hold the keyboard.
    static constexpr int pasteWait = 1000;
    // Codes read ahead of the model at most: a flood of typing is taken in
    // parts of this size, with no drawing between them.
    static constexpr std::size_t readAhead = 4096;

private:
    struct Pending {
        model::Input input;
        std::optional<std::string> clipboard;  // a paste's text, put on the clipboard first
    };

    static void SetModelScreen(TerminalScreen::Size size);
    // What an input read earlier means now that the model takes it: a
    // click on the close mark, a letter while a menu is navigated.
    static model::Input AsTakenNow(const model::Input& input);

    // Takes every code that is waiting, up to readAhead of them.
    void TakeWaiting();
    // Takes one code read from the terminal.
    void Take(int key);
    void TakeEscape();
    // Reads the rest of an escape sequence that ncurses did not decode and
    // takes it whole: a key it stands for (with Alt when alt is set), a left
    // click, a paste, or nothing (with a beep when it is a key kestrel does
    // not know).
    void TakeSequence(char introducer, bool alt);
    void TakePaste();
    void TakeMouse();
    void TakeByte(unsigned char byte);
    // Queues inputs that need no clipboard text.
    void Add(const model::Input& input);
    void Add(const std::vector<model::Input>& inputs);

    KeySource& keys_;
    std::function<void()> draw_;
    std::deque<Pending> pending_;
    Utf8Decoder decoder_;
};

}  // namespace terminal
