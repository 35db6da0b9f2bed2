/*
 * Handles messages for buttons, check boxes, group boxes and static texts. Mouse and Space input
 * both work in two steps: the press sets button.pressed, and the release clicks only if that flag
 * is still set. Click then updates a check box and tells the parent. Handlers run by a focus
 * change or a notification may destroy the window, so state is settled before such calls or the
 * window is looked up again after them.
 */
#include "button_model.h"

#include "model_state.h"

namespace model {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

void ButtonModel::Click(ModelWindow& window) {
    if (!window.enabled) {
        return;
    }
    if (window.kind == WindowKind::CheckBox) {
        window.button.check = window.button.check != 0 ? 0 : 1;
    }
    // Sent last, so that a parent asking for BM_GETCHECK in its handler already sees the toggled
    // state.
    NotifyParent(window, platform::BN_CLICKED);
}

MessageResult ButtonModel::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                     LongParam value) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    if (window->kind == WindowKind::GroupBox) {
        if (message == platform::WM_GETDLGCODE) {
            return platform::DLGC_STATIC;
        }
        return platform::DefaultWindowProcedure(handle, message, word, value);
    }
    const bool pushButton = window->kind == WindowKind::Button;
    switch (message) {
        case platform::BM_GETCHECK:
            return pushButton ? 0 : window->button.check;
        case platform::BM_SETCHECK:
            if (!pushButton) {
                // Any nonzero word is stored as 1, so BM_GETCHECK answers only 0 or 1.
                window->button.check = word != 0 ? 1 : 0;
            }
            return 0;
        case platform::WM_GETDLGCODE:
            if (!pushButton) {
                return platform::DLGC_BUTTON;
            }
            // The button type sits in the low four bits of the style; the other bits are masked
            // off before the comparison.
            return platform::DLGC_BUTTON | ((window->style & 0x0F) == platform::BS_DEFPUSHBUTTON
                                                ? platform::DLGC_DEFPUSHBUTTON
                                                : platform::DLGC_UNDEFPUSHBUTTON);
        case platform::WM_LBUTTONDOWN:
            platform::SetFocus(handle);
            // SetFocus can run handlers that destroy this button, so the earlier pointer is not
            // used again.
            if (ModelWindow* still = Find(handle)) {
                still->button.pressed = true;
            }
            return 0;
        case platform::WM_LBUTTONUP:
            if (window->button.pressed) {
                // The flag is cleared before Click, because the parent's handler may remove the
                // window that holds it.
                window->button.pressed = false;
                Click(*window);
            }
            return 0;
        // Space pushes the button down; its release clicks it.
        case platform::WM_KEYDOWN:
            if (word == platform::VK_SPACE) {
                window->button.pressed = true;
            }
            return 0;
        case platform::WM_KEYUP:
            if (word == platform::VK_SPACE && window->button.pressed) {
                window->button.pressed = false;
                Click(*window);
            }
            return 0;
        case platform::WM_KILLFOCUS:
            // Losing the focus abandons a press: Space down, a focus change and then Space up do
            // not click.
            window->button.pressed = false;
            return 0;
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

MessageResult ButtonModel::StaticProcedure(WindowHandle handle, unsigned message, WordParam word,
                                           LongParam value) {
    if (message == platform::WM_GETDLGCODE) {
        return platform::DLGC_STATIC;
    }
    return platform::DefaultWindowProcedure(handle, message, word, value);
}

}  // namespace model
