/*
 * Ties a C++ object to a platform window and carries the window's messages to the object's virtual
 * handlers. Create makes a window and binds it, while BindChildrenToDialogItems binds children to
 * controls that already exist. Once bound, a message enters StandardProcedure, which finds the
 * object and calls HandleMessage; the base handlers then pass it to the procedure the window had
 * before. Unbind ends the tie, from WM_DESTROY or from the destructor, whichever comes first.
 */
#include "window_object.h"

#include "memory_reserve.h"

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

WindowObject::WindowObject(WindowObject* parent, int id) : parent_(parent), id_(id) {}

WindowObject::~WindowObject() {
    // The children go first, while this window still exists, so that each lets go of its own
    // window. Left to the member's own destruction, they would go only after DestroyWindow below.
    children_.clear();
    if (handle_ != nullptr) {
        const WindowHandle window = handle_;
        // Unbinding first means that the WM_DESTROY sent by DestroyWindow goes to the earlier
        // procedure and not to a half-destroyed object, so quitsWhenDestroyed posts nothing on
        // this path. Unbind clears handle_, hence the local copy.
        Unbind();
        platform::DestroyWindow(window);
    }
}

void* WindowObject::operator new(std::size_t size) noexcept {
    return AllocateProgramMemory(size);
}

void WindowObject::operator delete(void* block) noexcept {
    ReleaseProgramMemory(block);
}

platform::WindowClass WindowObject::WindowClassSettings() const {
    return {"WindowObject",
            0,
            platform::IDI_APPLICATION,
            platform::IDC_ARROW,
            platform::COLOR_WINDOW + 1,
            &platform::DefaultWindowProcedure};
}

bool WindowObject::Create() {
    const platform::WindowClass windowClass = WindowClassSettings();
    WindowHandle window = nullptr;
    if (platform::RegisterWindowClass(windowClass)) {
        const WindowHandle parentWindow = parent_ != nullptr ? parent_->Handle() : nullptr;
        window = platform::CreateWindowOfClass(windowClass.name, title.c_str(), style,
                                               platform::CW_USEDEFAULT, 0, platform::CW_USEDEFAULT,
                                               0, parentWindow, menu);
    }
    if (window == nullptr) {
        status = WindowStatus::PlatformFailure;
        return false;
    }
    Bind(window);
    return true;
}

void WindowObject::Bind(WindowHandle window) {
    handle_ = window;
    // The object is recorded before the procedure is swapped, because StandardProcedure looks it
    // up from the first message on. OnBound comes last and can already use Handle and
    // DefaultProcessing.
    platform::BindWindowObject(window, this);
    previousProcedure_ = platform::SubclassWindow(window, &WindowObject::StandardProcedure);
    OnBound();
}

void WindowObject::Unbind() {
    platform::SubclassWindow(handle_, previousProcedure_);
    platform::BindWindowObject(handle_, nullptr);
    handle_ = nullptr;
}

bool WindowObject::BindChildrenToDialogItems() {
    for (const auto& child : children_) {
        const WindowHandle item = platform::GetDialogItem(handle_, child->Id());
        if (item == nullptr) {
            // Children bound before the missing item stay bound.
            return false;
        }
        child->Bind(item);
    }
    return true;
}

bool WindowObject::ReadyToClose() {
    for (const auto& child : children_) {
        if (child->Handle() != nullptr && !child->ReadyToClose()) {
            return false;
        }
    }
    return true;
}

WindowObject* WindowObject::FromHandle(WindowHandle window) {
    return static_cast<WindowObject*>(platform::BoundWindowObject(window));
}

MessageResult WindowObject::HandleMessage(unsigned message, WordParam word, LongParam value) {
    // Every message of every window object passes here on its way to the
    // window's ordinary processing; the two the base handles have functions
    // of their own, so that the way straight through sets up no frame.
    switch (message) {
        case platform::WM_COMMAND:
            return HandleCommand(word, value);
        case platform::WM_DESTROY:
            return HandleDestroy(word, value);
        default:
            return DefaultProcessing(message, word, value);
    }
}

MessageResult WindowObject::HandleCommand(WordParam word, LongParam value) {
    // A control's notification carries its window handle in value; a menu command carries 0.
    // Handlers must leave this object alive, since DefaultProcessing still reads its fields
    // afterwards.
    if (value != 0) {
        HandleChildNotification(static_cast<int>(platform::CommandId(word)),
                                platform::CommandCode(word));
    } else {
        HandleMenuCommand(platform::CommandId(word));
    }
    // A control may hear from windows of its own (a drop-down list learns of
    // a choice in its list this way): the window's ordinary processing still
    // gets the command.
    return DefaultProcessing(platform::WM_COMMAND, word, value);
}

MessageResult WindowObject::HandleDestroy(WordParam word, LongParam value) {
    const MessageResult result = DefaultProcessing(platform::WM_DESTROY, word, value);
    // Unbind has to follow DefaultProcessing, which needs handle_ and the earlier procedure. With
    // handle_ then null, the destructor does not destroy the window again.
    Unbind();
    if (quitsWhenDestroyed) {
        platform::PostQuit(0);
    }
    return result;
}

MessageResult WindowObject::StandardProcedure(WindowHandle window, unsigned message, WordParam word,
                                              LongParam value) {
    WindowObject* object = FromHandle(window);
    if (object == nullptr) {
        return platform::DefaultWindowProcedure(window, message, word, value);
    }
    return object->HandleMessage(message, word, value);
}
