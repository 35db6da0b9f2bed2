#pragma once

#include "application_object.h"
#include "window_object.h"

// kestrel's main window: a top-level window titled by its creator, with the
// menu "MainMenu" and one command, File > Test, which runs the test dialog.
// Its client area stays empty.
class TestWindow : public WindowObject {
public:
    static constexpr unsigned TestCommand = 101;

    // Loads the menu; the window itself is made by Create.
    TestWindow(WindowObject* parent, const char* windowTitle, ApplicationObject& application);

    // Runs a new test dialog modally through the application; its result
    // changes nothing.
    void HandleTestCommand();

protected:
    platform::WindowClass WindowClassSettings() const override;
    void HandleMenuCommand(unsigned command) override;

private:
    ApplicationObject& application_;
};
