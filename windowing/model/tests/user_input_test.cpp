/*
 * Drives check boxes, combo boxes, menus, a modal dialog and top-level windows of the window model
 * with scripted clicks and key presses, and compares the resulting notifications and state with
 * what is expected. A test first queues its steps on input; they take effect while RunLoop or
 * RunDialogFromTemplate is pulling messages, with a Check running between the inputs around it.
 * The window and dialog procedures append to the shared received list, from which the CommandsTo
 * helpers pick WM_COMMAND entries in arrival order. Expectations after the loop thus see the whole
 * history, while those inside a Check see the state at that step.
 */
#include "model_test_support.h"

namespace model_test {
namespace {

using model::KeyPress;
using platform::BN_CLICKED;
using platform::CBN_SELCHANGE;
using platform::MakeCommandWord;
using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_RETURN;
using platform::VK_UP;
using platform::WM_COMMAND;

class UserInput : public ModelTest {
protected:
    // Takes menu commands and control notifications alike, since it looks at the receiving window
    // and the message but not at the value.
    std::vector<Received> CommandsTo(WindowHandle window) {
        std::vector<Received> result;
        for (const Received& entry : received) {
            if (entry.window == window && entry.message == WM_COMMAND) {
                result.push_back(entry);
            }
        }
        return result;
    }
    // The notifications the window received from the control.
    std::vector<Received> CommandsTo(WindowHandle window, WindowHandle control) {
        std::vector<Received> result;
        for (const Received& entry : received) {
            // A notification carries its control's handle in value, so comparing it leaves out
            // other controls and also menu commands, whose value is 0.
            if (entry.window == window && entry.message == WM_COMMAND &&
                entry.value == reinterpret_cast<LongParam>(control)) {
                result.push_back(entry);
            }
        }
        return result;
    }
};

// Builds the record that RecordingProcedure would store for a control's WM_COMMAND, so whole lists
// can be compared with ==. The id fills the low 16 bits of the word and the code the next 16: id
// 112 with CBN_SELCHANGE (1) gives 112 + 65536 = 65648.
Received Notification(WindowHandle parent, WindowHandle control, unsigned id, unsigned code) {
    return {parent, WM_COMMAND, MakeCommandWord(id, code), reinterpret_cast<LongParam>(control)};
}

// The check mark goes 1 (set by the program, silent), 0 (click), 1 (space), and then stays at 1
// because the last click meets a disabled box. Only the click and the space bar notify, which
// gives the two BN_CLICKED entries expected at the end.
TEST_F(UserInput, CheckBoxNotifiesOnlyTheUsersChanges) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1, 0, 0, 10, 1);
    const WindowHandle box = MakeChild(main, "BUTTON", platform::BS_AUTOCHECKBOX, 110, 0, 2, 10, 1);
    // Focus starts on the edit control so that the Check after the first click can tell that
    // clicking moved it to the box.
    platform::SetFocus(edit);
    platform::SendWindowMessage(box, platform::BM_SETCHECK, 1);
    EXPECT_EQ(platform::SendWindowMessage(box, platform::BM_GETCHECK), 1);
    EXPECT_TRUE(CommandsTo(main, box).empty());

    input.Then(model::ClickOn(box))
        .Check([&] {
            EXPECT_EQ(platform::GetFocus(), box);
            EXPECT_EQ(model::StateOf(box)->check, 0);
        })
        .Then(KeyPress(platform::VK_SPACE))
        .Check([&] {
            EXPECT_EQ(model::StateOf(box)->check, 1);
            // The focus goes back to the edit control before the box is disabled; the final focus
            // check then shows that a click on a disabled box does not take the focus either.
            platform::SetFocus(edit);
            platform::EnableWindow(box, false);
        })
        .Then(model::ClickOn(box));
    // The queued lambdas hold references to this test's locals, so the loop has to run while those
    // are still in scope.
    RunLoop();
    const std::vector<Received> expected = {Notification(main, box, 110, BN_CLICKED),
                                            Notification(main, box, 110, BN_CLICKED)};
    EXPECT_EQ(CommandsTo(main, box), expected);
    EXPECT_EQ(model::StateOf(box)->check, 1);  // the disabled box took no click
    EXPECT_EQ(platform::GetFocus(), edit);
    EXPECT_EQ(platform::SendWindowMessage(box, platform::WM_GETDLGCODE), platform::DLGC_BUTTON);
}

// First checks that changes made by message are silent, then follows the selection through user
// input: 0, 1 by click, 2 by Down, still 2 at the end of the list, 1 and 0 by Up in the open list,
// and 1 by Down after F4. The notification codes are compared in exact order at the end.
TEST_F(UserInput, ComboBoxProgramAndUserChanges) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle combo =
        MakeChild(main, "COMBOBOX", platform::CBS_DROPDOWNLIST, 112, 10, 2, 12, 1);
    const char* entries[] = {"As typed", "Upper", "Lower"};
    for (int i = 0; i < 3; ++i) {
        // CB_ADDSTRING answers the new entry's index, so the three calls must answer 0, 1 and 2 in
        // insertion order.
        EXPECT_EQ(platform::SendWindowMessage(combo, platform::CB_ADDSTRING, 0,
                                              reinterpret_cast<LongParam>(entries[i])),
                  i);
    }
    EXPECT_EQ(platform::SendWindowMessage(combo, platform::CB_GETCURSEL), -1);
    platform::SendWindowMessage(combo, platform::CB_SETCURSEL, 2);
    EXPECT_EQ(platform::SendWindowMessage(combo, platform::CB_GETCURSEL), 2);
    // The word parameter is unsigned, so -1 travels as the largest WordParam value and has to come
    // back from CB_GETCURSEL as -1.
    platform::SendWindowMessage(combo, platform::CB_SETCURSEL, static_cast<WordParam>(-1));
    EXPECT_EQ(platform::SendWindowMessage(combo, platform::CB_GETCURSEL), -1);
    // Leaves the first entry selected, the starting point for the highlighted and selected values
    // checked below.
    platform::SendWindowMessage(combo, platform::CB_SETCURSEL, 0);
    EXPECT_EQ(platform::SendWindowMessage(combo, platform::CB_LIMITTEXT, 9), 1);
    EXPECT_TRUE(CommandsTo(main, combo).empty());

    // The user's keys and clicks move the selection at once, open or closed.
    const auto selected = [&] { return model::StateOf(combo)->selected; };
    // The closed box takes one row at this y and the open list starts right below it, so entry 0
    // is at row + 1 and entry 1 at row + 2.
    const int row = model::StateOf(combo)->rect.y;
    input.Then(model::ClickOn(combo))
        .Check([&] {
            EXPECT_EQ(platform::GetFocus(), combo);
            EXPECT_TRUE(model::StateOf(combo)->droppedDown);
            EXPECT_EQ(model::StateOf(combo)->highlighted, 0);
        })
        .Then(model::ClickAt(12, row + 2))  // the second entry's row
        .Check([&] {
            EXPECT_FALSE(model::StateOf(combo)->droppedDown);
            EXPECT_EQ(selected(), 1);
        })
        .Then(KeyPress(VK_DOWN))
        .Then(KeyPress(VK_DOWN))  // already the last entry
        .Check([&] { EXPECT_EQ(selected(), 2); })
        .Then(KeyPress(VK_DOWN, false, true))
        .Then(KeyPress(VK_UP))
        .Then(KeyPress(VK_UP))
        .Check([&] {
            EXPECT_EQ(model::StateOf(combo)->highlighted, 0);
            EXPECT_EQ(selected(), 0);
        })
        .Then(KeyPress(VK_ESCAPE))  // closes, keeping the selection
        .Check([&] { EXPECT_FALSE(model::StateOf(combo)->droppedDown); })
        .Then(KeyPress(platform::VK_F4))
        .Then(KeyPress(VK_DOWN))
        .Then(KeyPress(VK_RETURN))
        .Then(model::ClickOn(combo))
        .Then(model::ClickAt(0, 0));  // elsewhere: closes
    RunLoop();
    EXPECT_FALSE(model::StateOf(combo)->droppedDown);
    EXPECT_EQ(selected(), 1);
    // platform.h names only CBN_SELCHANGE among the combo box codes, so the others are spelled out
    // here.
    const unsigned setFocus = 3, dropDown = 7, closeUp = 8, selEndOk = 9, selEndCancel = 10;
    std::vector<Received> expected;
    // Grouped by input, the codes read: click 3, 7; pick by click 9, 8, 1; each Down while closed
    // 9, 1, even the second, which changes nothing; Alt+Down 7; each Up while open 1; Escape 10,
    // 8; F4 7; Down 1; Enter 9, 8; click 7; click elsewhere 10, 8. In an open list a move sends 1
    // alone, and 9 or 10 comes only when the list closes.
    for (unsigned code :
         {setFocus,      dropDown,     selEndOk,      closeUp,       CBN_SELCHANGE, selEndOk,
          CBN_SELCHANGE, selEndOk,     CBN_SELCHANGE, dropDown,      CBN_SELCHANGE, CBN_SELCHANGE,
          selEndCancel,  closeUp,      dropDown,      CBN_SELCHANGE, selEndOk,      closeUp,
          dropDown,      selEndCancel, closeUp}) {
        expected.push_back(Notification(main, combo, 112, code));
    }
    EXPECT_EQ(CommandsTo(main, combo), expected);
}

// Resource script for the menu and dialog used below. Its names are in capitals while the tests
// ask for "MainMenu" and "smalldlg", which relies on lookup without regard to case. Style
// 0x50010003 is a visible child with a tab stop and CBS_DROPDOWNLIST; the ids 101, 102, 201 and
// 112 are repeated as plain numbers in the tests and must stay in step.
constexpr const char* menuScript = R"(
MAINMENU MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Test", 101
        MENUITEM "E&xit", 102
    END
    POPUP "&Help"
    BEGIN
        MENUITEM "&About", 201
    END
END
SMALLDLG DIALOG 0, 0, 80, 40
STYLE 0x80C800C0
CAPTION "Small"
BEGIN
    CONTROL "", 112, "COMBOBOX", 0x50010003, 4, 4, 60, 40
    CONTROL "OK", 1, "BUTTON", 0x50010000, 4, 20, 30, 14
END
)";

// Adds a main window with a menu bar, built from menuScript before each test. The window is made
// here rather than by MakeMainWindow because that helper passes no menu.
class Menus : public UserInput {
protected:
    void SetUp() override {
        // The base set-up resets the model and empties the received list, so it has to come before
        // the script is loaded and the window made.
        UserInput::SetUp();
        std::string error;
        // A fatal failure here leaves SetUp at once and googletest then skips the test body, so no
        // test runs with main still null.
        ASSERT_TRUE(model::LoadResourceScript(menuScript, &error)) << error;
        platform::RegisterWindowClass({"Recorder", 0, 0, 0, 0, &RecordingProcedure});
        main = platform::CreateWindowOfClass("Recorder", "Main", platform::WS_OVERLAPPEDWINDOW,
                                             platform::CW_USEDEFAULT, 0, platform::CW_USEDEFAULT, 0,
                                             nullptr, platform::LoadMenuResource("MainMenu"));
        platform::ShowWindow(main, platform::SW_SHOWNORMAL);
    }
    std::vector<unsigned> MenuCommands() {
        std::vector<unsigned> result;
        for (const Received& entry : CommandsTo(main)) {
            // A menu command has 0 in value where a control's notification has a handle, so a
            // stray notification to the main window fails here.
            EXPECT_EQ(entry.value, 0);
            result.push_back(platform::CommandId(entry.word));
        }
        return result;
    }
    WindowHandle main = nullptr;
};

// Reaches commands in four ways: directly by id, by F10 and the arrow keys (201), by Alt+F and a
// mnemonic (102), and by mouse (101). The unknown id 999 and the menu left with Escape must add
// nothing to the list.
TEST_F(Menus, ChosenCommandsReachTheMainWindow) {
    input.Then(model::ChooseMenu(101))
        .Then(model::ChooseMenu(999))  // not in the menu
        .Then(KeyPress(platform::VK_F10))
        .Check([&] {
            const model::MenuNavigation navigation = model::MenuNavigationOf(main);
            EXPECT_TRUE(navigation.active);
            // Bar items count from 0. F10 alone activates the bar on "&File" without opening its
            // pop-up; Right then moves to "&Help" and Down opens it on its first entry.
            EXPECT_EQ(navigation.barItem, 0);
            EXPECT_FALSE(navigation.popupOpen);
        })
        .Then(KeyPress(platform::VK_RIGHT))
        .Then(KeyPress(VK_DOWN))
        .Check([&] {
            const model::MenuNavigation navigation = model::MenuNavigationOf(main);
            EXPECT_EQ(navigation.barItem, 1);
            EXPECT_TRUE(navigation.popupOpen);
            EXPECT_EQ(navigation.popupItem, 0);
        })
        .Then(KeyPress(VK_RETURN))
        .Check([&] { EXPECT_FALSE(model::MenuNavigationOf(main).active); })
        .Then(KeyPress('F', false, true))
        .Then(KeyPress('X'))
        .Then(KeyPress('F', false, true))
        .Then(KeyPress(VK_ESCAPE))
        .Then(KeyPress(VK_ESCAPE))
        .Check([&] { EXPECT_FALSE(model::MenuNavigationOf(main).active); })
        // The bar is the row below the title: "&File" takes columns 1 to 6.
        .Then(model::ClickAt(2, 1))
        .Check([&] {
            // With the title in row 0 and the bar in row 1, the frame's edge takes row 2 and the
            // entries rows 3 and 4. The click at (2, 3) that follows therefore lands on "&Test",
            // command 101.
            const model::Rect popup = model::MenuPopupRect(main, 0);
            EXPECT_EQ(popup.x, 1);
            // One row for the pop-up frame's top edge.
            EXPECT_EQ(popup.y, 3);
            EXPECT_EQ(popup.height, 2);
            EXPECT_EQ(model::MenuBarItemRect(main, 1).x, 7);
        })
        .Then(model::ClickAt(2, 3));
    RunLoop();
    EXPECT_EQ(MenuCommands(), (std::vector<unsigned>{101, 201, 102, 101}));
}

// Fills the combo box, records the dialog's commands and ends it with a result that tells how it
// was closed: 1 or 2 for the command with that id, 3 for WM_CLOSE.
MessageResult SmallProcedure(WindowHandle dialog, unsigned message, WordParam word, LongParam) {
    if (message == platform::WM_INITDIALOG) {
        const WindowHandle combo = platform::GetDialogItem(dialog, 112);
        platform::SendWindowMessage(combo, platform::CB_ADDSTRING, 0,
                                    reinterpret_cast<LongParam>("one"));
        platform::SendWindowMessage(combo, platform::CB_ADDSTRING, 0,
                                    reinterpret_cast<LongParam>("two"));
        return 1;
    }
    if (message == WM_COMMAND) {
        // Stores 0 instead of the control's handle, so these entries can be found only with the
        // one-argument CommandsTo; the id in the word tells the sender.
        received.push_back({dialog, message, word, 0});
        if (platform::CommandId(word) == 1 || platform::CommandId(word) == 2) {
            platform::EndDialog(dialog, static_cast<int>(platform::CommandId(word)));
        }
        return 1;
    }
    if (message == platform::WM_CLOSE) {
        platform::EndDialog(dialog, 3);
        return 1;
    }
    return 0;
}

// RunDialogFromTemplate pulls the scripted input itself, so there is no RunLoop here. The result 3
// proves that the dialog ended through WM_CLOSE, and not earlier by an Enter or Escape meant for
// the list.
TEST_F(Menus, ModalDialogHoldsTheInput) {
    WindowHandle dialog = nullptr;
    input
        .Check([&] {
            // The handle is known only while the dialog runs, so the first Check stores it for the
            // later steps and for the search in received.
            dialog = model::ActiveWindow();
            EXPECT_EQ(model::StateOf(dialog)->kind, model::WindowKind::Dialog);
            EXPECT_EQ(platform::GetFocus(), model::FindControl(112));
        })
        .Then(model::ChooseMenu(101))          // the owner's menu is out of reach
        .Then(KeyPress('F', false, true))      // so are its menu keys
        .Then(model::ClickAt(2, 1))            // and clicks on the owner
        .Then(KeyPress(VK_DOWN, false, true))  // opens the list
        .Then(KeyPress(VK_DOWN))
        .Then(KeyPress(VK_RETURN))  // closes the list, not the dialog's OK
        .Then(KeyPress(VK_DOWN, false, true))
        .Then(KeyPress(VK_ESCAPE))  // closes the list, not the dialog
        .Check([&] {
            EXPECT_TRUE(platform::IsWindow(dialog));
            // Nothing was selected at first, so the one Down in the open list moved from -1 to
            // entry 0, and Escape on the second opening kept it.
            EXPECT_EQ(model::StateOf(model::FindControl(112))->selected, 0);
            EXPECT_FALSE(model::StateOf(model::FindControl(112))->droppedDown);
        })
        .Then(KeyPress(platform::VK_F4, false, true));  // Alt+F4 closes the dialog
    EXPECT_EQ(platform::RunDialogFromTemplate("smalldlg", main, &SmallProcedure, 0), 3);
    EXPECT_TRUE(MenuCommands().empty());
    EXPECT_FALSE(model::MenuNavigationOf(main).active);
    // Only the list's notifications: the focus arriving, open, the choice,
    // closed with Enter, open, closed with Escape, and the focus leaving.
    std::vector<unsigned> codes;
    // The dialog is gone by now, but its handle still serves as a key to the recorded entries. A
    // command from the OK button would fail the id check.
    for (const Received& command : CommandsTo(dialog)) {
        EXPECT_EQ(platform::CommandId(command.word), 112u);
        codes.push_back(platform::CommandCode(command.word));
    }
    // The last pair, 10 and 4, comes from the focus leaving: the cancel code is sent even though
    // the list is already closed.
    EXPECT_EQ(codes, (std::vector<unsigned>{3, 7, CBN_SELCHANGE, 9, 8, 7, 10, 8, 10, 4}));
    // The dialog sits in the owner's client area, below the title and menu rows.
    input.Check([&] { EXPECT_EQ(model::StateOf(model::ActiveWindow())->rect.y, 2); });
    // This script has one Check and nothing that closes the dialog, and SmallProcedure only ever
    // gives 1, 2 or 3, so -1 comes from the run itself once the input is used up.
    EXPECT_EQ(platform::RunDialogFromTemplate("smalldlg", main, &SmallProcedure, 0), -1);
}

TEST_F(Menus, AltF4ClosesTheMainWindowAndTheLoop) {
    int changes = 0;
    model::SetChangeHandler([&] { ++changes; });
    // The typed text is queued only to be left over: InputRanOut stays false because closing the
    // main window ends the loop before the text is read.
    input.Then(KeyPress(platform::VK_F4, false, true)).Type("never");
    RunLoop();
    EXPECT_FALSE(platform::IsWindow(main));
    EXPECT_FALSE(model::InputRanOut());
    // Once before the only wait: the loop ends without waiting again.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model::ActiveWindow(), nullptr);
}

TEST_F(UserInput, ScreenSizeAndClicksThroughGroupBoxes) {
    // Set before the main window is made, since a window with CW_USEDEFAULT takes its size from
    // the screen.
    model::SetScreenSize(40, 12);
    const WindowHandle main = MakeMainWindow();
    EXPECT_EQ(model::StateOf(main)->rect.width, 40);
    EXPECT_EQ(model::StateOf(main)->rect.height, 12);
    // The group box covers the check box and is created first, so the click at (3, 3) lies within
    // both. The title row shifts client rows down by one: the check box at client row 2 is on
    // screen row 3.
    const WindowHandle group = MakeChild(main, "BUTTON", platform::BS_GROUPBOX, -1, 0, 0, 20, 6);
    const WindowHandle box = MakeChild(main, "BUTTON", platform::BS_AUTOCHECKBOX, 110, 2, 2, 10, 1);
    input
        .Then(model::ClickAt(3, 3))    // the box, inside the group box's frame
        .Then(model::ClickAt(15, 3));  // the group box alone: nothing
    RunLoop();
    // A second toggle would bring the mark back to 0, so 1 also shows that the click at column 15,
    // beyond the check box's columns 2 to 11, did not reach it.
    EXPECT_EQ(model::StateOf(box)->check, 1);
    EXPECT_EQ(platform::GetFocus(), box);
    EXPECT_EQ(CommandsTo(main, box),
              (std::vector<Received>{Notification(main, box, 110, BN_CLICKED)}));
    // The program may still give the group box the focus.
    EXPECT_EQ(platform::SetFocus(group), box);
}

TEST_F(UserInput, MainWindowFollowsTheScreenSize) {
    const WindowHandle main = MakeMainWindow();
    // Relies on MakeMainWindow having registered the "Recorder" class. Explicit coordinates
    // instead of CW_USEDEFAULT are what keep this window out of the resizing.
    const WindowHandle other = platform::CreateWindowOfClass(
        "Recorder", "Small", platform::WS_OVERLAPPEDWINDOW, 2, 3, 20, 5, nullptr, nullptr);
    model::SetScreenSize(100, 30);
    // Read after the screen change, because this is a copy and would not follow a later one.
    const model::Rect rect = model::StateOf(main)->rect;
    EXPECT_EQ(rect.width, 100);
    EXPECT_EQ(rect.height, 30);
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 0);
    // A window placed by its own size and position stays as it was.
    ASSERT_TRUE(model::StateOf(other));
    EXPECT_EQ(model::StateOf(other)->rect.width, 20);
    EXPECT_EQ(model::StateOf(other)->rect.x, 2);
}

}  // namespace
}  // namespace model_test
