#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dialog_window.h"
#include "memory_reserve.h"
#include "window_object.h"

// The class library's application object: it holds the main window and runs
// the message loop. A derived class supplies the main window and calls
// MakeMainWindow at the end of its constructor.
class ApplicationObject {
public:
    // The size of the memory reserve taken at start.
    static constexpr std::size_t ReserveSize = 8192;

    // Keeps the name, sets status 0 and takes the memory reserve.
    explicit ApplicationObject(const char* applicationName);
    ApplicationObject(const ApplicationObject&) = delete;
    ApplicationObject& operator=(const ApplicationObject&) = delete;
    virtual ~ApplicationObject();

    // With status 0, runs the message loop until the quit message arrives;
    // otherwise reports the status and returns.
    void Run();

    // Answers the object when it may be used; otherwise reports why (-2 when
    // memory is low, taking the reserve again, or the object's own status),
    // destroys it and answers none.
    virtual WindowObject* AcceptWindow(WindowObject* window);

    // Accepts and runs the dialog modally, then destroys it. Answers the
    // dialog's result, or 2 when it could not be run (the failure is
    // reported).
    std::int16_t RunModalDialog(DialogWindow* dialog);

    // Shows the error code and asks whether to continue; ending the program
    // at once when the answer is No.
    virtual void ReportError(std::int16_t code) = 0;

    std::int16_t status = WindowStatus::Usable;
    std::string name;
    std::unique_ptr<WindowObject> mainWindow;
    MemoryReserve memoryReserve{ReserveSize};

protected:
    // Makes the main window object (none when it cannot be made).
    virtual WindowObject* CreateMainWindow() = 0;

    // Makes, accepts, creates and shows the main window; status -5 when
    // there is none afterwards. Derived constructors call this last.
    void MakeMainWindow();
};
