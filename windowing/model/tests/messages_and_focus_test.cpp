/*
 * Pins down how focus changes, posted messages, key translation, destruction and subclassing
 * behave, largely by the order of the messages windows receive. Record puts a recording procedure
 * in front of a control's own, and the main window's class records by itself; both write to the
 * shared list received. Tests therefore set up first, clear the list, act, and compare. Scripted
 * input is handed out by GetNextMessage, so it has no effect until a loop runs.
 */
#include "model_test_support.h"

namespace model_test {
namespace {

using platform::WM_KILLFOCUS;
using platform::WM_SETFOCUS;

class MessagesAndFocus : public ModelTest {};

TEST_F(MessagesAndFocus, FocusChangeNamesTheOtherWindowInOrder) {
    const WindowHandle main = MakeMainWindow();
    // Push buttons, which tell their parent nothing of the focus.
    const WindowHandle first = MakeChild(main, "BUTTON", 0, 1);
    const WindowHandle second = MakeChild(main, "BUTTON", 0, 2);
    Record(first);
    Record(second);
    platform::SetFocus(first);
    received.clear();

    // SetFocus answers the window that had the focus before. The loser hears first, and its word
    // names the winner; the winner's word names the loser.
    EXPECT_EQ(platform::SetFocus(second), first);
    const std::vector<Received> expected = {
        {first, WM_KILLFOCUS, reinterpret_cast<WordParam>(second), 0},
        {second, WM_SETFOCUS, reinterpret_cast<WordParam>(first), 0},
    };
    EXPECT_EQ(received, expected);
    EXPECT_EQ(platform::GetFocus(), second);

    received.clear();
    platform::SetFocus(second);  // already there: nothing happens
    EXPECT_TRUE(received.empty());
}

TEST_F(MessagesAndFocus, DisabledOrDestroyedWindowsNeverTakeTheFocus) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
    const WindowHandle other = MakeChild(main, "EDIT", 0, 2);
    const WindowHandle label = MakeChild(main, "STATIC", 0, 3);
    platform::SetFocus(edit);

    platform::EnableWindow(other, false);
    // A null answer can also mean that no window had the focus before, so the focus itself is
    // checked as well.
    EXPECT_EQ(platform::SetFocus(other), nullptr);
    EXPECT_EQ(platform::GetFocus(), edit);
    // A label is an enabled window like any other: it may hold the focus.
    EXPECT_EQ(platform::SetFocus(label), edit);
    EXPECT_EQ(platform::SetFocus(edit), label);

    // Disabling the focus window takes the focus away.
    EXPECT_FALSE(platform::EnableWindow(edit, false));
    EXPECT_EQ(platform::GetFocus(), nullptr);
    EXPECT_TRUE(platform::EnableWindow(edit, true));

    // A destroyed focus window hands the focus to its parent first.
    platform::SetFocus(edit);
    platform::DestroyWindow(edit);
    EXPECT_FALSE(platform::IsWindow(edit));
    EXPECT_EQ(platform::GetFocus(), main);
    // The old handle stays harmless to use: it cannot take the focus, and a message sent to it is
    // answered with 0.
    EXPECT_EQ(platform::SetFocus(edit), nullptr);
    EXPECT_EQ(platform::SendWindowMessage(edit, platform::WM_GETTEXTLENGTH), 0);
}

TEST_F(MessagesAndFocus, PostedMessageRunsAfterTheCurrentOneAndBeforeInput) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
    const WindowHandle gone = MakeChild(main, "EDIT", 0, 2);
    platform::SetFocus(edit);
    Record(edit);
    Record(gone);
    // The character is scripted before anything is posted, yet it arrives last, since the queue is
    // emptied before input is asked for.
    input.Type("a");
    ASSERT_TRUE(platform::PostWindowMessage(edit, platform::WM_USER, 1));
    ASSERT_TRUE(platform::PostWindowMessage(gone, platform::WM_USER, 2));
    ASSERT_TRUE(platform::PostWindowMessage(edit, platform::WM_USER + 1, 3));
    // Destroying the window after the post leaves a message waiting for a dead handle. That one is
    // dropped quietly in the loop, while a new post to the same handle fails at once.
    platform::DestroyWindow(gone);
    received.clear();
    EXPECT_FALSE(platform::PostWindowMessage(gone, platform::WM_USER));

    RunLoop();
    // The message for the destroyed window is dropped; the typed character
    // comes after both posted messages.
    const std::vector<Received> expected = {
        {edit, platform::WM_USER, 1, 0},
        {edit, platform::WM_USER + 1, 3, 0},
        {edit, platform::WM_CHAR, 'a', 0},
    };
    EXPECT_EQ(ReceivedBy(edit), expected);
    EXPECT_TRUE(model::InputRanOut());
}

TEST_F(MessagesAndFocus, DestroyingTheMainWindowEndsTheLoopWithOneQuit) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle child = MakeChild(main, "BUTTON", 0, 7);
    Record(child);
    // The "x" is bait: it must still be unread when the loop ends.
    input.Then(model::CloseActiveWindow()).Type("x");
    received.clear();

    platform::Message message;
    int handled = 0;
    // The loop is written out because it must act on one message before dispatching it and look at
    // the last message afterwards, which RunLoop keeps to itself.
    while (platform::GetNextMessage(message)) {
        if (message.window == main && message.message == platform::WM_SYSCOMMAND) {
            // The quit is asked for before the close command is dispatched, so destroying the
            // window comes second. The final word of 5 shows that the program's own code is the
            // one delivered.
            platform::PostQuit(5);  // a program may also ask for the end itself
        }
        platform::DispatchToWindow(message);
        ++handled;
    }
    EXPECT_EQ(message.message, platform::WM_QUIT);
    EXPECT_EQ(message.word, 5u);
    EXPECT_FALSE(platform::IsWindow(main));
    EXPECT_FALSE(platform::IsWindow(child));
    // The parent hears WM_DESTROY before its child. WM_SYSCOMMAND is missing from the list because
    // the recording procedure does not note it.
    const std::vector<Received> expected = {
        {main, platform::WM_CLOSE, 0, 0},
        {main, platform::WM_DESTROY, 0, 0},
        {child, platform::WM_DESTROY, 0, 0},
    };
    EXPECT_EQ(received, expected);
    // Input is left over: the loop ended on WM_QUIT, and only one came.
    EXPECT_FALSE(model::InputRanOut());
    EXPECT_FALSE(input.Finished());
}

TEST_F(MessagesAndFocus, TranslateQueuesTheControlCharactersOfKeys) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
    platform::SetFocus(edit);
    Record(edit);
    // Letters, digits and Space give their character too; the caret keys none.
    const struct {
        unsigned key;
        unsigned character;  // 0 for none
    } rows[] = {{platform::VK_BACK, 0x08},
                {platform::VK_TAB, 0x09},
                {platform::VK_RETURN, 0x0D},
                {platform::VK_ESCAPE, 0x1B},
                {platform::VK_LEFT, 0},
                {platform::VK_SPACE, ' '},
                {'A', 'a'},
                {'7', '7'}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        received.clear();
        // The key message is made by hand and never dispatched, so no WM_KEYDOWN shows up in the
        // record, just what the translation queued.
        platform::TranslateKeyMessage({edit, platform::WM_KEYDOWN, row.key, 0});
        // This marker is queued behind any character. For a caret key it arrives alone, which
        // proves that nothing was queued; for the others it must come second.
        platform::PostWindowMessage(edit, platform::WM_USER);
        platform::Message message;
        while (platform::GetNextMessage(message)) {
            platform::DispatchToWindow(message);
        }
        std::vector<Received> expected;
        if (row.character != 0) {
            expected.push_back({edit, platform::WM_CHAR, row.character, 0});
        }
        expected.push_back({edit, platform::WM_USER, 0, 0});
        EXPECT_EQ(ReceivedBy(edit), expected);
    }
}

TEST_F(MessagesAndFocus, SubclassingChainsToTheClassProcedure) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 42);
    platform::BindWindowObject(edit, this);
    EXPECT_EQ(platform::BoundWindowObject(edit), this);
    Record(edit);
    // The recording procedure now stands in front of the edit's own. Text can still be stored and
    // read because it hands on what it receives.
    EXPECT_TRUE(platform::WriteWindowText(edit, "hello"));
    // Four bytes hold three characters and the closing null, so "hello" is cut to "hel". The
    // returned 3 does not count the null.
    char buffer[4];
    EXPECT_EQ(platform::ReadWindowText(edit, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "hel");
    EXPECT_EQ(platform::GetParent(edit), main);
    EXPECT_EQ(platform::GetDlgCtrlID(edit), 42);
    platform::BindWindowObject(edit, nullptr);
    EXPECT_EQ(platform::BoundWindowObject(edit), nullptr);
}

TEST_F(MessagesAndFocus, KeysGoToTheFocusAndDisabledControlsTakeNoInput) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1, 2, 3, 10, 1);
    const WindowHandle other = MakeChild(main, "EDIT", 0, 2, 2, 5, 10, 1);
    platform::SetFocus(edit);
    // Steps run in order: "ab" reaches the focused edit, then the other edit is disabled, then
    // clicked. Had the click moved the focus, "c" would be missing from the first edit.
    input.Type("ab")
        .Check([&] { platform::EnableWindow(other, false); })
        .Then(model::ClickOn(other))
        .Type("c");
    RunLoop();
    EXPECT_EQ(TextOf(edit), "abc");
    EXPECT_EQ(TextOf(other), "");
    EXPECT_EQ(platform::GetFocus(), edit);
}

}  // namespace
}  // namespace model_test
