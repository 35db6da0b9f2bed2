/*
 * Runs a dialog from its template and turns its commands into a result. RunModal passes the object
 * itself as the creation value, DialogProcedure gets it back with WM_INITDIALOG, binds it to the
 * new window and calls SetUp, and HandleMessage then deals with OK, cancel and the refused-field
 * message. The focusCheckArmed switch is shared with the fields and is set again both after an
 * error is shown and when the modal run ends.
 */
#include "dialog_window.h"

#include "deferred_field_error.h"

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

bool focusCheckArmed = true;

DialogWindow::DialogWindow(WindowObject* parent, const char* templateName)
    : WindowObject(parent), templateName_(templateName) {}

int DialogWindow::RunModal() {
    if (status != WindowStatus::Usable) {
        return status;
    }
    modal_ = true;
    const WindowHandle owner = Parent() != nullptr ? Parent()->Handle() : nullptr;
    const int result = platform::RunDialogFromTemplate(templateName_.c_str(), owner,
                                                       &DialogWindow::DialogProcedure,
                                                       reinterpret_cast<LongParam>(this));
    modal_ = false;
    // A DeferredFieldError still queued when the dialog ended is never
    // handled; without this, no field would check on focus loss again.
    focusCheckArmed = true;
    if (result == -1) {
        status = WindowStatus::PlatformFailure;
    }
    return result;
}

void DialogWindow::EndWith(int result) {
    platform::EndDialog(Handle(), result);
}

void DialogWindow::HandleOk() {
    // The children are asked before any data moves, so a refused close leaves the dialog open and
    // starts no exchange.
    if (!ReadyToClose()) {
        return;
    }
    ExchangeData(ExchangeDirection::ControlToBuffer);
    EndWith(1);
}

void DialogWindow::HandleCancel() {
    EndWith(2);
}

void DialogWindow::ExchangeData(ExchangeDirection /*direction*/) {}

void DialogWindow::SetUp() {
    if (BindChildrenToDialogItems()) {
        ExchangeData(ExchangeDirection::BufferToControl);
    } else {
        status = WindowStatus::BindFailure;
    }
}

MessageResult DialogWindow::HandleMessage(unsigned message, WordParam word, LongParam value) {
    switch (message) {
        case platform::WM_COMMAND:
            if (platform::CommandId(word) == 1) {
                HandleOk();
                return 0;
            }
            if (platform::CommandId(word) == 2) {
                HandleCancel();
                return 0;
            }
            break;
        case platform::WM_CLOSE:
            HandleCancel();
            return 0;
        case DeferredFieldError:
            HandleDeferredFieldError(reinterpret_cast<WindowHandle>(word));
            return 0;
    }
    return WindowObject::HandleMessage(message, word, value);
}

void DialogWindow::HandleDeferredFieldError(WindowHandle field) {
    // The focus moves back while focusCheckArmed is still false: the field that loses it here must
    // not check its own text and post a second error. Setting the switch before this call would
    // allow that.
    platform::SetFocus(field);
    if (WindowObject* object = FromHandle(field)) {
        object->ShowDeferredError();
    }
    focusCheckArmed = true;
}

MessageResult DialogWindow::DialogProcedure(WindowHandle dialog, unsigned message,
                                            WordParam /*word*/, LongParam value) {
    // Only WM_INITDIALOG carries the object pointer in value, so the cast below is valid for no
    // other message.
    if (message != platform::WM_INITDIALOG) {
        return 0;
    }
    auto* object = reinterpret_cast<DialogWindow*>(value);
    object->Bind(dialog);
    object->SetUp();
    // As in Win32, a nonzero answer leaves the initial focus to the dialog's default choice.
    return 1;
}
