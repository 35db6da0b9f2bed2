/*
 * Each input ends as messages in the model's queue, except an answer to a message box, which
 * presses its button at once. Handle stores the Shift state and picks a helper by the input's
 * kind. Mouse, menu and close messages carry their target window when they are posted; keyboard
 * messages are posted without one, and RouteKeyboardMessage fills it in when they are taken, so it
 * must run before they are dispatched. Key presses and clicks are offered to the menu first, and a
 * dropped-down combo box comes before the ordinary hit test.
 */
#include "input_translator.h"

#include "menu_model.h"
#include "message_box_model.h"
#include "model_state.h"

namespace model {

using platform::Message;

namespace {

// HitTest lets these kinds yield to another sibling on the same cell, such as a button inside a
// group box; alone on the cell they are still hit.
bool Transparent(const ModelWindow& window) {
    return window.kind == WindowKind::Static || window.kind == WindowKind::GroupBox;
}

// A dropped-down combo box in the top window takes every click, as the real
// list does while it holds the mouse.
ModelWindow* DroppedCombo(WindowHandle top) {
    ModelWindow* focus = Find(State().focus);
    if (focus != nullptr && focus->kind == WindowKind::ComboBox && focus->combo.droppedDown &&
        State().TopLevelOf(focus->handle) == top) {
        return focus;
    }
    return nullptr;
}

}  // namespace

void InputTranslator::Handle(const Input& input) {
    // Stored for every input, so one without Shift clears it. EditControlModel::PressKey reads it
    // to tell a selecting move from a plain one and Shift+Delete from Delete.
    State().shiftDown = input.shift;
    switch (input.kind) {
        case Input::Kind::Key:
            HandleKey(input);
            break;
        case Input::Kind::Character:
            HandleCharacter(input);
            break;
        case Input::Kind::Click:
            ClickCell(State().Active(), input.x, input.y);
            break;
        case Input::Kind::ClickWindow:
            HandleClickWindow(input);
            break;
        case Input::Kind::Answer:
            // The answer counts only while the topmost modal window is a message box; otherwise it
            // is dropped.
            if (ModelWindow* box = Find(State().TopModal());
                box != nullptr && box->kind == WindowKind::MessageBox) {
                MessageBoxModel::Press(*box, input.answer);
            }
            break;
        case Input::Kind::Menu:
            HandleMenu(input);
            break;
        case Input::Kind::Close:
            HandleClose();
            break;
        case Input::Kind::Nothing:
            break;
    }
}

bool InputTranslator::TakesInput(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return false;
    }
    for (; window != nullptr; window = Find(window->parent)) {
        // Tested before the break below, so the top-level window's own flags count, but not those
        // of a parent beyond it.
        if (!window->enabled || !window->visible) {
            return false;
        }
        if (!window->IsChild()) {
            break;
        }
    }
    return true;
}

bool InputTranslator::RouteKeyboardMessage(platform::Message& message) {
    ModelState& state = State();
    const WindowHandle active = state.Active();
    // The focus window takes the keys when it lies in the active window and
    // it and its parents up to there are enabled and visible; one walk up
    // from it answers both.
    bool takesInput = true;
    ModelWindow* window = Find(state.focus);
    for (; window != nullptr; window = Find(window->parent)) {
        takesInput = takesInput && window->enabled && window->visible;
        if (!window->IsChild()) {
            break;
        }
    }
    // The walk stops at the focus window's top-level window, or at null without a focus. If that
    // is not the active window, the flags gathered on the way say nothing about the new target, so
    // it is tested afresh.
    if (window != nullptr && window->handle == active) {
        message.window = state.focus;
    } else {
        message.window = active;
        takesInput = TakesInput(active);
    }
    if (!takesInput) {
        return false;
    }
    // With no window focused, the active window gets the keys as system keys.
    if (message.window != state.focus) {
        // Other messages, WM_CHAR among them, keep their number.
        if (message.message == platform::WM_KEYDOWN) {
            message.message = platform::WM_SYSKEYDOWN;
        } else if (message.message == platform::WM_KEYUP) {
            message.message = platform::WM_SYSKEYUP;
        }
    }
    return true;
}

void InputTranslator::HandleKey(const Input& input) {
    const WindowHandle active = State().Active();
    // A stroke that is neither Press nor Release sets both flags and posts the whole sequence.
    const bool press = input.stroke != Input::Stroke::Release;
    const bool release = input.stroke != Input::Stroke::Press;
    // A press the menu takes ends here, so a full stroke posts no release either; Alt+F4 below
    // does the same.
    if (press && MenuModel::HandleKey(active, input)) {
        return;
    }
    if (press && input.alt && input.key == platform::VK_F4) {
        HandleClose();
        return;
    }
    // The messages of the modifiers and the key, in the order a keyboard
    // sends them; each goes to the focus window of the moment it is taken.
    MessageQueue& queue = State().queue;
    // A full stroke with Shift and Alt posts WM_KEYDOWN for Shift, WM_SYSKEYDOWN for Alt and for
    // the key, WM_SYSKEYUP for the key, then WM_KEYUP for Alt and for Shift: the modifiers come
    // off in reverse order.
    const unsigned down = input.alt ? platform::WM_SYSKEYDOWN : platform::WM_KEYDOWN;
    const unsigned up = input.alt ? platform::WM_SYSKEYUP : platform::WM_KEYUP;
    if (press) {
        if (input.shift) {
            queue.PostKeyboardInput(platform::WM_KEYDOWN, platform::VK_SHIFT);
        }
        if (input.alt) {
            queue.PostKeyboardInput(platform::WM_SYSKEYDOWN, platform::VK_MENU);
        }
        queue.PostKeyboardInput(down, input.key);
    }
    if (release) {
        queue.PostKeyboardInput(up, input.key);
        if (input.alt) {
            queue.PostKeyboardInput(platform::WM_KEYUP, platform::VK_MENU);
        }
        if (input.shift) {
            queue.PostKeyboardInput(platform::WM_KEYUP, platform::VK_SHIFT);
        }
    }
}

void InputTranslator::HandleCharacter(const Input& input) {
    State().queue.PostKeyboardInput(platform::WM_CHAR, input.character);
}

WindowHandle InputTranslator::HitTest(WindowHandle top, int column, int row) {
    ModelWindow* window = Find(top);
    if (window == nullptr || !window->visible || !window->Contains(column, row)) {
        return nullptr;
    }
    while (true) {
        ModelWindow* hit = nullptr;
        for (WindowHandle childHandle : window->children) {
            ModelWindow* child = Find(childHandle);
            if (child == nullptr || !child->visible || !child->Contains(column, row)) {
                continue;
            }
            // Where siblings overlap, the first in the list wins, unless it is transparent and a
            // later one is not.
            if (hit == nullptr || (Transparent(*hit) && !Transparent(*child))) {
                hit = child;
            }
        }
        if (hit == nullptr) {
            return window->enabled ? window->handle : nullptr;
        }
        // A disabled child swallows the click; it does not fall through to the parent.
        if (!hit->enabled) {
            return nullptr;
        }
        window = hit;
    }
}

void InputTranslator::QueueClick(ModelWindow& window, int column, int row) {
    // Window rectangles are in screen cells, children's too, and the message carries an offset
    // from the window's corner: cell (12, 5) in a window at (10, 4) gives (2, 1). For a
    // dropped-down combo box the offset may lie outside its rectangle.
    const platform::LongParam point = PackPoint(column - window.rect.x, row - window.rect.y);
    State().queue.PostInput(Message{window.handle, platform::WM_LBUTTONDOWN, 0, point});
    State().queue.PostInput(Message{window.handle, platform::WM_LBUTTONUP, 0, point});
}

void InputTranslator::ClickCell(WindowHandle top, int column, int row) {
    if (top == nullptr || MenuModel::HandleClick(top, column, row)) {
        return;
    }
    if (ModelWindow* combo = DroppedCombo(top)) {
        QueueClick(*combo, column, row);
        return;
    }
    if (ModelWindow* hit = Find(HitTest(top, column, row))) {
        QueueClick(*hit, column, row);
    }
}

void InputTranslator::HandleClickWindow(const Input& input) {
    ModelWindow* window = Find(input.window);
    const WindowHandle active = State().Active();
    if (window == nullptr || State().TopLevelOf(window->handle) != active ||
        !TakesInput(window->handle)) {
        return;
    }
    // A negative offset stands for the middle: with x at 10 and a width of 7, the column is 10 + 3
    // = 13.
    const int column = window->rect.x + (input.x < 0 ? window->rect.width / 2 : input.x);
    const int row = window->rect.y + (input.y < 0 ? window->rect.height / 2 : input.y);
    if (ModelWindow* combo = DroppedCombo(active)) {
        QueueClick(*combo, column, row);
        return;
    }
    // HitTest finds nothing outside the window's rectangle, so such a point goes straight to the
    // window named.
    if (window->kind == WindowKind::ComboBox || !window->Contains(column, row)) {
        QueueClick(*window, column, row);
        return;
    }
    // Searching from the named window lets its children take the click, but not a sibling that
    // covers it.
    if (ModelWindow* hit = Find(HitTest(window->handle, column, row))) {
        QueueClick(*hit, column, row);
    }
}

void InputTranslator::HandleMenu(const Input& input) {
    ModelWindow* active = Find(State().Active());
    if (active == nullptr || active->kind != WindowKind::TopLevel ||
        !MenuModel::HasCommand(*active, input.command)) {
        return;
    }
    // A zero high word and a zero last parameter mark WM_COMMAND as coming from a menu, not from a
    // control.
    State().queue.PostInput(Message{active->handle, platform::WM_COMMAND,
                                    platform::MakeCommandWord(input.command, 0), 0});
}

void InputTranslator::HandleClose() {
    const WindowHandle active = State().Active();
    if (active != nullptr) {
        // Only a request is queued, behind earlier input; what closing does is up to the window's
        // procedure.
        State().queue.PostInput(Message{active, platform::WM_SYSCOMMAND, platform::SC_CLOSE, 0});
    }
}

}  // namespace model
