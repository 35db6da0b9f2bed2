#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model.h"
#include "platform.h"

namespace model {

struct ModelWindow;

// A modal message box: a top-level window of kind MessageBox, centred on the
// screen, with its text lines from the third row on (two columns in) and its
// buttons on the row above the bottom frame, each an ordinary push button
// with its answer as id, the first the default and focused. It runs a nested
// loop until a button is clicked, and the dialog manager takes its keys as a
// dialog's: Tab and the arrows move the focus round the buttons and the
// focused one becomes the default, Enter answers the default, Space answers
// the focused button when it is let go, and a letter answers only the button
// whose label has it as mnemonic (Yes, No, Abort, Retry, Ignore; OK and
// Cancel have none). Escape answers IDCANCEL when the box has Cancel, IDOK
// when OK is its only button, and does nothing otherwise.
class MessageBoxModel {
public:
    static int Show(WindowHandle owner, const char* text, const char* caption, unsigned style);
    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);
    // The button's label as shown, without its & marker.
    static const char* ButtonLabel(int answer);
    // The screen cells of the box's button at index (see BoxButtonRect).
    static Rect ButtonRect(const ModelWindow& window, int index);
    // Presses the button with that answer when the box has it.
    static bool Press(ModelWindow& window, int answer);

    std::vector<int> buttons;
    int answer = 0;
    bool answered = false;
    unsigned style = 0;
    std::string text;

private:
    // The answer to the command IDCANCEL (Escape, the system menu's Close).
    static void Cancel(ModelWindow& window);
};

}  // namespace model
