/*
 * Drives the edit control's clipboard messages, the keys that reach them, and its sideways
 * scrolling. Tests build a main window with edit children, feed them direct messages or scripted
 * input, and then read the text, caret and first visible character back from the model. Scripted
 * steps take effect while RunLoop pulls messages, so expectations about a moment between two steps
 * sit in a Check inside the script. Run packs the usual setup for one focused edit and returns its
 * handle once the loop has ended.
 */
#include "model_test_support.h"

namespace model_test {
namespace {

using model::Input;
using model::KeyPress;
using model::TypedCharacter;

// A control character is the letter's code with the upper bits cleared: 'V' is 0x56, and 0x56 &
// 0x1F gives 0x16; 'Z' is 0x5A and gives 0x1A.
constexpr unsigned char controlV = 0x16;
constexpr unsigned char controlZ = 0x1A;

class EditClipboard : public ModelTest {
protected:
    // Runs the inputs against a focused edit holding text with the selection
    // anchor..caret.
    WindowHandle Run(const char* text, unsigned anchor, unsigned caret,
                     const std::vector<Input>& inputs, unsigned limit = 0, int width = 10) {
        const WindowHandle main = MakeMainWindow();
        const WindowHandle edit = MakeChild(main, "EDIT", 0, 1, 0, 0, width, 1);
        platform::SetFocus(edit);
        platform::WriteWindowText(edit, text);
        // As in Win32, a limit of 0 stands for the control's own maximum, not for an empty text.
        // The rows below that type with the default argument depend on this.
        platform::SendWindowMessage(edit, platform::EM_LIMITTEXT, limit);
        // Positions count characters of the text, so the text has to be written first. Equal
        // anchor and caret give an empty selection, which just places the caret.
        platform::SendWindowMessage(edit, platform::EM_SETSEL, 0,
                                    platform::MakeSelection(anchor, caret));
        model::ScriptedInput script;
        for (const Input& step : inputs) {
            script.Then(step);
        }
        model::SetInputSource(&script);
        RunLoop();
        return edit;
    }
};

// The keys' cut, copy, paste and undo, as Win32 does them, are rows of the
// conformance tables (windowing/conformance/edit_clipboard_tables.cpp).

// The messages work without the keys, and the keys reach the control as the
// messages, so a subclass sees WM_PASTE.
TEST_F(EditClipboard, MessagesAndWhatTheKeysSend) {
    const WindowHandle main = MakeMainWindow();
    const WindowHandle source = MakeChild(main, "EDIT", 0, 1);
    const WindowHandle target = MakeChild(main, "EDIT", 0, 2, 0, 2);
    platform::WriteWindowText(source, "one\r\ntwo");
    EXPECT_EQ(platform::SendWindowMessage(source, platform::EM_CANUNDO), 0);
    // Eight characters cover the whole text: three letters, the two of the line end, and three
    // letters again.
    platform::SendWindowMessage(source, platform::EM_SETSEL, 0, platform::MakeSelection(0, 8));
    platform::SendWindowMessage(source, platform::WM_COPY);
    platform::SendWindowMessage(target, platform::WM_PASTE);
    EXPECT_EQ(TextOf(target), "one");  // a single line ends at the first line end
    EXPECT_EQ(platform::SendWindowMessage(target, platform::EM_CANUNDO), 1);
    EXPECT_EQ(platform::SendWindowMessage(target, platform::EM_UNDO), 1);
    EXPECT_EQ(TextOf(target), "");
    // Positions 1 to 3 select "ne". WM_CLEAR deletes without copying, so the clipboard still holds
    // the text copied above; the paste by key further down gets "one" and not "ne".
    platform::SendWindowMessage(source, platform::EM_SETSEL, 0, platform::MakeSelection(1, 3));
    platform::SendWindowMessage(source, platform::WM_CLEAR);
    EXPECT_EQ(TextOf(source), "o\r\ntwo");
    EXPECT_EQ(platform::SendWindowMessage(source, platform::WM_UNDO), 1);
    EXPECT_EQ(TextOf(source), "one\r\ntwo");

    const WindowHandle typed = MakeChild(main, "EDIT", 0, 3, 0, 4);
    // The lambda must convert to a plain function pointer, so it can capture nothing and reaches
    // these two through static storage. Static values outlive one run of the test, hence the clear
    // before use.
    static std::vector<unsigned> messages;
    static platform::WindowProcedure previous;
    messages.clear();
    previous = platform::SubclassWindow(
        typed, [](WindowHandle window, unsigned message, WordParam word, LongParam value) {
            // WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO have consecutive numbers, so one
            // range test catches the five of them.
            if (message == platform::WM_CHAR ||
                (message >= platform::WM_CUT && message <= platform::WM_UNDO)) {
                messages.push_back(message);
            }
            return platform::CallWindowProcedure(previous, window, message, word, value);
        });
    platform::SetFocus(typed);
    input.Then(TypedCharacter(controlV))
        .Check([&] { EXPECT_EQ(TextOf(typed), "one"); })
        .Then(TypedCharacter(controlZ));
    RunLoop();
    // The subclass notes a message before passing it on, so WM_CHAR stands ahead of the WM_PASTE
    // or WM_UNDO that the control sends itself while handling that character.
    EXPECT_EQ(messages, (std::vector<unsigned>{platform::WM_CHAR, platform::WM_PASTE,
                                               platform::WM_CHAR, platform::WM_UNDO}));
    EXPECT_EQ(TextOf(typed), "");
}

// A text wider than the control scrolls so that the caret stays in view, and
// off an edge cell while text is hidden beyond that edge.
TEST_F(EditClipboard, TextScrollsToKeepTheCaretInView) {
    const Input left = KeyPress(platform::VK_LEFT);
    const Input right = KeyPress(platform::VK_RIGHT);
    // The control is 5 cells wide, and the caret's column is caretAfter minus firstVisible. At the
    // end of ten characters that is 10 - 6 = 4, the last cell. Four steps left would put the caret
    // on column 0 with text hidden before it, so the view moves to 5 and the caret to column 1.
    // Four steps right stop at column 3 for the same reason. After three backspaces the view
    // slides back to 3, leaving no blank cells behind the caret.
    const struct Row {
        const char* name;
        const char* text;
        unsigned caret;
        std::vector<Input> inputs;
        unsigned caretAfter, firstVisible;
    } rows[] = {
        {"fits: no scrolling", "abcd", 4, {KeyPress(platform::VK_END)}, 4, 0},
        {"exactly full, caret at the end", "abcde", 0, {KeyPress(platform::VK_END)}, 5, 1},
        {"end of a long text", "abcdefghij", 0, {KeyPress(platform::VK_END)}, 10, 6},
        {"typing past the edge", "abcd", 4, {TypedCharacter('e'), TypedCharacter('f')}, 6, 2},
        {"left off the marked edge",
         "abcdefghij",
         0,
         {KeyPress(platform::VK_END), left, left, left, left},
         6,
         5},
        {"right off the marked edge", "abcdefghij", 0, {right, right, right, right}, 4, 1},
        {"home", "abcdefghij", 0, {KeyPress(platform::VK_END), KeyPress(platform::VK_HOME)}, 0, 0},
        {"backspace brings text back",
         "abcdefghij",
         0,
         {KeyPress(platform::VK_END), TypedCharacter(8), TypedCharacter(8), TypedCharacter(8)},
         7,
         3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture resets the model once per test, not per row. Without this, windows of
        // earlier rows would remain; the reset comes before the input source is set again and Run
        // builds new windows.
        model::Reset();
        model::SetInputSource(&input);
        const WindowHandle edit = Run(row.text, row.caret, row.caret, row.inputs, 0, 5);
        const std::optional<model::WindowState> state = model::StateOf(edit);
        EXPECT_EQ(state->caret, row.caretAfter);
        EXPECT_EQ(state->firstVisible, row.firstVisible);
    }
}

TEST_F(EditClipboard, AClickCountsFromTheFirstCharacterShown) {
    const WindowHandle edit = Run("abcdefghij", 0, 0, {KeyPress(platform::VK_END)}, 0, 5);
    ASSERT_EQ(model::StateOf(edit)->firstVisible, 6u);
    model::ScriptedInput clicks;
    // The view starts at character 6, so a click on column 2 puts the caret at 6 + 2 = 8. The
    // check runs before the second click moves it again.
    clicks.Then(model::ClickOn(edit, 2, 0)).Check([&] {
        EXPECT_EQ(model::StateOf(edit)->caret, 8u);
    });
    // The cell that marks hidden text scrolls one character back into view.
    clicks.Then(model::ClickOn(edit, 0, 0));
    model::SetInputSource(&clicks);
    RunLoop();
    EXPECT_EQ(model::StateOf(edit)->caret, 6u);
    EXPECT_EQ(model::StateOf(edit)->firstVisible, 5u);
}

}  // namespace
}  // namespace model_test
