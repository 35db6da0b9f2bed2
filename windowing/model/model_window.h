#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "button_model.h"
#include "combo_box_model.h"
#include "edit_control_model.h"
#include "message_box_model.h"
#include "model.h"
#include "platform.h"

namespace model {

// Everything the model knows about one window. Windows are never freed while
// the model runs: a destroyed window is only marked, so code that still holds
// a reference after a message that destroyed it stays safe.
struct ModelWindow {
    WindowHandle handle = nullptr;
    WindowKind kind = WindowKind::TopLevel;
    std::string className;
    platform::WindowProcedure procedure = nullptr;
    void* object = nullptr;
    WindowHandle parent = nullptr;  // child windows only
    WindowHandle owner = nullptr;   // owned top-level windows, dialogs and boxes
    int id = 0;
    std::uint32_t style = 0;
    bool enabled = true;
    bool visible = false;
    bool destroyed = false;
    bool destroying = false;
    std::string text;
    Rect rect;
    std::vector<WindowHandle> children;
    platform::MenuHandle menu = nullptr;
    MenuNavigation menuNavigation;

    // Dialogs.
    platform::DialogProcedure dialogProcedure = nullptr;
    bool dialogEnded = false;
    int dialogResult = 0;
    int defaultId = 0;  // the template's default push button; IDOK when it has none
    // How the dialog's units map to cells.
    DialogMapping mapping;

    // A dialog made from a template and its controls: where the template
    // places it, in dialog units, relative to the owner's client area (the
    // dialog) or the dialog's (a control).
    bool fromTemplate = false;
    Rect templateRect;

    EditControlModel edit;
    ButtonModel button;
    ComboBoxModel combo;
    MessageBoxModel box;

    bool IsChild() const { return (style & platform::WS_CHILD) != 0 && parent != nullptr; }
    // The top-left cell of the area that holds the children.
    int ClientColumn() const;
    int ClientRow() const;
    bool Contains(int column, int row) const;
};

}  // namespace model
