/*
 * Checks the text that Renderer::KeyLine gives for different keyboard focuses, against a model of
 * windows built from a small resource script. The main window is checked directly; the dialog and
 * the message boxes are checked from inside their own modal calls, by steps queued in a
 * ScriptedInput that the model takes its input from. Each such input must therefore be registered
 * before the modal call and outlive it. Finished() then shows that the queued steps were really
 * taken, since a check that never ran would otherwise go unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "model.h"
#include "platform.h"
#include "renderer.h"
#include "terminal_screen.h"

namespace terminal {
namespace {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

// The control numbers 101, 112, 110 and 1 are the ones the test passes to FindControl, so the two
// must change together.
constexpr const char* script = R"(
KEYDLG DIALOG 20, 16, 120, 64
STYLE 0x80C800C0
CAPTION "Keys"
BEGIN
    CONTROL "", 101, "EDIT", 0x50810000, 32, 8, 40, 12
    CONTROL "", 112, "COMBOBOX", 0x50010003, 4, 24, 60, 40
    CONTROL "&Check", 110, "BUTTON", 0x50010003, 4, 40, 40, 12
    CONTROL "OK", 1, "BUTTON", 0x50010001, 4, 48, 38, 14
END
)";

MessageResult KeyDialog(WindowHandle dialog, unsigned message, WordParam, LongParam) {
    if (message == platform::WM_INITDIALOG) {
        // Gives the combo box one entry, so its list is not empty when the test opens it.
        platform::SendWindowMessage(platform::GetDialogItem(dialog, 112), platform::CB_ADDSTRING, 0,
                                    reinterpret_cast<LongParam>("Upper"));
        return 1;
    }
    return 0;
}

MessageResult Plain(WindowHandle window, unsigned message, WordParam word, LongParam value) {
    return platform::DefaultWindowProcedure(window, message, word, value);
}

// What the key line says where the keyboard is, at the width of the smallest
// terminal kestrel runs in and at a wide one: the keys of that place, and the
// close key at the end of every line.
TEST(KeyLine, ShowsTheKeysOfTheFocusAndAlwaysTheCloseKey) {
    model::Reset();
    std::string error;
    ASSERT_TRUE(model::LoadResourceScript(script, &error)) << error;
    platform::RegisterWindowClass({"Plain", 0, platform::IDI_APPLICATION, platform::IDC_ARROW,
                                   platform::COLOR_WINDOW + 1, &Plain});
    const WindowHandle main = platform::CreateWindowOfClass(
        "Plain", "Main", platform::WS_OVERLAPPEDWINDOW, platform::CW_USEDEFAULT, 0,
        platform::CW_USEDEFAULT, 0, nullptr, nullptr);
    platform::ShowWindow(main, platform::SW_SHOWNORMAL);

    // At 62 columns only the length and the ending are compared, so hints may be missing there;
    // the full expected hints are required at 200 columns. Text between those hints and the close
    // key passes unnoticed.
    const auto expectLine = [](const char* where, const std::string& expected) {
        SCOPED_TRACE(where);
        const std::string narrow = Renderer::KeyLine(TerminalScreen::minimumColumns);
        EXPECT_LE(narrow.size(), static_cast<std::size_t>(TerminalScreen::minimumColumns));
        EXPECT_TRUE(narrow.ends_with("Ctrl+Q Close")) << narrow;
        const std::string wide = Renderer::KeyLine(200);
        EXPECT_TRUE(wide.starts_with(expected)) << wide;
        EXPECT_TRUE(wide.ends_with("Ctrl+Q Close")) << wide;
    };
    expectLine("main window", " F10 Menu  ");

    model::ScriptedInput input;
    // Nothing here runs until RunDialogFromTemplate takes the input, which is why FindControl can
    // find the dialog's controls.
    input
        .Check([&] {
            platform::SetFocus(model::FindControl(101));
            expectLine("edit field",
                       " Enter OK  Esc Cancel  Tab Next  Ctrl+X/C/V Cut/Copy/Paste  ");
            platform::SetFocus(model::FindControl(110));
            expectLine("check box", " Space Check  Enter OK  Esc Cancel  ");
            platform::SetFocus(model::FindControl(1));
            expectLine("button", " Enter Press  Esc Cancel  ");
            platform::SetFocus(model::FindControl(112));
            expectLine("closed list", " Up/Down Change  F4 List  Enter OK  Esc Cancel  ");
        })
        .Then(model::KeyPress(platform::VK_F4))
        .Check([&] {
            // A failed ASSERT leaves only this lambda: the line check after it is skipped, but the
            // test goes on.
            ASSERT_TRUE(model::StateOf(model::FindControl(112))->droppedDown);
            expectLine("open list", " Up/Down Choose  Enter/F4/Esc Close list  ");
        });
    model::SetInputSource(&input);
    platform::RunDialogFromTemplate("KeyDlg", main, &KeyDialog, 0);
    EXPECT_TRUE(input.Finished());

    // In a message box a letter answers only a button with a mnemonic, which
    // OK and Cancel have not; Escape answers only where Cancel or OK alone is.
    const struct {
        unsigned style;
        const char* expected;
        bool letters;
    } boxes[] = {
        {platform::MB_OK, " Enter Press  Esc Close  Tab Next button  ", false},
        {platform::MB_OKCANCEL, " Enter Press  Esc Close  Tab Next button  ", false},
        {platform::MB_YESNO, " Enter Press  Tab Next button  Letter Press  ", true},
    };
    for (const auto& box : boxes) {
        model::ScriptedInput answer;
        answer
            .Check([&] {
                expectLine("message box", box.expected);
                // Needed besides expectLine, which compares only the start: a "Letter" hint after
                // "Tab Next button  " would pass there.
                EXPECT_EQ(Renderer::KeyLine(200).find("Letter") != std::string::npos, box.letters);
            })
            .Then(model::KeyPress(platform::VK_RETURN));
        model::SetInputSource(&answer);
        platform::ShowMessageBox(main, "Text", "Box", box.style);
        EXPECT_TRUE(answer.Finished());
    }
    model::Reset();
}

}  // namespace
}  // namespace terminal
