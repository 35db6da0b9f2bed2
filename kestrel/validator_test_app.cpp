/*
 * Builds the application with its main window made during construction, then runs it; RunKestrel's
 * inner block destroys the application before the status is returned.
 */
#include "validator_test_app.h"

#include "test_window.h"
#include "validator.h"

ValidatorTestApp::ValidatorTestApp(const char* applicationName)
    : ApplicationObject(applicationName) {
    MakeMainWindow();
}

void ValidatorTestApp::ReportError(std::int16_t code) {
    // The longest text, for -32768, is 13 + 6 + 11 = 30 characters plus the NUL.
    char text[32];
    platform::FormatText(text, sizeof text, "Error code = %d. Continue?", {code});
    const unsigned style = platform::MB_YESNO | platform::MB_ICONHAND;
    if (ValidatorMessageHook(nullptr, text, "Application Error", style) == platform::IDNO) {
        platform::EndProgram(StoppedByUserStatus);
    }
}

WindowObject* ValidatorTestApp::CreateMainWindow() {
    return new TestWindow(nullptr, "Validator Test", *this);
}

int RunKestrel() {
    {
        ValidatorTestApp application("Validate");
        application.Run();
    }
    return 0;
}
