#include "model_test_support.h"

namespace model_test {
namespace {

using model::KeyPress;

class MessageBoxes : public ModelTest {};

TEST_F(MessageBoxes, BoxTakesTheFocusAndGivesItBack) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
    platform::SetFocus(edit);
    Record(edit);
    // Creating the windows and setting the focus has already left entries, because the main
    // window's class records too. Clearing here leaves just what the box causes.
    received.clear();
    // The check fills these in while the box is up. They live outside it because the expectations
    // after the call need both handles, even though the box is gone by then.
    WindowHandle box = nullptr;
    WindowHandle yes = nullptr;
    input
        .Check([&] {
            box = model::ActiveWindow();
            const auto state = model::StateOf(box);
            ASSERT_TRUE(state);
            EXPECT_EQ(state->kind, model::WindowKind::MessageBox);
            EXPECT_EQ(state->text, "Validator");
            EXPECT_EQ(state->boxText, "Line one\nthe longer line two");
            EXPECT_EQ(state->buttons, (std::vector<int>{platform::IDYES, platform::IDNO}));
            // The focus is on the first button, a child of the box with
            // its answer as id.
            yes = platform::GetFocus();
            EXPECT_EQ(platform::GetParent(yes), box);
            EXPECT_EQ(platform::GetDlgCtrlID(yes), platform::IDYES);
            EXPECT_EQ(model::ChildrenOf(box).size(), 2u);
            EXPECT_FALSE(platform::IsWindowEnabled(main));
            // Centred on the 80 x 25 screen, wide enough for the longest line.
            EXPECT_EQ(state->rect.width, 19 + 4);
            EXPECT_EQ(state->rect.height, 2 + 5);
            EXPECT_EQ(state->rect.x, (80 - 23) / 2);
        })
        .Then(model::AnswerBox(platform::IDOK))  // no such button: ignored
        .Then(model::AnswerBox(platform::IDNO));
    EXPECT_EQ(platform::ShowMessageBox(main, "Line one\nthe longer line two", "Validator",
                                       platform::MB_YESNO),
              platform::IDNO);
    // A failed ASSERT inside the check leaves just the lambda, and a check that never ran leaves
    // box null, so the test body has to stop here by itself.
    ASSERT_NE(box, nullptr);
    // The edit tells its parent of each change (EN_KILLFOCUS, EN_SETFOCUS).
    const auto editCommand = [&](unsigned code) {
        return Received{main, platform::WM_COMMAND, platform::MakeCommandWord(1, code),
                        reinterpret_cast<LongParam>(edit)};
    };
    // Each focus message precedes the command it causes: the recording procedure notes the message
    // first and then calls the edit's own procedure, which notifies the parent. The word of a
    // focus message names the other window, the Yes button on the way out and the box itself on
    // the way back.
    const std::vector<Received> expected = {
        {edit, platform::WM_KILLFOCUS, reinterpret_cast<WordParam>(yes), 0},
        editCommand(0x0200),
        // The focus comes back while the box still stands.
        {edit, platform::WM_SETFOCUS, reinterpret_cast<WordParam>(box), 0},
        editCommand(0x0100),
    };
    EXPECT_EQ(received, expected);
    EXPECT_EQ(platform::GetFocus(), edit);
    EXPECT_TRUE(platform::IsWindowEnabled(main));
    EXPECT_FALSE(platform::IsWindow(box));
    // The record outlasts the box, so what was shown and answered can still be read after the
    // window is destroyed.
    ASSERT_EQ(model::MessageBoxes().size(), 1u);
    const model::MessageBoxRecord& record = model::MessageBoxes()[0];
    EXPECT_EQ(record.owner, main);
    EXPECT_EQ(record.text, "Line one\nthe longer line two");
    EXPECT_EQ(record.caption, "Validator");
    EXPECT_EQ(record.style, platform::MB_YESNO);
    EXPECT_EQ(record.answer, platform::IDNO);
    EXPECT_EQ(record.focusBefore, edit);
}

// Only the press or only the release of a key.
model::Input Half(unsigned key, model::Input::Stroke stroke) {
    model::Input input = KeyPress(key);
    input.stroke = stroke;
    return input;
}

TEST_F(MessageBoxes, KeysAndClicksPressButtons) {
    const struct Row {
        const char* name;
        unsigned style;
        std::vector<model::Input> inputs;
        int expected;
    } rows[] = {
        {"enter presses the first",
         platform::MB_OKCANCEL,
         {KeyPress(platform::VK_RETURN)},
         platform::IDOK},
        {"escape is cancel",
         platform::MB_OKCANCEL,
         {KeyPress(platform::VK_ESCAPE)},
         platform::IDCANCEL},
        {"escape is ok alone", platform::MB_OK, {KeyPress(platform::VK_ESCAPE)}, platform::IDOK},
        {"escape does nothing for yes/no",
         platform::MB_YESNO | platform::MB_ICONHAND,
         {KeyPress(platform::VK_ESCAPE), KeyPress(platform::VK_TAB), KeyPress(platform::VK_RETURN)},
         platform::IDNO},
        {"left wraps",
         platform::MB_YESNO,
         {KeyPress(platform::VK_LEFT), KeyPress(platform::VK_RETURN)},
         platform::IDNO},
        {"letter key", platform::MB_YESNO, {KeyPress('Y')}, platform::IDYES},
        {"letter character", platform::MB_YESNO, {model::TypedCharacter('n')}, platform::IDNO},
        {"ok and cancel have no mnemonic",
         platform::MB_OKCANCEL,
         {KeyPress('C'), KeyPress('O'), model::TypedCharacter('c'), KeyPress(platform::VK_TAB),
          KeyPress(platform::VK_RETURN)},
         platform::IDCANCEL},
        {"down and up move as right and left",
         platform::MB_YESNO,
         {KeyPress(platform::VK_DOWN), KeyPress(platform::VK_DOWN), KeyPress(platform::VK_UP),
          KeyPress(platform::VK_RETURN)},
         platform::IDNO},
        {"space answers when let go",
         platform::MB_YESNO,
         {KeyPress(platform::VK_TAB), Half(platform::VK_SPACE, model::Input::Stroke::Press)},
         0},
        {"space let go answers the focus",
         platform::MB_YESNO,
         {KeyPress(platform::VK_TAB), Half(platform::VK_SPACE, model::Input::Stroke::Press),
          Half(platform::VK_SPACE, model::Input::Stroke::Release)},
         platform::IDNO},
        {"other input is ignored",
         platform::MB_YESNO,
         {model::TypedCharacter('x'), model::ChooseMenu(101), model::CloseActiveWindow(),
          KeyPress('N')},
         platform::IDNO},
        {"input runs out", platform::MB_OK, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::ScriptedInput script;
        for (const model::Input& step : row.inputs) {
            script.Then(step);
        }
        model::SetInputSource(&script);
        EXPECT_EQ(platform::ShowMessageBox(nullptr, "text", "caption", row.style), row.expected);
        EXPECT_TRUE(model::TopLevelWindows().empty());
    }
}

TEST_F(MessageBoxes, ClickOnAButtonCell) {
    // "Ask" with OK and Cancel: 22 columns wide, 6 rows high, buttons on row 13.
    input
        .Check([&] {
            const WindowHandle box = model::ActiveWindow();
            // Buttons are counted from 0, so 1 is Cancel. It covers columns 39 to 48, which makes
            // 38 the last column before it and 40 a hit. Index 2 has no button and gives an empty
            // rectangle.
            const model::Rect cancel = model::MessageBoxButtonRect(box, 1);
            EXPECT_EQ(cancel.x, 39);
            EXPECT_EQ(cancel.y, 13);
            EXPECT_EQ(cancel.width, 10);
            EXPECT_EQ(model::MessageBoxButtonRect(box, 2).width, 0);
        })
        .Then(model::ClickAt(0, 0))    // outside the box: dropped
        .Then(model::ClickAt(38, 13))  // between the buttons
        .Then(model::ClickAt(40, 13));
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "Delete?", "Ask", platform::MB_OKCANCEL),
              platform::IDCANCEL);
    // The three clicks were taken by the box, so the first two did not close it early.
    EXPECT_TRUE(input.Finished());
}

}  // namespace
}  // namespace model_test
