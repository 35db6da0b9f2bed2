// The model's own interface of model.h: set-up, records and inspection.

#include <string>
#include <utility>

#include "dialog_manager.h"
#include "menu_model.h"
#include "message_box_model.h"
#include "model.h"
#include "model_state.h"

namespace model {

void Reset() {
    ModelState::Reset();
}

// Clearing the flag lets PumpOne ask for input again after an earlier source ran dry. With a null
// source the flag is set again as soon as a pump finds the queue empty.
void SetInputSource(InputSource* source) {
    State().inputSource = source;
    State().inputRanOut = false;
}

// Resizes the windows that covered the old screen. Going from 80 x 25 to 100 x 40, a top-level
// window at 0, 0 of 80 x 25 becomes 100 x 40, while one of 40 x 25 keeps its rect. The rect is
// written directly, with no message sent to the window.
void SetScreenSize(int columns, int rows) {
    ModelState& state = State();
    // The old size must be saved before the next two lines overwrite it, or no window could be
    // recognised as covering the screen.
    const Rect wholeScreen{0, 0, state.screenColumns, state.screenRows};
    // Zero and negative sizes become one cell, so the screen is never empty.
    state.screenColumns = columns > 0 ? columns : 1;
    state.screenRows = rows > 0 ? rows : 1;
    for (WindowHandle handle : state.topLevels) {
        ModelWindow* window = Find(handle);
        if (window != nullptr && window->kind == WindowKind::TopLevel &&
            window->rect.x == wholeScreen.x && window->rect.y == wholeScreen.y &&
            window->rect.width == wholeScreen.width && window->rect.height == wholeScreen.height) {
            window->rect = {0, 0, state.screenColumns, state.screenRows};
        }
    }
}

Input KeyPress(unsigned key, bool shift, bool alt) {
    Input input;
    input.kind = Input::Kind::Key;
    input.key = key;
    input.shift = shift;
    input.alt = alt;
    return input;
}

Input TypedCharacter(unsigned char character) {
    Input input;
    input.kind = Input::Kind::Character;
    input.character = character;
    return input;
}

Input ClickAt(int x, int y) {
    Input input;
    input.kind = Input::Kind::Click;
    input.x = x;
    input.y = y;
    return input;
}

Input ClickOn(WindowHandle window) {
    return ClickOn(window, -1, -1);
}

Input ClickOn(WindowHandle window, int column, int row) {
    Input input;
    input.kind = Input::Kind::ClickWindow;
    input.window = window;
    input.x = column;
    input.y = row;
    return input;
}

Input AnswerBox(int answer) {
    Input input;
    input.kind = Input::Kind::Answer;
    input.answer = answer;
    return input;
}

Input ChooseMenu(unsigned command) {
    Input input;
    input.kind = Input::Kind::Menu;
    input.command = command;
    return input;
}

Input CloseActiveWindow() {
    Input input;
    input.kind = Input::Kind::Close;
    return input;
}

Input NoInput() {
    Input input;
    input.kind = Input::Kind::Nothing;
    return input;
}

bool InputRanOut() {
    return State().inputRanOut;
}

bool LoadResourceScript(std::string_view script, std::string* error) {
    return State().resources.Load(script, error);
}

void SetClipboardText(std::string text) {
    State().clipboard = std::move(text);
}

const std::string& ClipboardText() {
    return State().clipboard;
}

void SetProgramEndHandler(std::function<void(int exitCode)> handler) {
    State().programEndHandler = std::move(handler);
}

std::optional<WindowState> StateOf(WindowHandle handle) {
    const ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return std::nullopt;
    }
    WindowState state;
    state.kind = window->kind;
    state.className = window->className;
    state.text = window->text;
    state.style = window->style;
    state.id = window->id;
    state.enabled = window->enabled;
    state.visible = window->visible;
    state.parent = window->parent;
    state.owner = window->owner;
    state.rect = window->rect;
    state.selectionStart = window->edit.SelectionStart();
    state.selectionEnd = window->edit.SelectionEnd();
    state.caret = window->edit.caret;
    state.firstVisible = window->edit.firstVisible;
    state.limit = window->edit.limit;
    state.check = window->button.check;
    state.entries = window->combo.entries;
    state.selected = window->combo.selected;
    state.droppedDown = window->combo.droppedDown;
    state.highlighted = window->combo.highlighted;
    state.boxStyle = window->box.style;
    state.boxText = window->box.text;
    state.buttons = window->box.buttons;
    // The box's button that holds the focus.
    state.focusedButton = -1;
    for (std::size_t i = 0; i < window->children.size(); ++i) {
        if (window->kind == WindowKind::MessageBox && window->children[i] == State().focus) {
            state.focusedButton = static_cast<int>(i);
        }
    }
    return state;
}

// Returns a copy, so a caller may destroy children while walking the list; an unknown handle gives
// an empty list.
std::vector<WindowHandle> ChildrenOf(WindowHandle handle) {
    const ModelWindow* window = Find(handle);
    return window != nullptr ? window->children : std::vector<WindowHandle>{};
}

std::vector<WindowHandle> TopLevelWindows() {
    return State().topLevels;
}

WindowHandle ActiveWindow() {
    return State().Active();
}

WindowHandle FindControl(int id, WindowHandle dialog) {
    if (dialog == nullptr) {
        const auto& windows = State().topLevels;
        // The list runs bottom to top, so walking it backwards meets the topmost dialog first, and
        // setting dialog ends the loop. Message boxes and plain top-level windows are skipped. If
        // no dialog is open, the lookup below receives a null dialog.
        for (auto it = windows.rbegin(); it != windows.rend() && dialog == nullptr; ++it) {
            const ModelWindow* window = Find(*it);
            if (window != nullptr && window->kind == WindowKind::Dialog) {
                dialog = *it;
            }
        }
    }
    return platform::GetDialogItem(dialog, id);
}

std::vector<MenuItemState> MenuOf(WindowHandle handle) {
    const ModelWindow* window = Find(handle);
    // Two cases lead to an empty result: the window is gone, or its menu has no items to give.
    const std::vector<MenuItemState>* items =
        window != nullptr ? MenuModel::Items(window->menu) : nullptr;
    return items != nullptr ? *items : std::vector<MenuItemState>{};
}

MenuNavigation MenuNavigationOf(WindowHandle handle) {
    const ModelWindow* window = Find(handle);
    return window != nullptr ? window->menuNavigation : MenuNavigation{};
}

Rect MenuBarItemRect(WindowHandle handle, int barItem) {
    const ModelWindow* window = Find(handle);
    return window != nullptr ? MenuModel::BarItemRect(*window, barItem) : Rect{};
}

Rect MenuPopupRect(WindowHandle handle, int barItem) {
    const ModelWindow* window = Find(handle);
    return window != nullptr ? MenuModel::PopupRect(*window, barItem) : Rect{};
}

Rect MessageBoxButtonRect(WindowHandle box, int index) {
    const ModelWindow* window = Find(box);
    // The kind is checked first because ButtonRect lays out cells for message boxes, and other
    // windows must give the empty rect.
    return window != nullptr && window->kind == WindowKind::MessageBox
               ? MessageBoxModel::ButtonRect(*window, index)
               : Rect{};
}

int DialogScale(WindowHandle handle) {
    const std::optional<DialogMapping> mapping = DialogMappingOf(handle);
    return mapping ? mapping->columnsPer32Units : 0;
}

std::optional<DialogMapping> DialogMappingOf(WindowHandle handle) {
    const ModelWindow* window = Find(handle);
    if (window == nullptr || window->kind != WindowKind::Dialog || !window->fromTemplate) {
        return std::nullopt;
    }
    return window->mapping;
}

std::vector<Rect> DialogTemplateOf(WindowHandle handle) {
    if (!DialogMappingOf(handle)) {
        return {};
    }
    const ModelWindow& dialog = *Find(handle);
    std::vector<Rect> units{dialog.templateRect};
    for (WindowHandle child : dialog.children) {
        const ModelWindow* control = Find(child);
        units.push_back(control != nullptr && control->fromTemplate ? control->templateRect
                                                                    : Rect{});
    }
    return units;
}

std::vector<Rect> DialogLayoutAt(WindowHandle handle, int columnsPer32Units) {
    return DialogLayoutAt(handle, DialogMapping{columnsPer32Units, {}, 0});
}

std::vector<Rect> DialogLayoutAt(WindowHandle handle, const DialogMapping& mapping) {
    if (!DialogMappingOf(handle) || mapping.columnsPer32Units < 1) {
        return {};
    }
    return DialogManager::LayoutAt(*Find(handle), mapping);
}

void SetDialogScale(WindowHandle handle, int columnsPer32Units) {
    SetDialogMapping(handle, DialogMapping{columnsPer32Units, {}, 0});
}

void SetDialogMapping(WindowHandle handle, const DialogMapping& mapping) {
    if (DialogMappingOf(handle)) {
        DialogManager::SetScale(*Find(handle), mapping);
    }
}

void SetChangeHandler(std::function<void()> handler) {
    // The handler lives in the state, so it has to be set again after Reset.
    State().changeHandler = std::move(handler);
}

}  // namespace model
