#pragma once

#include "platform.h"

namespace model {

struct ModelWindow;

// Modal dialogs made from templates, and the dialog manager's keyboard
// handling: Tab and Shift+Tab along the tab stops in template order (unless
// the focus control asks for Tab with DLGC_WANTTAB), Enter as command 1 (or
// the focused push button's id), Escape as command 2, and Alt+mnemonic.
class DialogManager {
public:
    static int Run(const char* templateName, platform::WindowHandle owner,
                   platform::DialogProcedure procedure, platform::LongParam initialValue);
    static bool End(platform::WindowHandle dialog, int result);

    // The dialog window's class procedure: the program's dialog procedure
    // first, then the default dialog processing when it answers 0.
    static platform::MessageResult Procedure(platform::WindowHandle dialog, unsigned message,
                                             platform::WordParam word, platform::LongParam value);

    // Takes the keyboard messages addressed to the dialog or its controls;
    // false for every other message, which the caller then dispatches.
    static bool HandleKeyboard(platform::WindowHandle dialog, const platform::Message& message);

private:
    static void MoveFocus(ModelWindow& dialog, bool backward);
    static platform::WindowHandle NextTabStop(ModelWindow& dialog, int from, bool backward);
    static void FocusControl(platform::WindowHandle control);
    static void HandleMnemonic(ModelWindow& dialog, unsigned letter);
    static void SendCommand(ModelWindow& dialog, int id, platform::WindowHandle control);
};

}  // namespace model
