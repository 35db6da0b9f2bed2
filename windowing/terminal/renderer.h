#pragma once

#include <string>
#include <string_view>

#include "model.h"

namespace terminal {

// Draws the model's windows on the terminal exactly where the model places
// them: the main window with its title row, menu bar and open pop-up; each
// dialog with its frame, caption and controls; each message box over
// everything. The last row of the terminal holds the key line; the model's
// screen is the rows above it.
class Renderer {
public:
    // The key that closes the active window; the key line always ends with it.
    static constexpr std::string_view closeKeys = "Ctrl+Q Close";

    // The key line shown on the last row: the keys that apply to what has
    // the keyboard now (the menu bar, the focused control of the dialog, the
    // open list, a message box), as many as fit the width, then closeKeys.
    // Any width from the smallest allowed terminal's holds closeKeys.
    static std::string KeyLine(int columns);

    // Redraws the whole terminal from the model and places the terminal's
    // cursor at the caret of the focused edit field (hidden otherwise). On a
    // terminal that is too small it shows only a notice saying so. Does
    // nothing while the terminal is not in full-screen mode.
    static void Draw();

    // The cells that a static text or a check box of a dialog may draw its
    // text in, from its first cell: a character cell is wider than the
    // template's font, so a text may not fit the control's own cells. It
    // takes the free cells to its right as far as one cell before whatever
    // else stands on its row (another control, a group box's frame, the
    // dialog's frame), so that it never runs into it; a text longer than
    // that is cut and ends in an ellipsis.
    static int TextRoom(platform::WindowHandle control);

    // True when the cell is the close mark on the title row of the active
    // window (the main window or a dialog), which stands for its system
    // menu's Close.
    static bool IsCloseMark(int column, int row);

    // The rows of the terminal that the model's screen takes.
    static int ModelRows(int terminalRows) { return terminalRows - 1; }
};

}  // namespace terminal
