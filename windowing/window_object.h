#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform.h"

// The status word of window and application objects.
struct WindowStatus {
    static constexpr std::int16_t Usable = 0;
    // The platform failed to create or run the window or dialog.
    static constexpr std::int16_t PlatformFailure = -1;
    static constexpr std::int16_t MemoryLow = -2;
    // The dialog failed to bind its child objects to its controls.
    static constexpr std::int16_t BindFailure = -4;
    static constexpr std::int16_t MainWindowFailure = -5;
};

// The class library's window object: one object bound to one platform window.
//
// Messages reach the object through HandleMessage, which each class replaces
// with one switch over the message numbers it handles, ending in its base
// class's HandleMessage; the base ends in DefaultProcessing, the window's
// ordinary processing (the procedure the window had before it was bound).
//
// A window object may have children, kept in creation order and owned by it:
// they are destroyed with it, exactly once. Window objects are allocated
// through the program's memory (see memory_reserve.h); a new-expression
// yields none when memory cannot be had.
class WindowObject {
public:
    // parent may be none (a top-level window). id is the control id for a
    // child bound to a dialog item, 0 otherwise.
    explicit WindowObject(WindowObject* parent, int id = 0);
    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    // Destroys the children, then the window if it still exists.
    virtual ~WindowObject();

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // Creates a child of type T with this object as its parent, appends it to
    // the children and answers it; none when memory cannot be had.
    template <class T, class... Arguments>
    T* AddChild(Arguments&&... arguments) {
        T* child = new T(this, std::forward<Arguments>(arguments)...);
        if (child != nullptr) {
            children_.emplace_back(child);
        }
        return child;
    }

    // Binds the object to an existing window: the object is found from the
    // window, and the window's messages go to HandleMessage from now on.
    void Bind(platform::WindowHandle window);

    // Registers the object's window class and creates its window from
    // title, menu and style, then binds the object to it. False, with status
    // PlatformFailure, when the platform cannot make the window.
    bool Create();

    // The object's step after binding; the base does nothing.
    virtual void OnBound() {}

    // Binds each child to its parent window's dialog item with the child's
    // id, in creation order, running each child's OnBound. False, at the
    // first child without such an item, when a child cannot be bound.
    bool BindChildrenToDialogItems();

    // True when every child that has a window is ready to close, asked in
    // creation order up to the first that is not.
    virtual bool ReadyToClose();

    // Shows why the object's value was refused, for an error that was
    // deferred to its dialog. The base has no value and shows nothing.
    virtual void ShowDeferredError() {}

    // The object bound to the window, or none.
    static WindowObject* FromHandle(platform::WindowHandle window);

    platform::WindowHandle Handle() const { return handle_; }
    WindowObject* Parent() const { return parent_; }
    int Id() const { return id_; }
    const std::vector<std::unique_ptr<WindowObject>>& Children() const { return children_; }

    // The window-style word; for a control bound to a dialog item it is not
    // used to create the control.
    std::uint32_t style = 0;
    std::int16_t status = WindowStatus::Usable;
    // For Create: the title and the menu (none for no menu).
    std::string title;
    platform::MenuHandle menu = nullptr;
    // The main window of the message loop posts the quit message when its
    // window is destroyed.
    bool quitsWhenDestroyed = false;

protected:
    // The window class of a window made with Create. The base gives a class
    // named after nothing in particular with the platform's defaults.
    virtual platform::WindowClass WindowClassSettings() const;

    // Handles one message; the base handles WM_DESTROY and passes the rest
    // to DefaultProcessing.
    virtual platform::MessageResult HandleMessage(unsigned message, platform::WordParam word,
                                                  platform::LongParam value);

    // The window's ordinary processing of the message.
    platform::MessageResult DefaultProcessing(unsigned message, platform::WordParam word,
                                              platform::LongParam value) {
        return platform::CallWindowProcedure(previousProcedure_, handle_, message, word, value);
    }

    // A command or notification: from the child control with childId, or a
    // menu command (childId 0, code the command). WM_COMMAND reaches these,
    // then the window's ordinary processing; the base ignores both.
    virtual void HandleChildNotification(int /*childId*/, unsigned /*code*/) {}
    virtual void HandleMenuCommand(unsigned /*command*/) {}

private:
    static platform::MessageResult StandardProcedure(platform::WindowHandle window,
                                                     unsigned message, platform::WordParam word,
                                                     platform::LongParam value);
    // HandleMessage's WM_COMMAND and WM_DESTROY, kept out of line (see there).
    [[gnu::noinline]] platform::MessageResult HandleCommand(platform::WordParam word,
                                                            platform::LongParam value);
    [[gnu::noinline]] platform::MessageResult HandleDestroy(platform::WordParam word,
                                                            platform::LongParam value);
    void Unbind();

    WindowObject* parent_;
    int id_;
    platform::WindowHandle handle_ = nullptr;
    platform::WindowProcedure previousProcedure_ = nullptr;
    std::vector<std::unique_ptr<WindowObject>> children_;
};
