#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace model {

struct ModelWindow;

// The ordinary processing of the built-in "EDIT" class: a single line of
// 8-bit characters with a selection made of an anchor and a caret (the end
// that moves) and a typing limit. The text itself is the window's text.
//
// The parent hears EN_SETFOCUS and EN_KILLFOCUS as the focus comes and goes,
// EN_UPDATE then EN_CHANGE after every change of the text and after every
// WM_SETTEXT, and EN_MAXTEXT before them when a typed character or a paste
// finds no room for all of it (then even when the text stays as it was). An
// undo that changes the text tells EN_UPDATE, EN_CHANGE and EN_CHANGE again;
// one that changes nothing, EN_CHANGE alone.
//
// Cut, copy and paste work on the model's one clipboard; Ctrl+X, Ctrl+C,
// Ctrl+V and Ctrl+Z typed into the control (WM_CHAR 0x18, 0x03, 0x16, 0x1A)
// send the control WM_CUT, WM_COPY, WM_PASTE and WM_UNDO. A paste keeps the
// clipboard's text up to its first line end (LF or CR LF) and as much of it
// as the limit leaves room for. One change can be undone: the last typing run, deletion,
// cut, clear, paste or undo (so a second undo redoes); the undo selects the
// text it puts back. Setting the text empties the undo buffer; an undo then
// only moves the caret to where the last change began.
//
// The control shows the part of its text that fits its width and scrolls it
// sideways to keep the caret in view: firstVisible is the first character
// shown. While text lies hidden on one side, the cell at that edge marks it
// and the caret stays off that cell.
class EditControlModel {
public:
    // What the user may type before EM_LIMITTEXT, and after EM_LIMITTEXT 0.
    static constexpr unsigned defaultLimit = 32767;
    static constexpr unsigned largestLimit = 0x7FFFFFFE;

    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);

    unsigned anchor = 0;
    unsigned caret = 0;
    unsigned limit = defaultLimit;
    unsigned firstVisible = 0;

    unsigned SelectionStart() const { return anchor < caret ? anchor : caret; }
    unsigned SelectionEnd() const { return anchor < caret ? caret : anchor; }

    // Scrolls the text so that the caret is in view at the control's width,
    // after a change of the text, the caret or the width.
    static void KeepCaretInView(ModelWindow& window);

private:
    // A message that may change the text, and its notifications.
    static platform::MessageResult HandleChange(ModelWindow& window, unsigned message,
                                                platform::WordParam word,
                                                platform::LongParam value);
    static platform::MessageResult Handle(ModelWindow& window, unsigned message,
                                          platform::WordParam word, platform::LongParam value);

    // The last change: at position it took away deleted and put
    // insertedLength characters in its place. An undo swaps the two back and
    // selects what it put back.
    struct Undo {
        unsigned position = 0;
        unsigned insertedLength = 0;
        std::string deleted;
    };

    static void TypeCharacter(ModelWindow& window, unsigned char character);
    static void PressKey(ModelWindow& window, unsigned key);
    static void SetSelection(ModelWindow& window, platform::LongParam value);
    // Puts inserted in place of the selection, the caret after it, and
    // keeps the change for undo, as part of the last change when it adjoins it.
    static void ReplaceSelection(ModelWindow& window, std::string_view inserted);
    static void CopySelection(ModelWindow& window);
    static void Paste(ModelWindow& window);
    static void UndoLastChange(ModelWindow& window);

    Undo undo_;
    // Set while a message is handled when a character was refused at the limit.
    bool limitReached_ = false;
    // Set while a message is handled when a part of the text was replaced.
    bool replaced_ = false;
};

}  // namespace model
