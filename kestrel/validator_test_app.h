#pragma once

#include <cstdint>

#include "application_object.h"

// kestrel's application object: its main window is TestWindow, and its
// error box goes through the validators' message hook.
class ValidatorTestApp : public ApplicationObject {
public:
    // Keeps the name, takes the memory reserve and makes the main window.
    explicit ValidatorTestApp(const char* applicationName);

    // Shows "Error code = <code>. Continue?" under "Application Error" with
    // Yes and No; No ends the program at once with exit status 1.
    void ReportError(std::int16_t code) override;

    // The exit status when the user ends the program from the error box.
    static constexpr int StoppedByUserStatus = 1;

protected:
    WindowObject* CreateMainWindow() override;
};

// The program: constructs the application "Validate", runs it until its main
// window is closed and answers the exit status, 0.
int RunKestrel();
