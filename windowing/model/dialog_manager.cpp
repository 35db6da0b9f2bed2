/*
 * Builds modal dialogs from templates, runs them, lays them out in character cells and moves the
 * keyboard focus among their controls. Run creates the windows, sends WM_INITDIALOG and stays in
 * the message pump until End marks the dialog as ended; only then does Run destroy it.
 * HandleKeyboard turns keys into focus moves or WM_COMMAND messages, and Procedure passes messages
 * to the program's dialog procedure. The state they share lives in the dialog's ModelWindow: the
 * child order, defaultId, mapping, dialogEnded and dialogResult. Sending a message or moving the
 * focus can run program code, so several steps look a window up again by its handle afterwards.
 */
#include "dialog_manager.h"

#include <algorithm>

#include "button_model.h"
#include "edit_control_model.h"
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

// Dialog units to cells at columnsPer32Units / 32 columns per unit across
// and eight units per row down: positions round down, sizes to the nearest
// cell. Across, a right edge is a position rounded to the nearest cell, so
// that a control that ends inside a group box's frame in the template ends
// inside it at every scale. One more column stands at each of the dialog's
// extra columns' positions: everything from that unit rightwards lies one
// column further right, so what the template nests or orders stays so.
int Added(int units, const std::vector<int>& extraColumnsAt) {
    // A position counts as soon as it is reached: with extra columns at 10 and 40, unit 39 gets 1
    // and unit 40 gets 2.
    return static_cast<int>(std::count_if(extraColumnsAt.begin(), extraColumnsAt.end(),
                                          [units](int at) { return at <= units; }));
}

int Column(int units, int columnsPer32Units, const std::vector<int>& extraColumnsAt = {}) {
    // At 8 columns per 32 units, unit 20 gives 160 / 32 = 5; an extra column at unit 12 makes it
    // 6.
    return units * columnsPer32Units / 32 + Added(units, extraColumnsAt);
}

int Width(int x, int width, int columnsPer32Units, const std::vector<int>& extraColumnsAt = {}) {
    // The right edge is rounded, not the width. At scale 8, x 10 and width 33 give (43 * 8 + 16) /
    // 32 = 11 for the right edge and 2 for the left, so 9 columns, where 33 units rounded alone
    // would give 8. An extra column at unit 20 falls between the edges and widens the control to
    // 10.
    const int right =
        ((x + width) * columnsPer32Units + 16) / 32 + Added(x + width, extraColumnsAt);
    // Even a control narrower than a cell keeps one column.
    return std::max(1, right - Column(x, columnsPer32Units, extraColumnsAt));
}

int Row(int units) {
    return units / 8;
}

int Height(int units) {
    // Adding 4 rounds to the nearest row: 11 units give 1 row, 12 give 2, and 0 still gives 1.
    return std::max(1, (units + 4) / 8);
}

bool Usable(const ModelWindow& control) {
    // Looks at the control's own flags only, not at those of the dialog around it. Both the focus
    // searches and the mnemonic search skip a control that fails this.
    return control.visible && control.enabled && !control.destroying;
}

MessageResult DialogCode(WindowHandle control, const Message* message = nullptr) {
    // The key message goes along when there is one, so that a control can answer for that
    // particular key; without one both parameters are 0.
    return platform::SendWindowMessage(control, platform::WM_GETDLGCODE,
                                       message != nullptr ? message->word : 0,
                                       reinterpret_cast<LongParam>(message));
}

// The index of the dialog's control that holds the window, or -1.
int IndexOfControl(const ModelWindow& dialog, WindowHandle window) {
    for (std::size_t i = 0; i < dialog.children.size(); ++i) {
        // A window nested inside a control counts as that control, so a search can start from it.
        if (State().IsInside(window, dialog.children[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

ModelWindow* ChildAt(const ModelWindow& dialog, int index) {
    // The index must already lie within the children; callers wrap it first. The answer is null
    // when the child's handle no longer finds a window.
    return Find(dialog.children[static_cast<std::size_t>(index)]);
}

// The messages a dialog processes itself when its procedure leaves them
// (see DialogManager::Procedure).
bool ProcessedByDialog(unsigned message) {
    // These are the messages that Procedure's own switch handles. A case added there but not here
    // would not be reached, because Procedure returns early for everything else.
    switch (message) {
        case platform::WM_SYSCOMMAND:
        case platform::WM_SETFOCUS:
        case platform::WM_SETTEXT:
        case platform::WM_GETTEXT:
        case platform::WM_GETTEXTLENGTH:
            return true;
        default:
            return false;
    }
}

bool IsPushButton(const ModelWindow& control) {
    return control.kind == WindowKind::Button;
}

void SetDefaultLook(ModelWindow& button, bool isDefault) {
    // The low four bits hold the button's type and are replaced as a whole; the other style bits
    // stay. Calling this on a check box would turn it into a push button.
    button.style = (button.style & ~0x0Fu) |
                   (isDefault ? platform::BS_DEFPUSHBUTTON : platform::BS_PUSHBUTTON);
}

}  // namespace

std::vector<Rect> DialogManager::LayoutAt(const ModelWindow& dialog, const DialogMapping& mapping) {
    std::vector<Rect> layout;
    const ModelWindow* owner = Find(dialog.owner);
    // A template's position counts from the owner's client area, or from the screen's origin
    // without an owner.
    const int originColumn = owner != nullptr ? owner->ClientColumn() : 0;
    const int originRow = owner != nullptr ? owner->ClientRow() : 0;
    const Rect& units = dialog.templateRect;
    const int scale = mapping.columnsPer32Units;
    const std::vector<int>& extra = mapping.extraColumnsAt;
    // The frame and the caption row lie around the client area.
    const Rect frame =
        dialog.fromTemplate
            ? Rect{originColumn + Column(units.x, scale) - mapping.leftBy, originRow + Row(units.y),
                   Width(units.x, units.width, scale) + Added(units.width, extra) + 2,
                   Height(units.height) + 2}
            : dialog.rect;
    // The frame comes first and then exactly one entry for each child, even one that can't be
    // found, so that layout[i + 1] belongs to children[i]. SetScale and Run index the result that
    // way.
    layout.push_back(frame);
    for (WindowHandle child : dialog.children) {
        const ModelWindow* control = Find(child);
        if (control == nullptr || !control->fromTemplate) {
            layout.push_back(control != nullptr ? control->rect : Rect{});
            continue;
        }
        const Rect& item = control->templateRect;
        // A combo box is its one row; its list drops down below it.
        layout.push_back({frame.x + 1 + Column(item.x, scale, extra), frame.y + 1 + Row(item.y),
                          Width(item.x, item.width, scale, extra),
                          control->kind == WindowKind::ComboBox ? 1 : Height(item.height)});
    }
    return layout;
}

void DialogManager::SetScale(ModelWindow& dialog, const DialogMapping& mapping) {
    // A dialog with no template units can't be laid out again, and a scale of 0 or less is
    // ignored. An unchanged mapping leaves the rects and carets alone.
    if (!dialog.fromTemplate || mapping.columnsPer32Units <= 0 || mapping == dialog.mapping) {
        return;
    }
    const std::vector<Rect> layout = LayoutAt(dialog, mapping);
    dialog.mapping = mapping;
    dialog.rect = layout[0];
    for (std::size_t i = 0; i < dialog.children.size(); ++i) {
        if (ModelWindow* control = Find(dialog.children[i])) {
            control->rect = layout[i + 1];
            if (control->kind == WindowKind::Edit) {
                // This comes after the new rect is set, because the width that the caret has to
                // fit in may have changed.
                EditControlModel::KeepCaretInView(*control);
            }
        }
    }
}

WindowHandle DialogManager::NextTabItem(ModelWindow& dialog, WindowHandle from, bool backward) {
    const int count = static_cast<int>(dialog.children.size());
    const int origin = IndexOfControl(dialog, from);
    // The last step comes back to the origin itself, so a dialog with a single usable tab stop
    // answers that one. With no children the loop does not run, and the division by count is not
    // reached.
    for (int step = 1; step <= count; ++step) {
        int index = 0;
        if (origin < 0) {
            // When the start is in none of the controls, the search covers the whole order, from
            // the first control forward or from the last one backward.
            index = backward ? count - step : step - 1;
        } else {
            // Adding count before the second remainder keeps the index from being negative: of 5
            // controls, 3 steps back from 1 is -2, which becomes 3.
            index = ((backward ? origin - step : origin + step) % count + count) % count;
        }
        ModelWindow* control = ChildAt(dialog, index);
        if (control != nullptr && (control->style & platform::WS_TABSTOP) != 0 &&
            Usable(*control)) {
            return control->handle;
        }
    }
    return nullptr;
}

WindowHandle DialogManager::NextGroupItem(ModelWindow& dialog, WindowHandle from, bool backward) {
    const int count = static_cast<int>(dialog.children.size());
    const int origin = IndexOfControl(dialog, from);
    if (origin < 0) {
        return nullptr;
    }
    const auto startsGroup = [&](int index) {
        const ModelWindow* control = ChildAt(dialog, (index % count + count) % count);
        return control != nullptr && (control->style & platform::WS_GROUP) != 0;
    };
    // The group runs from the last WS_GROUP control at or before the origin
    // up to the next WS_GROUP control, in the template's order taken round:
    // the controls before the first WS_GROUP control belong to the last
    // group.
    int first = origin;
    // first may go below 0, and startsGroup wraps it. With 5 controls, WS_GROUP on 2 and 4 and the
    // origin at 1, first stops at -1, which is control 4. With no WS_GROUP control at all, the
    // bound stops it after one round and the whole dialog is one group.
    while (!startsGroup(first) && first > origin - count + 1) {
        --first;
    }
    int size = 1;
    // Continuing the example, the next group starts at control 2, so size is 3: controls 4, 0 and
    // 1.
    while (size < count && !startsGroup(first + size)) {
        ++size;
    }
    const int position = origin - first;
    // The origin is left out, so a group with no other usable control answers null. In the example
    // the origin's position is 2, and one step forward wraps to offset 0, control 4.
    for (int step = 1; step < size; ++step) {
        const int offset = ((position + (backward ? -step : step)) % size + size) % size;
        ModelWindow* control = ChildAt(dialog, ((first + offset) % count + count) % count);
        if (control != nullptr && Usable(*control)) {
            return control->handle;
        }
    }
    return nullptr;
}

void DialogManager::SelectAndFocus(WindowHandle control) {
    if ((DialogCode(control) & platform::DLGC_HASSETSEL) != 0) {
        platform::SendWindowMessage(control, platform::EM_SETSEL, 0,
                                    platform::MakeSelection(0, 0xFFFFu));
    }
    platform::SetFocus(control);
}

void DialogManager::MoveFocusTo(ModelWindow& dialog, WindowHandle control) {
    // The handle is kept because the focus change sends messages, and their handlers may destroy
    // the dialog.
    const WindowHandle dialogHandle = dialog.handle;
    SelectAndFocus(control);
    if (ModelWindow* still = Find(dialogHandle)) {
        UpdateDefaultButton(*still, control);
    }
}

void DialogManager::UpdateDefaultButton(ModelWindow& dialog, WindowHandle control) {
    // First taken to be the newly focused control itself; it stays chosen only when its code says
    // that it is a push button, default or not.
    ModelWindow* chosen = Find(control);
    const MessageResult code = chosen != nullptr ? DialogCode(control) : 0;
    if (chosen != nullptr &&
        (code & (platform::DLGC_UNDEFPUSHBUTTON | platform::DLGC_DEFPUSHBUTTON)) == 0) {
        // Off the push buttons (a check box too), the dialog's default button
        // looks default again.
        chosen = Find(platform::GetDialogItem(dialog.handle, dialog.defaultId));
    }
    // One pass both sets and clears, so no two push buttons look default. Only the look changes;
    // defaultId stays, which is how the look can return to the template's button later. If no
    // control has that id, no button looks default.
    for (WindowHandle child : dialog.children) {
        ModelWindow* button = Find(child);
        if (button != nullptr && IsPushButton(*button)) {
            SetDefaultLook(*button, button == chosen);
        }
    }
}

void DialogManager::SendCommand(ModelWindow& dialog, int id, WindowHandle control) {
    // The dialog gets the same message that a click on the control would cause. control is null
    // when no control has the id.
    platform::SendWindowMessage(
        dialog.handle, platform::WM_COMMAND,
        platform::MakeCommandWord(static_cast<unsigned>(id), platform::BN_CLICKED),
        reinterpret_cast<LongParam>(control));
}

bool DialogManager::HandleMnemonic(ModelWindow& dialog, WindowHandle from, unsigned character) {
    const int count = static_cast<int>(dialog.children.size());
    // Unlike the tab search, this one tries the origin itself first. A focus that is in no control
    // starts it at control 0.
    const int origin = std::max(0, IndexOfControl(dialog, from));
    // The mask keeps the value within what toupper accepts. Folding to upper case lets either case
    // of a letter match.
    const unsigned letter = static_cast<unsigned>(std::toupper(static_cast<int>(character & 0xFF)));
    for (int step = 0; step < count; ++step) {
        ModelWindow* control = ChildAt(dialog, (origin + step) % count);
        if (control == nullptr || !Usable(*control) || MnemonicOf(control->text) != letter) {
            continue;
        }
        const WindowHandle handle = control->handle;
        const MessageResult code = DialogCode(handle);
        if ((code & platform::DLGC_STATIC) != 0) {
            // A label or group box takes the focus and hands it to the next
            // tab stop.
            MoveFocusTo(dialog, handle);
            if (ModelWindow* still = Find(dialog.handle)) {
                if (const WindowHandle next = NextTabItem(*still, handle, false)) {
                    MoveFocusTo(*still, next);
                }
            }
            return true;
        }
        // A match that is neither label nor button, such as an edit control whose text contains
        // the mnemonic, is passed over and the search goes on.
        if ((code & platform::DLGC_BUTTON) != 0) {
            platform::SetFocus(handle);
            // The button is looked up again because losing or taking the focus may have run code
            // that destroyed it; then there is no click, but the character still counts as used.
            if (ModelWindow* still = Find(handle)) {
                ButtonModel::Click(*still);
            }
            return true;
        }
    }
    return false;
}

void DialogManager::PressEnter(ModelWindow& dialog) {
    const WindowHandle focus = State().focus;
    // The focused button wins over defaultId. After Tab to a Cancel button, UpdateDefaultButton
    // has given it the default look, so Enter sends that button's id and not IDOK.
    if (focus != nullptr && focus != dialog.handle && State().IsInside(focus, dialog.handle) &&
        (DialogCode(focus) & platform::DLGC_DEFPUSHBUTTON) != 0) {
        SendCommand(dialog, platform::GetDlgCtrlID(focus), focus);
        return;
    }
    // The default id is sent even when no control has it, but not while its
    // button is disabled.
    const int id = dialog.defaultId;
    const WindowHandle button = platform::GetDialogItem(dialog.handle, id);
    if (button == nullptr || platform::IsWindowEnabled(button)) {
        SendCommand(dialog, id, button);
    }
}

bool DialogManager::HandleKeyboard(WindowHandle dialogHandle, const Message& message) {
    ModelWindow* dialog = Find(dialogHandle);
    // A message for a window outside this dialog is left to the caller.
    if (dialog == nullptr || !State().IsInside(message.window, dialogHandle)) {
        return false;
    }
    switch (message.message) {
        case platform::WM_KEYDOWN: {
            const MessageResult code = DialogCode(message.window, &message);
            // Leaving the switch leads to the translation and dispatch at the end, so the control
            // receives the key as an ordinary message.
            if ((code & platform::DLGC_WANTALLKEYS) != 0) {
                break;
            }
            switch (message.word) {
                case platform::VK_TAB:
                    if ((code & platform::DLGC_WANTTAB) == 0) {
                        // The search starts from the current focus, not from the window the
                        // message was addressed to. The key counts as used even when there is
                        // nowhere to go.
                        if (const WindowHandle next =
                                NextTabItem(*dialog, State().focus, State().shiftDown)) {
                            MoveFocusTo(*dialog, next);
                        }
                        return true;
                    }
                    break;
                case platform::VK_LEFT:
                case platform::VK_RIGHT:
                case platform::VK_UP:
                case platform::VK_DOWN:
                    // An arrow that the control wants goes on to it; otherwise it is used up here,
                    // even when the group has no other usable control.
                    if ((code & platform::DLGC_WANTARROWS) == 0) {
                        const bool backward =
                            message.word == platform::VK_LEFT || message.word == platform::VK_UP;
                        if (const WindowHandle next =
                                NextGroupItem(*dialog, message.window, backward)) {
                            MoveFocusTo(*dialog, next);
                        }
                        return true;
                    }
                    break;
                case platform::VK_ESCAPE:
                    // Sent even when no control has the id IDCANCEL, and without asking whether
                    // that button is enabled, unlike the default button on Enter.
                    SendCommand(*dialog, platform::IDCANCEL,
                                platform::GetDialogItem(dialogHandle, platform::IDCANCEL));
                    return true;
                case platform::VK_RETURN:
                    PressEnter(*dialog);
                    return true;
                default:
                    break;
            }
            break;
        }
        case platform::WM_CHAR: {
            const MessageResult code = DialogCode(message.window, &message);
            // A control that takes characters gets them as text; without this test, typing a
            // letter in an edit control could click a button with that mnemonic.
            if ((code & (platform::DLGC_WANTCHARS | platform::DLGC_WANTALLKEYS)) != 0 ||
                (message.word == '\t' && (code & platform::DLGC_WANTTAB) != 0)) {
                break;
            }
            if (HandleMnemonic(*dialog, message.window, static_cast<unsigned>(message.word))) {
                return true;
            }
            break;
        }
        case platform::WM_SYSCHAR:
            // Here the focus is not asked for its code, so Alt with a letter reaches a button even
            // from a control that takes characters.
            if (HandleMnemonic(*dialog, message.window, static_cast<unsigned>(message.word))) {
                return true;
            }
            break;
        default:
            return false;
    }
    // Keys that were used up above have returned already and are neither translated nor
    // dispatched; what arrives here is left to the control's own procedure.
    platform::TranslateKeyMessage(message);
    platform::DispatchToWindow(message);
    return true;
}

MessageResult DialogManager::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                       LongParam value) {
    ModelWindow* dialog = Find(handle);
    if (dialog == nullptr) {
        return 0;
    }
    const platform::DialogProcedure procedure = dialog->dialogProcedure;
    if (!ProcessedByDialog(message)) {
        // The dialog procedure's answer is the answer (for a notification,
        // most often), with nothing to do after it.
        return procedure != nullptr ? procedure(handle, message, word, value) : 0;
    }
    if (procedure != nullptr) {
        const MessageResult answer = procedure(handle, message, word, value);
        // For these few messages a nonzero answer means that the program has dealt with the
        // message, and the default processing is skipped.
        if (answer != 0) {
            return answer;
        }
    }
    switch (message) {
        case platform::WM_SYSCOMMAND:
            // The low four bits of a system command are reserved for the system, so they are
            // masked off before comparing: 0xF063 still counts as SC_CLOSE, 0xF060. The close then
            // reaches the dialog procedure as WM_CLOSE.
            if ((word & 0xFFF0u) == platform::SC_CLOSE) {
                platform::SendWindowMessage(handle, platform::WM_CLOSE);
            }
            return 0;
        case platform::WM_SETFOCUS:
            // End gives the focus to the dialog window itself; without this test it would go
            // straight back to a control.
            if (!dialog->dialogEnded) {
                if (const WindowHandle first = NextTabItem(*dialog, nullptr, false)) {
                    SelectAndFocus(first);
                }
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
    // Nothing is changed for a handle that is gone or belongs to another kind of window.
    if (dialog == nullptr || dialog->kind != WindowKind::Dialog) {
        return false;
    }
    // Only marks the dialog; the window stays until Run's loop sees the flag and destroys it. The
    // flag has to be set before the focus moves below, because the WM_SETFOCUS processing reads
    // it. A second call replaces the result.
    dialog->dialogEnded = true;
    dialog->dialogResult = result;
    // All before the call returns, while the dialog still stands: the owner
    // is enabled (whoever disabled it), the focus leaves the controls for the
    // dialog itself, and the owner, activated, takes the focus itself, not
    // the control of its own that had it before the dialog opened (its own
    // procedure may hand it on).
    const WindowHandle owner = dialog->owner;
    if (Find(owner) != nullptr) {
        platform::EnableWindow(owner, true);
    }
    const WindowHandle focus = State().focus;
    if (focus != nullptr && focus != handle && State().IsInside(focus, handle)) {
        platform::SetFocus(handle);
    }
    // Both windows are looked up again, since the focus change may have run code that destroyed
    // either. If another window has become active meanwhile, the focus is left there.
    if (Find(owner) != nullptr && Find(handle) != nullptr && State().Active() == handle) {
        platform::SetFocus(owner);
    }
    return true;
}

int DialogManager::Run(const char* templateName, WindowHandle owner,
                       platform::DialogProcedure procedure, LongParam initialValue) {
    ModelState& state = State();
    const DialogTemplate* found =
        state.resources.FindDialog(templateName != nullptr ? templateName : "");
    ModelWindow* ownerWindow = Find(owner);
    // An owner is optional, but one that is given must exist. The failure is recorded as result -1
    // before any window is made or the owner is disabled.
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
    dialog.fromTemplate = true;
    dialog.templateRect = {dialogTemplate.x, dialogTemplate.y, dialogTemplate.width,
                           dialogTemplate.height};
    dialog.mapping = {initialColumnsPer32Units, {}, 0};
    state.topLevels.push_back(handle);

    // The template's order becomes the order of children, which the tab, group and mnemonic
    // searches all follow.
    for (const ControlTemplate& item : dialogTemplate.controls) {
        ModelWindow& control = state.Create();
        control.className = item.className;
        control.kind = KindOfClass(item.className, item.style);
        control.procedure = state.classes[item.className];
        control.parent = handle;
        control.id = item.id;
        control.style = item.style | platform::WS_CHILD;
        control.text = item.text;
        // Visibility and the enabled state come from the item's style bits here and are kept as
        // separate flags, which Usable reads.
        control.visible = (item.style & platform::WS_VISIBLE) != 0;
        control.enabled = (item.style & platform::WS_DISABLED) == 0;
        control.fromTemplate = true;
        control.templateRect = {item.x, item.y, item.width, item.height};
        dialog.children.push_back(control.handle);
    }
    {
        // Done once the children exist, because the layout has an entry for each of them.
        const std::vector<Rect> layout = LayoutAt(dialog, dialog.mapping);
        dialog.rect = layout[0];
        for (std::size_t i = 0; i < dialog.children.size(); ++i) {
            Find(dialog.children[i])->rect = layout[i + 1];
        }
    }

    // The last default push button of the template is the dialog's default;
    // without one, IDOK is.
    dialog.defaultId = platform::IDOK;
    ModelWindow* defaultButton = nullptr;
    for (WindowHandle child : dialog.children) {
        // When several buttons are marked as default, each later one takes the look from the one
        // before, so the last keeps both the look and defaultId.
        if ((DialogCode(child) & platform::DLGC_DEFPUSHBUTTON) != 0) {
            if (defaultButton != nullptr) {
                SetDefaultLook(*defaultButton, false);
            }
            defaultButton = Find(child);
            dialog.defaultId = defaultButton->id;
        }
    }

    // Noted before the owner is disabled and the dialog takes the focus, since this is the window
    // the focus returns to in the end. The owner stands in when nothing has the focus.
    const WindowHandle focusBefore = state.focus != nullptr ? state.focus : owner;
    // An owner that was already disabled is not disabled again here, nor enabled again by this
    // function afterwards.
    const bool disabledOwner = ownerWindow != nullptr && ownerWindow->enabled;
    if (disabledOwner) {
        platform::EnableWindow(owner, false);
    }
    const WindowHandle first = NextTabItem(dialog, nullptr, false);
    const MessageResult init = platform::SendWindowMessage(
        handle, platform::WM_INITDIALOG, reinterpret_cast<WordParam>(first), initialValue);
    // A nonzero answer asks for the focus to be set here; with 0 the dialog procedure has seen to
    // it. The tab stop is searched for again, because the set-up may have hidden or disabled the
    // one found before.
    if (ModelWindow* still = Find(handle); init != 0 && still != nullptr) {
        if (const WindowHandle tabStop = NextTabItem(*still, nullptr, false)) {
            SelectAndFocus(tabStop);
        }
    }

    int result = -1;
    // The flag tested here is the one that End sets. When the loop stops for another reason, the
    // result stays -1.
    const bool ended =
        MessagePump::RunModal(handle, [](const ModelWindow& modal) { return modal.dialogEnded; });
    if (ended) {
        result = Find(handle)->dialogResult;
    }

    // End has normally enabled the owner already; this covers a loop that stopped without End.
    if (disabledOwner) {
        platform::EnableWindow(owner, true);
    }
    // The focus goes back before the dialog goes, so its last control hears
    // where it went.
    if (state.focus != nullptr && State().IsInside(state.focus, handle)) {
        platform::SetFocus(Find(focusBefore) != nullptr ? focusBefore : nullptr);
    }
    platform::DestroyWindow(handle);
    // If destroying the dialog leaves no window with the focus, the earlier window gets it,
    // provided it still exists.
    if (State().focus == nullptr && Find(focusBefore) != nullptr) {
        platform::SetFocus(focusBefore);
    }
    State().dialogResults.push_back(result);
    return result;
}

}  // namespace model
