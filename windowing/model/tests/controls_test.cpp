/*
 * Drives edit controls with scripted keys and clicks, and with the messages a program sends, then
 * compares text, selection, caret, limit and focus. The two table tests make a fresh edit for each
 * row, set it up, play the row's inputs through RunLoop and read the result before destroying the
 * edit. Results come from EM_GETSEL where the ordered ends of the selection are enough, and from
 * model::StateOf where the caret or another inner value is needed.
 */
#include "model_test_support.h"

namespace model_test {
namespace {

using model::Input;
using model::KeyPress;
using model::TypedCharacter;
using platform::VK_DELETE;
using platform::VK_END;
using platform::VK_HOME;
using platform::VK_LEFT;
using platform::VK_RIGHT;

class Controls : public ModelTest {};

TEST_F(Controls, EditTypingSelectionAndLimit) {
    constexpr bool shift = true;
    // anchor and caret may come in either order, while start and end are what EM_GETSEL reports,
    // the lower first. In the row with anchor 3 and caret 1, Backspace removes "bc" from "abcd",
    // which leaves "ad" with both ends at 1. A limit of 0 is no limit of zero characters: it sets
    // the largest one, so those rows can still type.
    const struct Row {
        const char* name;
        const char* text;
        unsigned anchor, caret, limit;
        std::vector<Input> inputs;
        const char* expected;
        unsigned start, end;
    } rows[] = {
        {"insert at caret", "13", 1, 1, 0, {TypedCharacter('2')}, "123", 2, 2},
        {"replace selection", "abcd", 1, 3, 0, {TypedCharacter('x')}, "axd", 2, 2},
        {"high characters are typed", "", 0, 0, 0, {TypedCharacter(0xE9)}, "\xE9", 1, 1},
        {"limit refuses", "ab", 2, 2, 2, {TypedCharacter('c')}, "ab", 2, 2},
        {"replacing within the limit", "ab", 0, 1, 2, {TypedCharacter('c')}, "cb", 1, 1},
        {"backspace before caret", "abc", 2, 2, 0, {TypedCharacter(8)}, "ac", 1, 1},
        {"backspace at start", "abc", 0, 0, 0, {TypedCharacter(8)}, "abc", 0, 0},
        {"backspace key deletes selection",
         "abcd",
         3,
         1,
         0,
         {KeyPress(platform::VK_BACK)},
         "ad",
         1,
         1},
        {"control characters change nothing",
         "ab",
         1,
         1,
         0,
         {TypedCharacter(9), TypedCharacter(13), TypedCharacter(27)},
         "ab",
         1,
         1},
        {"tab enter escape keys change nothing",
         "ab",
         1,
         1,
         0,
         {KeyPress(platform::VK_TAB), KeyPress(platform::VK_RETURN), KeyPress(platform::VK_ESCAPE)},
         "ab",
         1,
         1},
        {"delete after caret", "abc", 1, 1, 0, {KeyPress(VK_DELETE)}, "ac", 1, 1},
        {"delete at end", "abc", 3, 3, 0, {KeyPress(VK_DELETE)}, "abc", 3, 3},
        {"left and right",
         "abc",
         1,
         1,
         0,
         {KeyPress(VK_RIGHT), KeyPress(VK_RIGHT), KeyPress(VK_RIGHT)},
         "abc",
         3,
         3},
        {"left at start stays", "abc", 0, 0, 0, {KeyPress(VK_LEFT)}, "abc", 0, 0},
        // As on Win32, a plain arrow moves on from the caret and drops the selection.
        {"left from the caret", "abcd", 1, 3, 0, {KeyPress(VK_LEFT)}, "abcd", 2, 2},
        {"right from the caret", "abcd", 3, 1, 0, {KeyPress(VK_RIGHT)}, "abcd", 2, 2},
        {"home and end", "abc", 1, 1, 0, {KeyPress(VK_END)}, "abc", 3, 3},
        {"shift extends from the anchor",
         "abcd",
         1,
         1,
         0,
         {KeyPress(VK_RIGHT, shift), KeyPress(VK_RIGHT, shift)},
         "abcd",
         1,
         3},
        {"shift back over the anchor",
         "abcd",
         2,
         2,
         0,
         {KeyPress(VK_RIGHT, shift), KeyPress(VK_LEFT, shift), KeyPress(VK_LEFT, shift)},
         "abcd",
         1,
         2},
        {"shift home", "abcd", 3, 3, 0, {KeyPress(VK_HOME, shift)}, "abcd", 0, 3},
        {"shift end then type",
         "abcd",
         1,
         1,
         0,
         {KeyPress(VK_END, shift), TypedCharacter('z')},
         "az",
         2,
         2},
    };
    const WindowHandle main = MakeMainWindow();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new edit for each row keeps the text, limit and selection of one row out of the next.
        const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
        // Scripted keys and characters name no window; they go to the one with the focus.
        platform::SetFocus(edit);
        platform::WriteWindowText(edit, row.text);
        platform::SendWindowMessage(edit, platform::EM_LIMITTEXT, row.limit);
        // This has to follow the text, since positions are clamped to its length: on an empty edit
        // 1, 3 would become 0, 0.
        platform::SendWindowMessage(edit, platform::EM_SETSEL, 0,
                                    platform::MakeSelection(row.anchor, row.caret));
        model::ScriptedInput script;
        for (const Input& step : row.inputs) {
            script.Then(step);
        }
        // The source is a pointer to a local, so script has to stay alive until RunLoop has used
        // up its steps.
        model::SetInputSource(&script);
        RunLoop();
        EXPECT_EQ(TextOf(edit), row.expected);
        const MessageResult selection = platform::SendWindowMessage(edit, platform::EM_GETSEL);
        EXPECT_EQ(platform::SelectionStart(selection), row.start);
        EXPECT_EQ(platform::SelectionEnd(selection), row.end);
        platform::DestroyWindow(edit);
    }
}

// A front-end places the caret at the moving end of the selection, which is
// not always its end.
TEST_F(Controls, EditStateReportsTheCaret) {
    constexpr bool shift = true;
    // Each row starts with the caret at 2 in "abcd" and nothing selected. Two shifted lefts select
    // 0 to 2 with the caret at 0; one shifted right selects 2 to 3 with the caret at 3.
    const struct Row {
        const char* name;
        std::vector<Input> inputs;
        unsigned caret;
    } rows[] = {
        {"typing", {TypedCharacter('x')}, 3},
        {"shift right grows at the end", {KeyPress(VK_RIGHT, shift)}, 3},
        {"shift left grows at the start", {KeyPress(VK_LEFT, shift), KeyPress(VK_LEFT, shift)}, 0},
        {"shift home", {KeyPress(VK_HOME, shift)}, 0},
    };
    const WindowHandle main = MakeMainWindow();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
        platform::SetFocus(edit);
        platform::WriteWindowText(edit, "abcd");
        platform::SendWindowMessage(edit, platform::EM_SETSEL, 0, platform::MakeSelection(2, 2));
        model::ScriptedInput script;
        for (const Input& step : row.inputs) {
            script.Then(step);
        }
        model::SetInputSource(&script);
        RunLoop();
        // EM_GETSEL would answer 0, 2 whichever end had moved, so the caret is read from the
        // model's state.
        EXPECT_EQ(model::StateOf(edit)->caret, row.caret);
        platform::DestroyWindow(edit);
    }
}

TEST_F(Controls, EditProgramMessages) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle edit = MakeChild(main, "EDIT", 0, 1);
    // Sends EM_GETSEL anew at each call, so every comparison below sees the selection as it is at
    // that moment.
    const auto selection = [&] {
        const MessageResult answer = platform::SendWindowMessage(edit, platform::EM_GETSEL);
        return std::pair{platform::SelectionStart(answer), platform::SelectionEnd(answer)};
    };
    // The limit of a new edit, before any EM_LIMITTEXT.
    EXPECT_EQ(model::StateOf(edit)->limit, 32767u);
    platform::SendWindowMessage(edit, platform::EM_LIMITTEXT, 19);
    EXPECT_EQ(model::StateOf(edit)->limit, 19u);
    // Zero stands for the largest limit, not for an edit that takes no text.
    platform::SendWindowMessage(edit, platform::EM_LIMITTEXT, 0);
    EXPECT_EQ(model::StateOf(edit)->limit, 0x7FFFFFFEu);

    platform::WriteWindowText(edit, "hello");
    EXPECT_EQ(selection(), (std::pair{0u, 0u}));
    // The text is "hello", five characters long. Ends in the wrong order are swapped, so 3, 1
    // reads back as 1, 3. Positions past the text come down to 5: 2, 99 selects 2 to 5, and 7, 8
    // leaves an empty selection at the end.
    const struct {
        unsigned start, end, expectedStart, expectedEnd;
    } rows[] = {
        {1, 3, 1, 3}, {3, 1, 1, 3}, {2, 99, 2, 5}, {0, 0xFFFF, 0, 5}, {7, 8, 5, 5},
    };
    for (const auto& row : rows) {
        // One number names both ends in a failure: 2099 is start 2, end 99.
        SCOPED_TRACE(row.start * 1000 + row.end);
        platform::SendWindowMessage(edit, platform::EM_SETSEL, 0,
                                    platform::MakeSelection(row.start, row.end));
        EXPECT_EQ(selection(), (std::pair{row.expectedStart, row.expectedEnd}));
    }
    // A start of -1 removes the selection and keeps the caret.
    platform::SendWindowMessage(edit, platform::EM_SETSEL, 0, platform::MakeSelection(1, 4));
    // 0xFFFF is -1 in the 16 bits a position has here. The end given with it, 0, is not used: the
    // caret stays at 4, where the selection before left it.
    platform::SendWindowMessage(edit, platform::EM_SETSEL, 0, platform::MakeSelection(0xFFFF, 0));
    EXPECT_EQ(selection(), (std::pair{4u, 4u}));
    EXPECT_EQ(platform::SendWindowMessage(edit, platform::EM_GETLINECOUNT), 1);
    EXPECT_EQ(platform::SendWindowMessage(edit, platform::WM_GETDLGCODE),
              platform::DLGC_WANTCHARS | platform::DLGC_HASSETSEL | platform::DLGC_WANTARROWS);
    // One byte has room for the terminator alone, so no character of "hello" is copied and the
    // count is 0.
    char small[1];
    EXPECT_EQ(platform::ReadWindowText(edit, small, 1), 0);
    EXPECT_STREQ(small, "");
}

TEST_F(Controls, ClickInEditTakesFocusAndPlacesTheCaret) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle first = MakeChild(main, "EDIT", 0, 1, 0, 0, 10, 1);
    const WindowHandle second = MakeChild(main, "EDIT", 0, 2, 0, 2, 10, 1);
    platform::WriteWindowText(second, "abcdef");
    platform::SetFocus(first);
    // The focus starts on first and the last click is on first again, so the click on second has
    // to take the focus away for the return to mean anything. Column 3 of "abcdef" puts the caret
    // before the d, at offset 3.
    input.Then(model::ClickOn(second, 3, 0)).Then(model::ClickOn(first, 8, 0));
    RunLoop();
    EXPECT_EQ(platform::GetFocus(), first);
    // The position outlives the loss of the focus to the later click.
    EXPECT_EQ(model::StateOf(second)->selectionStart, 3u);
    EXPECT_EQ(model::StateOf(first)->selectionEnd, 0u);  // clamped to the empty text
}

}  // namespace
}  // namespace model_test
