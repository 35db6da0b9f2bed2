/*
 * Loads resource scripts from text and checks what comes out: menus and dialogs that can be used
 * by name, or an error that starts with the line number. Loading answers true or false and fills
 * the error string. Good scripts are checked through the windows built from them, with a Check
 * step reading the dialog while it is open. Failed scripts must leave nothing behind to look up.
 */
#include "model_test_support.h"

namespace model_test {
namespace {

class ResourceScripts : public ModelTest {};

TEST_F(ResourceScripts, ReadsTheStatementsOfAStandardScript) {
    constexpr const char* text = R"(
#include "resource.h"
/* the main menu
   over two lines */
MainMenu MENU DISCARDABLE
BEGIN
    POPUP "&File"
    {
        MENUITEM "&Test", 101
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 0x66
    }
END

Quoted DIALOGEX MOVEABLE PURE 0, 0, 40, 20
STYLE WS_POPUP_IS_NOT_A_NUMBER
)";
    std::string error;
    EXPECT_FALSE(model::LoadResourceScript(text, &error));
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("line 16:", 0), 0u) << error;
    // The menu stands complete before the bad line, but one error discards the whole script.
    EXPECT_EQ(platform::LoadMenuResource("MAINMENU"), nullptr);  // nothing kept

    // Mixes the accepted spellings: BEGIN/END and braces, decimal and hex numbers, a trailing L,
    // joined style values, doubled quotes for one quote, a line comment, and an optional last
    // number on a control. Names are later looked up in another letter case.
    constexpr const char* good = R"(
MainMenu MENU DISCARDABLE
BEGIN
    POPUP "&File"
    {
        MENUITEM "&Test", 101
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 0x66
    }
END
Quoted DIALOGEX MOVEABLE PURE 0, 0, 40, 20
STYLE 0x80000000 | 0x00C00000 | 0x40
CAPTION "Say ""hi"""
FONT 8, "MS Sans Serif", 0, 0, 0x1
{
    CONTROL "", -1, "static", 0x50000000, 1, 2, 3, 4 // lower-case class
    CONTROL "Go", 7, "Button", 0x50010000L, 4, 8, 12, 16, 0x4
}
)";
    ASSERT_TRUE(model::LoadResourceScript(good, &error)) << error;
    const WindowHandle main = platform::CreateWindowOfClass("EDIT", "", 0, platform::CW_USEDEFAULT,
                                                            0, platform::CW_USEDEFAULT, 0, nullptr,
                                                            platform::LoadMenuResource("mainmenu"));
    const std::vector<model::MenuItemState> menu = model::MenuOf(main);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "&File");
    // The separator is not listed, so the popup has two items and the exit command is at index 1.
    ASSERT_EQ(menu[0].items.size(), 2u);
    EXPECT_EQ(menu[0].items[0].text, "&Test");
    EXPECT_EQ(menu[0].items[0].command, 101u);
    EXPECT_EQ(menu[0].items[1].command, 0x66u);

    // The check is queued first because RunDialogFromTemplate runs the dialog to its end before
    // returning, taking its steps from this input.
    input.Check([] {
        const auto dialog = model::StateOf(model::ActiveWindow());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->text, "Say \"hi\"");
        // The three joined values add up without overlap: 0x80000000, 0x00C00000 and 0x40 give
        // 0x80C00040.
        EXPECT_EQ(dialog->style, 0x80C00040u);
        const auto go = model::StateOf(model::FindControl(7));
        ASSERT_TRUE(go);
        EXPECT_EQ(go->text, "Go");
        // The mask compares the upper 16 bits alone; the lower half, where Win32 keeps styles
        // particular to a control class, is left open.
        EXPECT_EQ(go->style & 0xFFFF0000u, 0x50010000u);
        EXPECT_EQ(model::StateOf(model::FindControl(-1))->kind, model::WindowKind::Static);
    });
    // After the check no input is left to close the dialog, and the call then gives -1.
    EXPECT_EQ(platform::RunDialogFromTemplate("QUOTED", nullptr, nullptr, 0), -1);
}

TEST_F(ResourceScripts, ErrorsNameTheLine) {
    const struct {
        const char* script;
        const char* errorStart;
    } rows[] = {
        {"X DIALOG 1, 2, 3\nBEGIN\nEND", "line 2:"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n CONTROL \"a\", 1, \"LISTBOX\", 0, 0, 0, 1, 1\nEND",
         "line 3:"},
        {"X DIALOG 1, 2, 3, 4\nCAPTION \"open\nBEGIN\nEND", "line 2:"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n CONTROL \"a\", 1, \"EDIT\", 0, 0, 0, 1\nEND",
         "line 4:"},  // found missing at the next statement
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n", "line 3:"},
        {"X MENU\nBEGIN\n POPUP \"&F\"\n BEGIN\n MENUITEM \"a\" 5\n END\nEND", "line 5:"},
        {"X ACCELERATORS\nBEGIN\nEND", "line 1:"},
        {"\n\nX DIALOG 1, 2, 0x, 4", "line 3:"},
        {"/* never closed", "line 1:"},
        // Controls the model has not got, and a statement of no control.
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n LTEXT \"a\", 1, 0, 0, 1, 1\n LISTBOX 2, 0, 0, 1, 1\nEND",
         "line 4: LISTBOX controls are not supported"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n\n AUTORADIOBUTTON \"a\", 1, 0, 0, 1, 1\nEND",
         "line 4: AUTORADIOBUTTON controls are not supported"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n CONTROL \"r\", 1, \"BUTTON\", 0x9, 0, 0, 1, 1\nEND",
         "line 3: buttons of type 9"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n TEXT \"a\", 1, 0, 0, 1, 1\nEND", "line 3:"},
        // A short form with a field too few, or a style of no number.
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n EDITTEXT \"a\", 1, 0, 0, 1, 1\nEND", "line 3:"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n PUSHBUTTON \"a\", 1, 0, 0, 1\nEND", "line 4:"},
        {"X DIALOG 1, 2, 3, 4\nBEGIN\n GROUPBOX \"a\", 1, 0, 0, 1, 1, NOT\nEND", "line 4:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        std::string error;
        EXPECT_FALSE(model::LoadResourceScript(row.script, &error));
        EXPECT_EQ(error.rfind(row.errorStart, 0), 0u) << error;
        // No dialog named X may remain, even where its heading was read without error before the
        // bad line.
        EXPECT_EQ(platform::RunDialogFromTemplate("X", nullptr, nullptr, 0), -1);
    }
}

}  // namespace
}  // namespace model_test
