#pragma once

#include "curses_include.h"

namespace terminal {

// How the screen's parts look. On a terminal with colours the look is that
// of the classic text-mode dialog programs: a blue screen, grey windows with
// black text, caption rows and the key line in cyan, input fields in cyan,
// and what has the keyboard (the focused button, the highlighted item or
// entry) in bold white on blue. On a terminal without colours, and whenever
// NO_COLOR is set to a non-empty value, it is monochrome: captions and the
// key line in reverse video, fields underlined, what has the keyboard in
// reverse video.
class Palette {
public:
    enum class Look {
        Screen,   // the main window's empty client area
        Window,   // a dialog's, message box's or menu's body, frame and texts
        Caption,  // a title row (bold when its window is active)
        Field,    // an edit control
        Focus,    // the focused button, check box text or combo box; a highlighted item
        KeyLine,  // the last row
        Mark,     // a message box's icon mark
    };

    // Chooses colour or monochrome for the screen that ncurses has just
    // started, and sets the colours up.
    static void Start();
    // True when the screen is drawn in colour.
    static bool InColour();
    // True when the environment asks for no colour (NO_COLOR set and not
    // empty).
    static bool NoColourAsked();

    // The attributes, colour included, that draw the look.
    static attr_t Of(Look look);
};

}  // namespace terminal
