#pragma once

#include <vector>

#include "model.h"
#include "platform.h"

namespace model {

struct ModelWindow;

// Modal dialogs made from templates, and the dialog manager's keyboard
// handling. The dialog manager decides from each control's WM_GETDLGCODE
// answer and style, never from the kind of control:
// - Tab and Shift+Tab move along the WS_TABSTOP controls in template order,
//   unless the focus answers DLGC_WANTTAB; the arrows move within the focus's
//   group (from one WS_GROUP control to the next) unless it answers
//   DLGC_WANTARROWS.
// - A control it moves the focus to has its whole text selected first when it
//   answers DLGC_HASSETSEL; a push button it moves to becomes the default
//   push button, and moving on to a control that is no push button gives that
//   look back to the dialog's default button: the template's default push
//   button, IDOK when it has none.
// - Enter clicks the focus when it answers DLGC_DEFPUSHBUTTON, else sends the
//   default button's id (nothing when that button is disabled).
//   Escape is always command IDCANCEL.
// - A character that the focus does not take (no DLGC_WANTCHARS), and Alt with
//   a character, look for the next visible, enabled button or label with that
//   mnemonic, starting at the focus: a button is clicked, a label or group
//   box takes the focus and hands it on to the next tab stop.
// DLGC_WANTALLKEYS gives the focus every key.
class DialogManager {
public:
    static int Run(const char* templateName, platform::WindowHandle owner,
                   platform::DialogProcedure procedure, platform::LongParam initialValue);
    static bool End(platform::WindowHandle dialog, int result);

    // A dialog's horizontal scale when it is made: four dialog units to a
    // column. Its rows are always eight units each.
    static constexpr int initialColumnsPer32Units = 8;
    // Where a dialog made from a template and its controls lie at the
    // mapping, the dialog first and then its controls in creation order (a
    // control not made from the template where it is).
    static std::vector<Rect> LayoutAt(const ModelWindow& dialog, const DialogMapping& mapping);
    // Lays the dialog out again at the mapping; each edit control keeps its
    // caret in view.
    static void SetScale(ModelWindow& dialog, const DialogMapping& mapping);

    // The dialog window's class procedure: the program's dialog procedure
    // first, then the default dialog processing when it answers 0. The
    // default processing of WM_SETFOCUS hands the focus on to the first tab
    // stop, unless the dialog is ending.
    static platform::MessageResult Procedure(platform::WindowHandle dialog, unsigned message,
                                             platform::WordParam word, platform::LongParam value);

    // Takes the keyboard messages addressed to the dialog or its controls;
    // false for every other message, which the caller then dispatches.
    static bool HandleKeyboard(platform::WindowHandle dialog, const platform::Message& message);

private:
    static platform::WindowHandle NextTabItem(ModelWindow& dialog, platform::WindowHandle from,
                                              bool backward);
    static platform::WindowHandle NextGroupItem(ModelWindow& dialog, platform::WindowHandle from,
                                                bool backward);
    static void SelectAndFocus(platform::WindowHandle control);
    static void MoveFocusTo(ModelWindow& dialog, platform::WindowHandle control);
    static void UpdateDefaultButton(ModelWindow& dialog, platform::WindowHandle control);
    static bool HandleMnemonic(ModelWindow& dialog, platform::WindowHandle from,
                               unsigned character);
    static void PressEnter(ModelWindow& dialog);
    static void SendCommand(ModelWindow& dialog, int id, platform::WindowHandle control);
};

}  // namespace model
