// The window, message, focus and dialog operations of platform.h over the
// in-process model.

#include <algorithm>
#include <cstring>
#include <utility>

#include "dialog_manager.h"
#include "menu_model.h"
#include "message_box_model.h"
#include "message_pump.h"
#include "model_state.h"
#include "platform.h"

namespace platform {

using model::Find;
using model::ModelWindow;
using model::State;
using model::WindowKind;

// Classes are filed under their upper-case name, so lookup ignores case. Registering a name again
// replaces the procedure for later windows; existing ones keep the procedure copied into them when
// they were made.
bool RegisterWindowClass(const WindowClass& windowClass) {
    if (windowClass.name == nullptr || windowClass.name[0] == '\0' ||
        windowClass.procedure == nullptr) {
        return false;
    }
    State().classes[model::UpperCase(windowClass.name)] = windowClass.procedure;
    return true;
}

// Fills in the record and links it to its parent or the top-level list before WM_CREATE goes out,
// so the handler can already use the window. Returns null for an unregistered class, a stale
// parent, or a window that did not survive WM_CREATE.
WindowHandle CreateWindowOfClass(const char* className, const char* title, std::uint32_t style,
                                 int x, int y, int width, int height, WindowHandle parent,
                                 MenuHandle menu) {
    model::ModelState& state = State();
    const auto found = state.classes.find(model::UpperCase(className != nullptr ? className : ""));
    ModelWindow* parentWindow = Find(parent);
    if (found == state.classes.end() || (parent != nullptr && parentWindow == nullptr)) {
        return nullptr;
    }
    ModelWindow& window = state.Create();
    const WindowHandle handle = window.handle;
    window.className = className;
    window.kind = model::KindOfClass(className, style);
    window.procedure = found->second;
    window.style = style;
    window.text = title != nullptr ? title : "";
    window.visible = (style & WS_VISIBLE) != 0;
    window.enabled = (style & WS_DISABLED) == 0;
    // WS_CHILD without a parent still makes a top-level window.
    const bool child = (style & WS_CHILD) != 0 && parentWindow != nullptr;
    if (child) {
        window.parent = parent;
        // For a child the menu argument carries the control id, as in Win32.
        window.id = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
        // Rectangles are in screen cells: x 2 in a dialog at column 10 becomes 10 + 1 + 2 = 13.
        window.rect = {parentWindow->ClientColumn() + x, parentWindow->ClientRow() + y, width,
                       height};
        parentWindow->children.push_back(handle);
    } else {
        window.owner = parent;
        window.menu = model::MenuModel::Items(menu) != nullptr ? menu : nullptr;
        // A default x sets y as well, and a default width sets the height: on an 80-column screen
        // x 5 leaves a width of 75.
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = 0;
        }
        if (width == CW_USEDEFAULT) {
            width = state.screenColumns - x;
            height = state.screenRows - y;
        }
        window.rect = {x, y, width, height};
        state.topLevels.push_back(handle);
        // The flag, unlike the handle, tells that a choice was made, so a later top-level window
        // does not take over the role.
        if (!state.mainWindowChosen && window.kind == WindowKind::TopLevel) {
            state.mainWindowChosen = true;
            state.mainWindow = handle;
        }
    }
    if (SendWindowMessage(handle, WM_CREATE) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The handler may have destroyed the window itself.
    return Find(handle) != nullptr ? handle : nullptr;
}

namespace {

// WM_DESTROY reaches the parent before its children. ForgetTree() runs only afterwards, so a
// handler can still find its controls.
void SendDestroy(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return;
    }
    window->destroying = true;
    SendWindowMessage(handle, WM_DESTROY);
    // The handler may have changed the tree: the window is looked up again, and the walk uses a
    // copy of the children because further handlers can alter the list.
    if (ModelWindow* still = Find(handle)) {
        const std::vector<WindowHandle> children = still->children;
        for (WindowHandle child : children) {
            SendDestroy(child);
        }
    }
}

void ForgetTree(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return;
    }
    // Forget() unlinks a child from this very list, so the loop needs a copy.
    const std::vector<WindowHandle> children = window->children;
    for (WindowHandle child : children) {
        ForgetTree(child);
    }
    State().Forget(*window);
}

}  // namespace

// Runs in three steps: focus leaves a child, WM_DESTROY goes down the tree, then the records are
// forgotten from the leaves up. Returns false for a stale handle or a window whose destruction is
// already under way, which stops a WM_DESTROY handler from starting it again.
bool DestroyWindow(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    if (window == nullptr || window->destroying) {
        return false;
    }
    // A child that holds the focus hands it to its parent before it goes.
    if (window->IsChild() && State().IsInside(State().focus, handle)) {
        const WindowHandle parent = window->parent;
        // Set before SetFocus() so that a DestroyWindow() call from a focus handler is refused.
        window->destroying = true;
        SetFocus(parent);
        // A focus handler may have destroyed the parent, which took this window along.
        if (Find(handle) == nullptr) {
            return true;
        }
    }
    SendDestroy(handle);
    ForgetTree(handle);
    if (handle == State().mainWindow) {
        State().queue.PostQuit(0);
    }
    return true;
}

bool ShowWindow(WindowHandle handle, int showState) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return false;
    }
    const bool wasVisible = window->visible;
    window->visible = showState != 0;
    // A hidden child that holds the focus hands it to its parent.
    if (!window->visible && window->IsChild() && State().IsInside(State().focus, handle)) {
        SetFocus(window->parent);
    }
    // A newly shown top-level window takes the focus only when no window has it, so showing one
    // does not pull the focus from another.
    if (window->visible && !wasVisible && !window->IsChild() && window->enabled &&
        State().focus == nullptr) {
        SetFocus(handle);
    }
    return wasVisible;
}

bool IsWindow(WindowHandle window) {
    return Find(window) != nullptr;
}

MenuHandle LoadMenuResource(const char* name) {
    return model::MenuModel::Load(name);
}

MessageResult DefaultWindowProcedure(WindowHandle handle, unsigned message, WordParam word,
                                     LongParam value) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
        case WM_SYSCOMMAND:
            if ((word & 0xFFF0u) == SC_CLOSE) {
                SendWindowMessage(handle, WM_CLOSE);
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(handle);
            return 0;
        case WM_SETTEXT:
            window->text = value != 0 ? reinterpret_cast<const char*>(value) : "";
            return 1;
        case WM_GETTEXT:
            return model::CopyWindowText(*window, word, value);
        case WM_GETTEXTLENGTH:
            return static_cast<MessageResult>(window->text.size());
        default:
            return 0;
    }
}

void BindWindowObject(WindowHandle handle, void* object) {
    if (ModelWindow* window = Find(handle)) {
        window->object = object;
    }
}

void* BoundWindowObject(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    return window != nullptr ? window->object : nullptr;
}

// Returns the replaced procedure, which the new one needs to pass messages on through
// CallWindowProcedure().
WindowProcedure SubclassWindow(WindowHandle handle, WindowProcedure procedure) {
    ModelWindow* window = Find(handle);
    if (window == nullptr || procedure == nullptr) {
        return nullptr;
    }
    return std::exchange(window->procedure, procedure);
}

MessageResult CallWindowProcedure(WindowProcedure procedure, WindowHandle window, unsigned message,
                                  WordParam word, LongParam value) {
    return procedure != nullptr ? procedure(window, message, word, value) : 0;
}

namespace {

// SendWindowMessage to a window already found.
MessageResult Deliver(const ModelWindow& window, unsigned message, WordParam word,
                      LongParam value) {
    if (window.procedure == nullptr) {
        return 0;
    }
    return window.procedure(window.handle, message, word, value);
}

}  // namespace

MessageResult SendWindowMessage(WindowHandle handle, unsigned message, WordParam word,
                                LongParam value) {
    ModelWindow* window = Find(handle);
    return window != nullptr ? Deliver(*window, message, word, value) : 0;
}

// The handle is checked only now; if the window goes before dispatch, DispatchToWindow() drops the
// message and returns 0.
bool PostWindowMessage(WindowHandle window, unsigned message, WordParam word, LongParam value) {
    if (Find(window) == nullptr) {
        return false;
    }
    State().queue.Post(Message{window, message, word, value});
    return true;
}

void PostQuit(int exitCode) {
    State().queue.PostQuit(exitCode);
}

// Keeps pumping until there is a message for the caller; InputHandled leaves the switch and goes
// round again. False ends the caller's loop.
bool GetNextMessage(Message& message) {
    while (true) {
        switch (model::MessagePump::PumpOne(message)) {
            case model::PumpResult::Message:
                return true;
            case model::PumpResult::Quit:
                return false;
            case model::PumpResult::RanOut:
                // Running out of input looks to the caller like a quit with code 0.
                message = Message{nullptr, WM_QUIT, 0, 0};
                return false;
            case model::PumpResult::InputHandled:
                break;
        }
    }
}

bool HandleDialogMessage(WindowHandle dialog, const Message& message) {
    return model::DialogManager::HandleKeyboard(dialog, message);
}

namespace {

// The character a key gives on a US keyboard with Shift up or down; 0 for a
// key without one.
unsigned CharacterOfKey(WordParam key, bool shift) {
    if (key >= 'A' && key <= 'Z') {
        return shift ? static_cast<unsigned>(key) : static_cast<unsigned>(key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9') {
        // The digit indexes the shifted row: '2' picks '@'.
        return shift ? static_cast<unsigned char>(")!@#$%^&*("[key - '0'])
                     : static_cast<unsigned>(key);
    }
    // These key codes are their own ASCII codes.
    switch (key) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_SPACE:
            return static_cast<unsigned>(key);
        default:
            return 0;
    }
}

}  // namespace

// Posts the character as a message of its own; the key message stays as it is and still needs
// dispatching. Shift counts as it stands at this call, not when the key went down.
void TranslateKeyMessage(const Message& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return;
    }
    const unsigned character = CharacterOfKey(message.word, State().shiftDown);
    if (character != 0) {
        State().queue.Post(Message{
            message.window, message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character, 0});
    }
}

MessageResult DispatchToWindow(const Message& message) {
    return SendWindowMessage(message.window, message.message, message.word, message.value);
}

int RunDialogFromTemplate(const char* templateName, WindowHandle owner, DialogProcedure procedure,
                          LongParam initialValue) {
    return model::DialogManager::Run(templateName, owner, procedure, initialValue);
}

bool EndDialog(WindowHandle dialog, int result) {
    return model::DialogManager::End(dialog, result);
}

// Searches direct children only; when ids repeat, the first in the list wins.
WindowHandle GetDialogItem(WindowHandle dialog, int id) {
    ModelWindow* window = Find(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    for (WindowHandle child : window->children) {
        ModelWindow* control = Find(child);
        if (control != nullptr && control->id == id) {
            return child;
        }
    }
    return nullptr;
}

// Returns the window that had the focus, or null when the new one is stale or disabled, in which
// case nothing moves. A null argument leaves no window with the focus.
WindowHandle SetFocus(WindowHandle handle) {
    model::ModelState& state = State();
    const WindowHandle previous = state.focus;
    if (handle == previous) {
        return previous;
    }
    if (handle != nullptr) {
        ModelWindow* window = Find(handle);
        if (window == nullptr || !window->enabled) {
            return nullptr;
        }
    }
    // The focus has moved by the time the window losing it hears so; when
    // that window moves it again, the later move stands.
    state.focus = handle;
    if (previous != nullptr) {
        SendWindowMessage(previous, WM_KILLFOCUS, reinterpret_cast<WordParam>(handle));
        // State() is asked afresh because a handler may run Reset(), which replaces the instance
        // that state refers to.
        if (State().focus != handle) {
            return previous;
        }
    }
    // The WM_KILLFOCUS handler may have destroyed the window about to get the focus.
    if (handle != nullptr && Find(handle) == nullptr) {
        State().focus = nullptr;
        return previous;
    }
    if (handle != nullptr) {
        SendWindowMessage(handle, WM_SETFOCUS, reinterpret_cast<WordParam>(previous));
    }
    return previous;
}

WindowHandle GetFocus() {
    return State().focus;
}

// Returns whether the window was disabled before. WM_ENABLE goes out only on a change, after the
// flag is set, so the handler sees the new state.
bool EnableWindow(WindowHandle handle, bool enable) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return false;
    }
    const bool wasDisabled = !window->enabled;
    if (wasDisabled == !enable) {
        return wasDisabled;
    }
    // Only the focus window itself loses the focus, before it is disabled; a
    // disabled dialog keeps its focused control.
    if (!enable && State().focus == handle) {
        SetFocus(nullptr);
        // The WM_KILLFOCUS handler may have destroyed the window.
        window = Find(handle);
        if (window == nullptr) {
            return wasDisabled;
        }
    }
    window->enabled = enable;
    SendWindowMessage(handle, WM_ENABLE, enable ? 1 : 0);
    return wasDisabled;
}

bool IsWindowEnabled(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    return window != nullptr && window->enabled;
}

WindowHandle GetParent(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return nullptr;
    }
    return window->IsChild() ? window->parent : window->owner;
}

int GetDlgCtrlID(WindowHandle handle) {
    ModelWindow* window = Find(handle);
    return window != nullptr && window->IsChild() ? window->id : 0;
}

// Asks through WM_GETTEXT, so a window's own procedure can supply the text. The buffer is emptied
// first and so holds a valid string for a stale handle.
int ReadWindowText(WindowHandle window, char* buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) {
        return 0;
    }
    buffer[0] = '\0';
    ModelWindow* found = Find(window);
    if (found == nullptr) {
        return 0;
    }
    return static_cast<int>(Deliver(*found, WM_GETTEXT, static_cast<WordParam>(bufferSize),
                                    reinterpret_cast<LongParam>(buffer)));
}

// True says only that the window was found; the procedure's answer to WM_SETTEXT is ignored.
bool WriteWindowText(WindowHandle window, const char* text) {
    ModelWindow* found = Find(window);
    if (found == nullptr) {
        return false;
    }
    Deliver(*found, WM_SETTEXT, 0, reinterpret_cast<LongParam>(text != nullptr ? text : ""));
    return true;
}

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned style) {
    return model::MessageBoxModel::Show(owner, text, caption, style);
}

}  // namespace platform
