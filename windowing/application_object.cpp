/*
 * Starts an application's main window, runs its message loop and vets new windows. AcceptWindow is
 * the common gate for the main window and modal dialogs: it returns a usable object, or reports
 * the reason, deletes the object and returns null. A failure to get a main window is kept in
 * status, which Run checks before it enters the loop.
 */
#include "application_object.h"

ApplicationObject::ApplicationObject(const char* applicationName) : name(applicationName) {}

ApplicationObject::~ApplicationObject() = default;

void ApplicationObject::MakeMainWindow() {
    if (status != WindowStatus::Usable) {
        return;
    }
    WindowObject* window = AcceptWindow(CreateMainWindow());
    if (window != nullptr && !window->Create()) {
        // Reported before the delete, because the code is read from the window itself.
        ReportError(window->status);
        delete window;
        window = nullptr;
    }
    if (window == nullptr) {
        status = WindowStatus::MainWindowFailure;
        return;
    }
    mainWindow.reset(window);
    mainWindow->quitsWhenDestroyed = true;
    platform::ShowWindow(mainWindow->Handle(), platform::SW_SHOWNORMAL);
}

void ApplicationObject::Run() {
    if (status != WindowStatus::Usable) {
        ReportError(status);
        return;
    }
    // The program has no accelerators and no modeless dialog whose keys the
    // loop would hand to the dialog manager.
    platform::Message message;
    while (platform::GetNextMessage(message)) {
        platform::TranslateKeyMessage(message);
        platform::DispatchToWindow(message);
    }
}

WindowObject* ApplicationObject::AcceptWindow(WindowObject* window) {
    if (window == nullptr) {
        return nullptr;
    }
    if (memoryReserve.IsLow()) {
        ReportError(WindowStatus::MemoryLow);
        delete window;
        // Taken again after the delete, so the memory just freed can help to refill the reserve.
        memoryReserve.Take();
        return nullptr;
    }
    if (window->status != WindowStatus::Usable) {
        ReportError(window->status);
        delete window;
        return nullptr;
    }
    return window;
}

std::int16_t ApplicationObject::RunModalDialog(DialogWindow* dialog) {
    std::int16_t result = 2;
    // A refused dialog has already been deleted by AcceptWindow and must not be touched here.
    if (AcceptWindow(dialog) == nullptr) {
        return result;
    }
    const int answer = dialog->RunModal();
    // A negative answer is an error code and leaves the result at 2.
    if (answer < 0) {
        ReportError(static_cast<std::int16_t>(answer));
    } else {
        result = static_cast<std::int16_t>(answer);
    }
    delete dialog;
    return result;
}
