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

    // Redraws the whole terminal from the model, in the looks of Palette,
    // and shows the terminal's cursor where the keyboard's input goes: the
    // caret of the focused edit field, the mark of a focused check box, the
    // first letter of a focused button's label (a message box's too), a
    // combo box's text or highlighted entry, a menu's highlighted item;
    // hidden while nothing has the keyboard. On a terminal that is too small
    // it shows only a notice saying so. Does nothing while the terminal is
    // not in full-screen mode.
    static void Draw();

    // The cells that a static text or a check box of a dialog may draw its
    // text in, from its first cell: a character cell is wider than the
    // template's font, so a text may not fit the control's own cells. It
    // takes the free cells to its right as far as one cell before whatever
    // else stands on its row (another control, a group box's frame, the
    // dialog's frame), so that it never runs into it; a text longer than
    // that is cut and ends in an ellipsis.
    static int TextRoom(platform::WindowHandle control);

    // Gives each dialog on a screen of the size (the model's: the rows above
    // the key line) the room its texts need: the narrowest scale, from four
    // dialog units to a column up to two, at which every text of the dialog
    // shows whole (its caption, group boxes' titles, labels and check boxes
    // within their TextRoom, button faces within their buttons), as long as
    // the dialog stays on the screen; where the screen is too small for
    // that, on a screen wider than the smallest, four units to a column with
    // one extra column wherever a text lacks one (at the template edge that
    // gives it room: before a label's field, a group box's or the dialog's
    // right edge), the dialog standing further left if its place leaves too
    // little room. Failing that too, and on the smallest screen, the widest
    // scale the screen holds, four units to a column at the least, and a text
    // that still does not fit is cut. Rows stay at eight units. Run before
    // each drawing, it follows the screen's size.
    static void ScaleDialogs(int columns, int rows);

    // True when the cell is the close mark on the title row of the active
    // window (the main window or a dialog), which stands for its system
    // menu's Close.
    static bool IsCloseMark(int column, int row);

    // The rows of the terminal that the model's screen takes.
    static int ModelRows(int terminalRows) { return terminalRows - 1; }
};

}  // namespace terminal
