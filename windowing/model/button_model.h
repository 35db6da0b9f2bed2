#pragma once

#include "platform.h"

namespace model {

struct ModelWindow;

// The ordinary processing of the built-in "BUTTON" class (push buttons, auto
// check boxes and group boxes, chosen by the low bits of the style) and of
// "STATIC". A push button or check box is clicked by a button press and
// release on it, or by Space while it has the focus; group boxes and static
// texts take no input and never the focus.
class ButtonModel {
public:
    static platform::MessageResult Procedure(platform::WindowHandle window, unsigned message,
                                             platform::WordParam word, platform::LongParam value);
    static platform::MessageResult StaticProcedure(platform::WindowHandle window, unsigned message,
                                                   platform::WordParam word,
                                                   platform::LongParam value);
    // The user's click: a check box toggles, then the parent hears BN_CLICKED.
    static void Click(ModelWindow& window);

    int check = 0;
    bool pressed = false;
};

}  // namespace model
