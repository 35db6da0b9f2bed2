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
// closes the list. A program's CB_SETCURSEL sends no notification; a user's
// change of the selection sends CBN_SELCHANGE.
class ComboBoxModel {
public:
    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);

    std::vector<std::string> entries;
    int selected = -1;
    bool droppedDown = false;
    int highlighted = -1;
    unsigned limit = 0;

private:
    static void Choose(ModelWindow& window, int index);
    static void PressKey(ModelWindow& window, unsigned key, bool alt);
};

}  // namespace model
