#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace model {

struct ModelWindow;

// The ordinary processing of the built-in "COMBOBOX" class as a drop-down
// list. The window's rect is the closed box (one row); while the list is
// dropped down its entries take one row each just below the box, and every
// click goes to the box: a click on an entry row chooses it, any other click
// closes the list. The window's text is the selected entry.
//
// The user's keys move the selection at once, closed or open: the arrows
// (Right and Left as Down and Up), Home, End, and a character, which picks the
// next entry starting with it. Closed, each such move tells the parent
// CBN_SELENDOK then CBN_SELCHANGE, even at the first or last entry. F4, Alt+Down
// and Alt+Up open the list (CBN_DROPDOWN); while it is open a move tells only
// CBN_SELCHANGE, Enter closes it with CBN_SELENDOK, and Escape, F4, Alt+Up,
// Alt+Down and the loss of the focus close it with CBN_SELENDCANCEL, each
// followed by CBN_CLOSEUP; a character typed while it is open picks its entry
// and closes it (CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE). The focus arriving
// tells CBN_SETFOCUS; leaving, CBN_SELENDCANCEL (when closed) and
// CBN_KILLFOCUS. A program's CB_SETCURSEL sends no notification; an index
// out of range clears the selection as -1 does.
//
// The list keeps a current entry: the last one selected, the first before
// any. While nothing is selected, any key that moves the selection (arrows,
// Home, End) selects the current entry, and a character searches on from it.
// The text of a drop-down list is its entry's: WM_SETTEXT answers CB_ERR.
class ComboBoxModel {
public:
    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);

    std::vector<std::string> entries;
    int selected = -1;
    bool droppedDown = false;
    int highlighted = -1;  // the selected entry while the list is open, else -1
    int current = 0;       // the last entry selected
    unsigned limit = 0;

private:
    static void Select(ModelWindow& window, int index);
    static void Open(ModelWindow& window);
    static void Close(ModelWindow& window, bool accept);
    static void PressKey(ModelWindow& window, unsigned key, bool alt);
    static void TypeCharacter(ModelWindow& window, unsigned char character);
    static void ChooseEntry(ModelWindow& window, int index);
};

}  // namespace model
