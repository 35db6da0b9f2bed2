#include "model_test_support.h"

namespace model_test {
namespace {

using model::KeyPress;
using platform::VK_ESCAPE;
using platform::VK_RETURN;
using platform::VK_TAB;

// The order of the statements is also the order of Tab: 101, 102, 110, 1, 2 and round again. Only
// the label and the check box mark a mnemonic with &; Cancel has none, which leaves Alt+C to the
// check box.
constexpr const char* tryScript = R"(
// A small dialog in the shape of the program's own.
TRYDLG DIALOG 20, 16, 120, 64
STYLE 0x80C800C0
CAPTION "Try"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "&Name:", -1, "STATIC", 0x50020000, 4, 8, 24, 8
    CONTROL "", 101, "EDIT", 0x50810000, 32, 8, 40, 12
    CONTROL "", 102, "EDIT", 0x50810000, 32, 24, 40, 12
    CONTROL "&Check", 110, "BUTTON", 0x50010003, 4, 40, 40, 12
    CONTROL "OK", 1, "BUTTON", 0x50010000, 4, 48, 38, 14
    CONTROL "Cancel", 2, "BUTTON", 0x50010000, 47, 48, 38, 14
END
)";

struct Command {
    unsigned id;
    unsigned code;
    WindowHandle control;
    bool operator==(const Command&) const = default;
};
std::vector<Command> commands;
// What WM_INITDIALOG carried, one entry per dialog that got so far; empty means that none did.
std::vector<LongParam> initialValues;
bool endOnCommand = false;
bool wantsTab = false;
platform::WindowProcedure editProcedure = nullptr;

// Control 102 asks for Tab while wantsTab is set.
MessageResult GreedyEdit(WindowHandle window, unsigned message, WordParam word, LongParam value) {
    // Recorded before the edit handles it, so a test can tell a Tab that reached the control from
    // one the dialog used to move the focus.
    if (message == platform::WM_KEYDOWN) {
        received.push_back({window, message, word, value});
    }
    // The edit's own answer is kept and DLGC_WANTTAB only added to it, so its other wishes still
    // hold.
    const MessageResult answer = editProcedure(window, message, word, value);
    if (message == platform::WM_GETDLGCODE && wantsTab) {
        return answer | platform::DLGC_WANTTAB;
    }
    return answer;
}

MessageResult TryProcedure(WindowHandle dialog, unsigned message, WordParam word, LongParam value) {
    switch (message) {
        case platform::WM_INITDIALOG:
            initialValues.push_back(value);
            // The controls exist by the time WM_INITDIALOG arrives, so 102 can be found here. The
            // procedure it had is kept for GreedyEdit to pass messages on to.
            editProcedure =
                platform::SubclassWindow(platform::GetDialogItem(dialog, 102), &GreedyEdit);
            return 1;
        case platform::WM_COMMAND:
            // The edits also tell of the focus coming and going; these tests
            // look at the clicks.
            if (platform::CommandCode(word) != platform::BN_CLICKED) {
                return 1;
            }
            commands.push_back({platform::CommandId(word), platform::CommandCode(word),
                                reinterpret_cast<WindowHandle>(value)});
            if (endOnCommand) {
                // The command's id becomes the result of the dialog: 1 for OK, 2 for Cancel.
                platform::EndDialog(dialog, static_cast<int>(platform::CommandId(word)));
            }
            return 1;
        default:
            return 0;
    }
}

class Dialogs : public ModelTest {
protected:
    // The globals outlive a test, so they are emptied before each one. If the script fails to
    // load, the fatal assertion keeps the test body from running.
    void SetUp() override {
        ModelTest::SetUp();
        commands.clear();
        initialValues.clear();
        endOnCommand = false;
        wantsTab = false;
        std::string error;
        ASSERT_TRUE(model::LoadResourceScript(tryScript, &error)) << error;
        main = MakeMainWindow();
    }
    // Returns only when the dialog has ended, so steps are queued before this call. The name
    // differs in case from the script's TRYDLG on purpose of the lookup, and 77 is the value
    // WM_INITDIALOG should bring.
    int Run() { return platform::RunDialogFromTemplate("TryDlg", main, &TryProcedure, 77); }
    static WindowHandle Control(int id) { return model::FindControl(id); }
    static unsigned FocusId() {
        return static_cast<unsigned>(platform::GetDlgCtrlID(platform::GetFocus()));
    }

    WindowHandle main = nullptr;
};

TEST_F(Dialogs, ControlsAreMadeFromTheTemplateInOrder) {
    endOnCommand = true;
    input
        .Check([&] {
            const WindowHandle dialog = model::ActiveWindow();
            const auto state = model::StateOf(dialog);
            // A failed ASSERT leaves this lambda only: the lines below that need state are
            // skipped, but the script plays on.
            ASSERT_TRUE(state);
            EXPECT_EQ(state->kind, model::WindowKind::Dialog);
            EXPECT_EQ(state->text, "Try");
            EXPECT_EQ(state->owner, main);
            // The owner's client area starts below its title row.
            EXPECT_EQ(state->rect.x, 5);
            EXPECT_EQ(state->rect.y, 1 + 2);
            EXPECT_EQ(state->rect.width, 30 + 2);
            EXPECT_EQ(state->rect.height, 8 + 2);
            EXPECT_FALSE(model::StateOf(main)->enabled);
            // A column is 4 dialog units and a row 8, counted from inside the dialog's border.
            // Cancel's x of 47 gives 11, its fraction dropped, and 5 + 1 + 11 is 17; its width of
            // 38 goes up to 10. The check box covers rows 9 and 10 and OK rows 10 and 11, so a
            // click on row 11 can hit OK alone.
            const struct {
                int id;
                model::WindowKind kind;
                const char* text;
                model::Rect rect;
            } rows[] = {
                {-1, model::WindowKind::Static, "&Name:", {7, 5, 6, 1}},
                {101, model::WindowKind::Edit, "", {14, 5, 10, 2}},
                {102, model::WindowKind::Edit, "", {14, 7, 10, 2}},
                {110, model::WindowKind::CheckBox, "&Check", {7, 9, 10, 2}},
                {1, model::WindowKind::Button, "OK", {7, 10, 10, 2}},
                {2, model::WindowKind::Button, "Cancel", {17, 10, 10, 2}},
            };
            const std::vector<WindowHandle> children = model::ChildrenOf(dialog);
            ASSERT_EQ(children.size(), std::size(rows));
            for (std::size_t i = 0; i < children.size(); ++i) {
                SCOPED_TRACE(rows[i].id);
                const auto control = model::StateOf(children[i]);
                EXPECT_EQ(control->id, rows[i].id);
                EXPECT_EQ(control->kind, rows[i].kind);
                EXPECT_EQ(control->text, rows[i].text);
                EXPECT_EQ(control->parent, dialog);
                EXPECT_EQ(control->rect.x, rows[i].rect.x);
                EXPECT_EQ(control->rect.y, rows[i].rect.y);
                EXPECT_EQ(control->rect.width, rows[i].rect.width);
                EXPECT_EQ(control->rect.height, rows[i].rect.height);
            }
            // WM_INITDIALOG answered nonzero: the first tab stop has the focus.
            EXPECT_EQ(FocusId(), 101u);
        })
        .Then(model::ClickAt(8, 11));  // the OK button's lower row
    // Gives main the focus beforehand, so that its return after the dialog can be seen.
    platform::SetFocus(main);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(initialValues, std::vector<LongParam>{77});
    EXPECT_TRUE(model::StateOf(main)->enabled);
    EXPECT_EQ(platform::GetFocus(), main);
    EXPECT_EQ(model::DialogResults(), std::vector<int>{1});
    EXPECT_EQ(model::TopLevelWindows(), std::vector<WindowHandle>{main});
}

// Wider scales widen the columns only; what stands apart in the template
// does not overlap, stays inside the dialog, and an edit control's caret
// stays in view when it narrows again.
TEST_F(Dialogs, AWiderScaleKeepsTheTemplatesLayoutAndTheCaretInView) {
    endOnCommand = true;
    input.Type("abcdefghijklmnopqrstuvwxyz")
        .Check([&] {
            const WindowHandle dialog = model::ActiveWindow();
            EXPECT_EQ(model::DialogScale(dialog), 8);
            const struct {
                int left;
                int right;
            } apart[] = {{-1, 101}, {1, 2}};
            for (int scale = 8; scale <= 16; ++scale) {
                SCOPED_TRACE(scale);
                model::SetDialogScale(dialog, scale);
                EXPECT_EQ(model::DialogScale(dialog), scale);
                const model::Rect frame = model::StateOf(dialog)->rect;
                EXPECT_EQ(frame.height, 8 + 2);
                for (const WindowHandle child : model::ChildrenOf(dialog)) {
                    const model::Rect rect = model::StateOf(child)->rect;
                    EXPECT_GT(rect.x, frame.x);
                    EXPECT_LT(rect.x + rect.width, frame.x + frame.width);
                }
                for (const auto& pair : apart) {
                    const model::Rect left = model::StateOf(Control(pair.left))->rect;
                    const model::Rect right = model::StateOf(Control(pair.right))->rect;
                    EXPECT_LE(left.x + left.width, right.x);
                }
            }
            model::SetDialogScale(dialog, 8);
            const auto edit = model::StateOf(Control(101));
            EXPECT_EQ(edit->rect.width, 10);
            EXPECT_EQ(edit->caret, 26u);
            EXPECT_LT(edit->caret - edit->firstVisible, 10u);
        })
        .Then(KeyPress(VK_ESCAPE));
    EXPECT_EQ(Run(), 2);
}

TEST_F(Dialogs, TabMovesAlongTabStopsUnlessTheControlWantsIt) {
    input.Type("abc")
        .Then(KeyPress(VK_TAB))
        .Check([&] { EXPECT_EQ(FocusId(), 102u); })
        .Type("xy")
        .Check([&] {
            // Set between two keys: the Tab before this moved the focus, and the next one has to
            // stay in 102.
            wantsTab = true;
            // Emptied so that the one entry expected next is that Tab.
            received.clear();
        })
        .Then(KeyPress(VK_TAB))
        .Check([&] {
            EXPECT_EQ(FocusId(), 102u);
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0].word, VK_TAB);
            EXPECT_EQ(TextOf(Control(102)), "xy");
            // Without this the Shift+Tab that follows would go to the edit as well and the focus
            // would stay.
            wantsTab = false;
        })
        .Then(KeyPress(VK_TAB, true))
        .Check([&] {
            EXPECT_EQ(FocusId(), 101u);
            // Arriving by Tab selects the whole text.
            EXPECT_EQ(model::StateOf(Control(101))->selectionStart, 0u);
            EXPECT_EQ(model::StateOf(Control(101))->selectionEnd, 3u);
        })
        .Then(KeyPress(VK_TAB, true))
        .Check([&] { EXPECT_EQ(FocusId(), 2u); })  // wraps past the start
        .Then(KeyPress(VK_TAB))
        .Check([&] { EXPECT_EQ(FocusId(), 101u); })
        .Then(KeyPress(VK_TAB))
        .Then(KeyPress(VK_TAB))
        .Check([&] { EXPECT_EQ(FocusId(), 110u); })
        .Check([&] { platform::EnableWindow(Control(1), false); })
        .Then(KeyPress(VK_TAB))
        .Check([&] { EXPECT_EQ(FocusId(), 2u); });  // disabled OK is skipped
    // No command ended the dialog; the script ran out.
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(model::InputRanOut());
}

TEST_F(Dialogs, EnterAndEscapeBecomeCommands) {
    const struct {
        int focus;
        unsigned key;
        unsigned expectedId;
        int expectedControl;  // 0 for none
    } rows[] = {
        // A push button focused by SetFocus has not become the default: Enter
        // is still OK.
        {101, VK_RETURN, 1, 1}, {2, VK_RETURN, 1, 1}, {110, VK_RETURN, 1, 1},
        {101, VK_ESCAPE, 2, 2}, {1, VK_ESCAPE, 2, 2},
    };
    // Each row opens a new dialog, so focus and text start afresh, but commands is shared and has
    // to be cleared. As endOnCommand is unset, the dialog is still open after the key and its
    // controls can be compared.
    for (const auto& row : rows) {
        // Focus and key in one number: control 2 with Enter, key 13, gives 213.
        SCOPED_TRACE(row.focus * 100 + row.key);
        commands.clear();
        model::ScriptedInput script;
        script.Check([&] { platform::SetFocus(Control(row.focus)); })
            .Then(KeyPress(row.key))
            .Check([&] {
                ASSERT_EQ(commands.size(), 1u);
                EXPECT_EQ(commands[0].id, row.expectedId);
                EXPECT_EQ(commands[0].code, platform::BN_CLICKED);
                EXPECT_EQ(commands[0].control, Control(row.expectedControl));
                // Enter and Escape reach no control as characters.
                EXPECT_EQ(TextOf(Control(101)), "");
            });
        model::SetInputSource(&script);
        EXPECT_EQ(Run(), -1);
    }
}

TEST_F(Dialogs, MnemonicsMoveTheFocusOrClick) {
    // Starting on Cancel makes the jump visible. Alt+N belongs to the label, which passes the
    // focus on to the control after it, edit 101.
    input.Check([&] { platform::SetFocus(Control(2)); })
        .Then(KeyPress('N', false, true))
        .Check([&] { EXPECT_EQ(FocusId(), 101u); })
        .Type("hi")
        .Then(KeyPress('C', false, true))
        .Check([&] {
            EXPECT_EQ(FocusId(), 110u);
            // The mnemonic of a check box clicks it as well as moving the focus, hence the mark
            // and the one command.
            EXPECT_EQ(model::StateOf(Control(110))->check, 1);
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0], (Command{110, platform::BN_CLICKED, Control(110)}));
        })
        .Then(KeyPress('N', false, true))
        .Check([&] {
            // Coming back by mnemonic selects the whole text, "hi", as arriving by Tab does.
            EXPECT_EQ(model::StateOf(Control(101))->selectionStart, 0u);
            EXPECT_EQ(model::StateOf(Control(101))->selectionEnd, 2u);
        })
        .Then(KeyPress('Z', false, true))  // no such mnemonic: nothing
        .Check([&] {
            EXPECT_EQ(FocusId(), 101u);
            EXPECT_EQ(TextOf(Control(101)), "hi");
        });
    EXPECT_EQ(Run(), -1);
}

TEST_F(Dialogs, MissingTemplateOrInjectedFailureMakesNothing) {
    EXPECT_EQ(platform::RunDialogFromTemplate("NoSuch", main, &TryProcedure, 0), -1);
    // Stays in force until it is turned off, so the last Run below needs the call with false.
    model::FailDialogCreation(true);
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(initialValues.empty());
    EXPECT_EQ(model::TopLevelWindows(), std::vector<WindowHandle>{main});
    EXPECT_TRUE(model::StateOf(main)->enabled);
    // Both failures are recorded as results, the missing template and the forced one.
    EXPECT_EQ(model::DialogResults(), (std::vector<int>{-1, -1}));
    model::FailDialogCreation(false);
    input.Then(KeyPress(VK_ESCAPE));
    // Lets the Cancel command that Escape turns into end the dialog with 2.
    endOnCommand = true;
    EXPECT_EQ(Run(), 2);  // names match without regard to case
}

TEST_F(Dialogs, InputRunningOutEndsTheDialogAndTheLoop) {
    platform::SetFocus(main);
    // Nothing was queued, so the dialog opens and ends as soon as it asks for input.
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(model::InputRanOut());
    EXPECT_TRUE(model::StateOf(main)->enabled);
    EXPECT_EQ(platform::GetFocus(), main);
    platform::Message message;
    // Running out also ends what comes after the dialog: the message loop gets no further message,
    // and a message box answers 0 instead of waiting.
    EXPECT_FALSE(platform::GetNextMessage(message));
    EXPECT_EQ(platform::ShowMessageBox(main, "t", "c", platform::MB_OK), 0);
}

}  // namespace
}  // namespace model_test
