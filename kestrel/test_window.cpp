/*
 * Sets up the main window and opens the validator dialog from its menu. The constructor fills in
 * the title, menu and style, and a test command later runs a new TestDialog as a modal child of
 * this window.
 */
#include "test_window.h"

#include "test_dialog.h"

TestWindow::TestWindow(WindowObject* parent, const char* windowTitle,
                       ApplicationObject& application)
    : WindowObject(parent), application_(application) {
    title = windowTitle;
    menu = platform::LoadMenuResource("MainMenu");
    style = platform::WS_OVERLAPPEDWINDOW;
}

platform::WindowClass TestWindow::WindowClassSettings() const {
    return {"KestrelTestWindow",        platform::CS_HREDRAW | platform::CS_VREDRAW,
            platform::ProgramIcon,      platform::IDC_ARROW,
            platform::COLOR_WINDOW + 1, &platform::DefaultWindowProcedure};
}

void TestWindow::HandleMenuCommand(unsigned command) {
    switch (command) {
        case TestCommand:
            HandleTestCommand();
            return;
    }
    // Other commands go on to the base class.
    WindowObject::HandleMenuCommand(command);
}

void TestWindow::HandleTestCommand() {
    static_cast<void>(application_.RunModalDialog(new TestDialog(this, "TestDlg")));
}
