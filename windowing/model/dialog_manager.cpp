#include "dialog_manager.h"

#include <algorithm>

#include "button_model.h"
#include "menu_model.h"
#include "message_pump.h"
#include "model_state.h"

namespace model {

using platform::LongParam;
using platform::Message;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

namespace {

// Dialog units to cells: positions round down, sizes to the nearest cell.
int Size(int units, int perCell) {
    return std::max(1, (units + perCell / 2) / perCell);
}

bool CanTakeFocus(const ModelWindow& control) {
    return control.visible && control.enabled && control.kind != WindowKind::Static &&
           control.kind != WindowKind::GroupBox;
}

bool IsTabStop(const ModelWindow& control) {
    return (control.style & platform::WS_TABSTOP) != 0 && CanTakeFocus(control);
}

// The index of the dialog's control that holds the window, or -1.
int IndexOfControl(const ModelWindow& dialog, WindowHandle window) {
    for (std::size_t i = 0; i < dialog.children.size(); ++i) {
        if (State().IsInside(window, dialog.children[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

WindowHandle DialogManager::NextTabStop(ModelWindow& dialog, int from, bool backward) {
    const int count = static_cast<int>(dialog.children.size());
    for (int step = 1; step <= count; ++step) {
        int index = backward ? from - step : from + step;
        if (from < 0 && backward) {
            index = count - step;
        } else if (from < 0) {
            index = step - 1;
        }
        index = ((index % count) + count) % count;
        ModelWindow* control = Find(dialog.children[static_cast<std::size_t>(index)]);
        if (control != nullptr && IsTabStop(*control)) {
            return control->handle;
        }
    }
    return nullptr;
}

void DialogManager::FocusControl(WindowHandle control) {
    platform::SetFocus(control);
    ModelWindow* window = Find(control);
    if (window != nullptr && window->kind == WindowKind::Edit && State().focus == control) {
        platform::SendWindowMessage(control, platform::EM_SETSEL, 0,
                                    platform::MakeSelection(0, 0xFFFFu));
    }
}

void DialogManager::MoveFocus(ModelWindow& dialog, bool backward) {
    const WindowHandle next = NextTabStop(dialog, IndexOfControl(dialog, State().focus), backward);
    if (next != nullptr) {
        FocusControl(next);
    }
}

void DialogManager::SendCommand(ModelWindow& dialog, int id, WindowHandle control) {
    platform::SendWindowMessage(
        dialog.handle, platform::WM_COMMAND,
        platform::MakeCommandWord(static_cast<unsigned>(id), platform::BN_CLICKED),
        reinterpret_cast<LongParam>(control));
}

void DialogManager::HandleMnemonic(ModelWindow& dialog, unsigned letter) {
    for (std::size_t i = 0; i < dialog.children.size(); ++i) {
        ModelWindow* control = Find(dialog.children[i]);
        if (control == nullptr || !control->visible || MnemonicOf(control->text) != letter) {
            continue;
        }
        switch (control->kind) {
            case WindowKind::Static:
            case WindowKind::GroupBox:
                if (const WindowHandle next = NextTabStop(dialog, static_cast<int>(i), false)) {
                    FocusControl(next);
                }
                return;
            case WindowKind::CheckBox:
            case WindowKind::Button: {
                if (!control->enabled) {
                    return;
                }
                const WindowHandle handle = control->handle;
                if (control->kind == WindowKind::CheckBox) {
                    platform::SetFocus(handle);
                }
                if (ModelWindow* still = Find(handle)) {
                    ButtonModel::Click(*still);
                }
                return;
            }
            default:
                if (CanTakeFocus(*control)) {
                    FocusControl(control->handle);
                }
                return;
        }
    }
}

bool DialogManager::HandleKeyboard(WindowHandle dialogHandle, const Message& message) {
    ModelWindow* dialog = Find(dialogHandle);
    if (dialog == nullptr || !State().IsInside(message.window, dialogHandle)) {
        return false;
    }
    const unsigned kind = message.message;
    if (kind != platform::WM_KEYDOWN && kind != platform::WM_SYSKEYDOWN &&
        kind != platform::WM_CHAR && kind != platform::WM_SYSCHAR) {
        return false;
    }
    const WindowHandle focus =
        State().IsInside(State().focus, dialogHandle) ? State().focus : nullptr;
    const auto dispatch = [&] {
        platform::TranslateKeyMessage(message);
        platform::DispatchToWindow(message);
    };
    if (kind == platform::WM_CHAR || kind == platform::WM_SYSCHAR) {
        dispatch();
        return true;
    }
    const unsigned key = static_cast<unsigned>(message.word);
    if (kind == platform::WM_SYSKEYDOWN) {
        if (key >= 'A' && key <= 'Z') {
            HandleMnemonic(*dialog, key);
        } else {
            dispatch();
        }
        return true;
    }
    const MessageResult code =
        focus != nullptr ? platform::SendWindowMessage(focus, platform::WM_GETDLGCODE, message.word,
                                                       reinterpret_cast<LongParam>(&message))
                         : 0;
    if ((code & platform::DLGC_WANTALLKEYS) != 0) {
        dispatch();
        return true;
    }
    switch (key) {
        case platform::VK_TAB:
            if ((code & platform::DLGC_WANTTAB) != 0) {
                dispatch();
            } else {
                MoveFocus(*dialog, State().shiftDown);
            }
            return true;
        case platform::VK_RETURN: {
            ModelWindow* focused = Find(focus);
            if (focused != nullptr && focused->kind == WindowKind::Button) {
                SendCommand(*dialog, focused->id, focused->handle);
            } else {
                SendCommand(*dialog, platform::IDOK,
                            platform::GetDialogItem(dialogHandle, platform::IDOK));
            }
            return true;
        }
        case platform::VK_ESCAPE:
            SendCommand(*dialog, platform::IDCANCEL,
                        platform::GetDialogItem(dialogHandle, platform::IDCANCEL));
            return true;
        default:
            dispatch();
            return true;
    }
}

MessageResult DialogManager::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                       LongParam value) {
    ModelWindow* dialog = Find(handle);
    if (dialog == nullptr) {
        return 0;
    }
    if (dialog->dialogProcedure != nullptr) {
        const MessageResult answer = dialog->dialogProcedure(handle, message, word, value);
        if (answer != 0) {
            return answer;
        }
    }
    switch (message) {
        case platform::WM_SYSCOMMAND:
            if ((word & 0xFFF0u) == platform::SC_CLOSE) {
                platform::SendWindowMessage(handle, platform::WM_CLOSE);
            }
            return 0;
        case platform::WM_SETTEXT:
        case platform::WM_GETTEXT:
        case platform::WM_GETTEXTLENGTH:
            return platform::DefaultWindowProcedure(handle, message, word, value);
        default:
            return 0;
    }
}

bool DialogManager::End(WindowHandle handle, int result) {
    ModelWindow* dialog = Find(handle);
    if (dialog == nullptr || dialog->kind != WindowKind::Dialog) {
        return false;
    }
    dialog->dialogEnded = true;
    dialog->dialogResult = result;
    return true;
}

int DialogManager::Run(const char* templateName, WindowHandle owner,
                       platform::DialogProcedure procedure, LongParam initialValue) {
    ModelState& state = State();
    const DialogTemplate* found =
        state.resources.FindDialog(templateName != nullptr ? templateName : "");
    ModelWindow* ownerWindow = Find(owner);
    if (found == nullptr || state.failDialogCreation ||
        (owner != nullptr && ownerWindow == nullptr)) {
        state.dialogResults.push_back(-1);
        return -1;
    }
    const DialogTemplate dialogTemplate = *found;

    ModelWindow& dialog = state.Create();
    const WindowHandle handle = dialog.handle;
    dialog.kind = WindowKind::Dialog;
    dialog.className = "#32770";
    dialog.procedure = &DialogManager::Procedure;
    dialog.dialogProcedure = procedure;
    dialog.owner = owner;
    dialog.style = dialogTemplate.style;
    dialog.text = dialogTemplate.caption;
    dialog.visible = true;
    const int originColumn = ownerWindow != nullptr ? ownerWindow->ClientColumn() : 0;
    const int originRow = ownerWindow != nullptr ? ownerWindow->ClientRow() : 0;
    dialog.rect = {originColumn + dialogTemplate.x / 4, originRow + dialogTemplate.y / 8,
                   Size(dialogTemplate.width, 4) + 2, Size(dialogTemplate.height, 8) + 2};
    state.topLevels.push_back(handle);

    for (const ControlTemplate& item : dialogTemplate.controls) {
        ModelWindow& control = state.Create();
        control.className = item.className;
        control.kind = KindOfClass(item.className, item.style);
        control.procedure = state.classes[item.className];
        control.parent = handle;
        control.id = item.id;
        control.style = item.style | platform::WS_CHILD;
        control.text = item.text;
        control.visible = (item.style & platform::WS_VISIBLE) != 0;
        control.enabled = (item.style & platform::WS_DISABLED) == 0;
        control.rect = {dialog.ClientColumn() + item.x / 4, dialog.ClientRow() + item.y / 8,
                        Size(item.width, 4),
                        control.kind == WindowKind::ComboBox ? 1 : Size(item.height, 8)};
        dialog.children.push_back(control.handle);
    }

    const WindowHandle focusBefore = state.focus != nullptr ? state.focus : owner;
    const bool disabledOwner = ownerWindow != nullptr && ownerWindow->enabled;
    if (disabledOwner) {
        platform::EnableWindow(owner, false);
    }
    const WindowHandle first = NextTabStop(dialog, -1, false);
    const MessageResult init = platform::SendWindowMessage(
        handle, platform::WM_INITDIALOG, reinterpret_cast<WordParam>(first), initialValue);
    if (ModelWindow* still = Find(handle); init != 0 && still != nullptr) {
        if (const WindowHandle tabStop = NextTabStop(*still, -1, false)) {
            FocusControl(tabStop);
        }
    }

    int result = -1;
    const bool ended = MessagePump::RunModal(
        handle, [handle] { return Find(handle)->dialogEnded; },
        [handle](const Message& message) { return HandleKeyboard(handle, message); });
    if (ended) {
        result = Find(handle)->dialogResult;
    }

    platform::DestroyWindow(handle);
    if (disabledOwner) {
        platform::EnableWindow(owner, true);
    }
    if (Find(focusBefore) != nullptr) {
        platform::SetFocus(focusBefore);
    }
    State().dialogResults.push_back(result);
    return result;
}

}  // namespace model
