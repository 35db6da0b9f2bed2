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
// buttons on the row above the bottom frame, each a child window with its
// answer as id; the focused button has the focus. It runs a nested loop until
// a button is pressed.
class MessageBoxModel {
public:
    static int Show(WindowHandle owner, const char* text, const char* caption, unsigned style);
    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);
    // The procedure of the box's buttons: keys go to the box.
    static platform::MessageResult ButtonProcedure(platform::WindowHandle button, unsigned message,
                                                   platform::WordParam word,
                                                   platform::LongParam value);
    static const char* ButtonLabel(int answer);
    // The screen cells of the box's button at index (see BoxButtonRect).
    static Rect ButtonRect(const ModelWindow& window, int index);
    // Presses the button with that answer when the box has it.
    static bool Press(ModelWindow& window, int answer);

    std::vector<int> buttons;
    int focusedButton = 0;  // index into buttons
    int answer = 0;
    bool answered = false;
    unsigned style = 0;
    std::string text;

private:
    static void PressKey(ModelWindow& window, unsigned key);
    static void PressLetter(ModelWindow& window, unsigned char letter);
    // Gives the focus to the focused button's window.
    static void FocusButton(ModelWindow& window);
};

}  // namespace model
