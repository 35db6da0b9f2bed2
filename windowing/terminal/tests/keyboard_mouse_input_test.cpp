#include "keyboard_mouse_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "bracketed_paste.h"
#include "curses_include.h"
#include "describe_inputs.h"
#include "key_source.h"
#include "model.h"
#include "platform.h"

namespace terminal {
namespace {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

// The terminal's codes in bursts: each burst is what the terminal has sent
// by the time the reader waits for a code as long as it takes; a shorter
// wait at the end of a burst finds nothing. After the last burst the input
// has ended.
class ScriptedKeys : public KeySource {
public:
    explicit ScriptedKeys(std::vector<std::vector<int>> bursts) : bursts_(std::move(bursts)) {}

    int Read(int waitMilliseconds) override {
        if (!unread_.empty()) {
            const int code = unread_.back();
            unread_.pop_back();
            return code;
        }
        while (burst_ < bursts_.size()) {
            if (position_ < bursts_[burst_].size()) {
                return bursts_[burst_][position_++];
            }
            if (waitMilliseconds != waitForever) {
                return noKey;
            }
            ++burst_;
            position_ = 0;
        }
        return noKey;
    }
    void Unread(int code) override { unread_.push_back(code); }
    void SetRaw(bool raw) override { rawChanges += raw ? "raw " : "keys "; }
    bool Ended() override { return true; }
    void Beep() override { ++beeps; }

    std::string rawChanges;
    int beeps = 0;

private:
    std::vector<std::vector<int>> bursts_;
    std::size_t burst_ = 0;
    std::size_t position_ = 0;
    std::vector<int> unread_;
};

std::vector<int> Bytes(std::string_view text) {
    std::vector<int> codes;
    for (const char c : text) {
        codes.push_back(static_cast<unsigned char>(c));
    }
    return codes;
}

// Every input the codes stand for, until the input ends.
std::vector<model::Input> AllInputs(KeyboardMouseInput& input) {
    std::vector<model::Input> inputs;
    while (std::optional<model::Input> next = input.NextInput()) {
        inputs.push_back(*next);
    }
    return inputs;
}

// Escape before a key or a whole sequence is Alt with that key, whether
// ncurses decoded the key or left the sequence to kestrel; Escape before
// anything else stands alone.
TEST(KeyboardMouseInputTest, TakesEscapeBeforeAKeyAsAlt) {
    struct Row {
        std::vector<int> codes;
        const char* expected;
    };
    const Row rows[] = {
        {Bytes("\x1b\x1b[B"), "alt+key40"},  // ESC ESC [ B: Alt+Down, not Escape
        {Bytes("\x1b\x1bOB"), "alt+key40"},
        {Bytes("\x1b\x1b[1;2A"), "alt+shift+key38"},
        {{0x1B, 0x1B, KEY_DOWN}, "alt+key40"},
        {{0x1B, KEY_DOWN}, "alt+key40"},
        {Bytes("\x1b[1;3B"), "alt+key40"},
        {Bytes("\x1b"
               "c"),
         "alt+key67"},
        {Bytes("\x1b"), "key27"},
        {Bytes("\x1b\x1b"), "key27 key27"},
        {Bytes("\x1b\x1b"
               "c"),
         "key27 alt+key67"},
        {Bytes("\x1b\t"), "key27 key9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        model::Reset();
        ScriptedKeys keys({row.codes});
        KeyboardMouseInput input(keys, nullptr);
        EXPECT_EQ(DescribeInputs(AllInputs(input)), row.expected);
    }
    model::Reset();
}

// A flood of typing is taken whole, in parts, and the screen drawn once it is
// all taken: once while kestrel waits for the first burst, once after it.
TEST(KeyboardMouseInputTest, TakesAllWaitingInputBeforeItDraws) {
    model::Reset();
    const std::string typed(3 * KeyboardMouseInput::readAhead + 5, 'a');
    ScriptedKeys keys({{}, Bytes(typed), Bytes("b")});
    std::vector<std::size_t> drawnAfter;
    std::size_t taken = 0;
    KeyboardMouseInput input(keys, [&] { drawnAfter.push_back(taken); });
    while (input.NextInput()) {
        ++taken;
    }
    EXPECT_EQ(taken, typed.size() + 1);
    EXPECT_EQ(drawnAfter, (std::vector<std::size_t>{0, typed.size(), typed.size() + 1}));
}

MessageResult PlainWindow(WindowHandle window, unsigned message, WordParam word, LongParam value) {
    return platform::DefaultWindowProcedure(window, message, word, value);
}

// Passes on what another source gives and keeps a copy.
class Recording : public model::InputSource {
public:
    explicit Recording(model::InputSource& source) : source_(source) {}
    std::optional<model::Input> NextInput() override {
        std::optional<model::Input> next = source_.NextInput();
        if (next) {
            inputs.push_back(*next);
        }
        return next;
    }
    std::vector<model::Input> inputs;

private:
    model::InputSource& source_;
};

// Codes read ahead of the model meet the menu as it is when the model takes
// them: Alt+F and T arrive together, and T, taken once the menu is open,
// chooses Test by its mnemonic rather than being typed.
TEST(KeyboardMouseInputTest, TakesALetterReadAheadAsTheOpenMenusMnemonic) {
    model::Reset();
    std::string error;
    ASSERT_TRUE(model::LoadResourceScript(R"(
MAINMENU MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Test", 101
    END
END
)",
                                          &error))
        << error;
    platform::RegisterWindowClass({"Plain", 0, platform::IDI_APPLICATION, platform::IDC_ARROW,
                                   platform::COLOR_WINDOW + 1, &PlainWindow});
    const WindowHandle main = platform::CreateWindowOfClass(
        "Plain", "Main", platform::WS_OVERLAPPEDWINDOW, platform::CW_USEDEFAULT, 0,
        platform::CW_USEDEFAULT, 0, nullptr, platform::LoadMenuResource("MAINMENU"));
    platform::ShowWindow(main, platform::SW_SHOWNORMAL);
    ScriptedKeys keys(
        {Bytes("\x1b"
               "ft")});
    KeyboardMouseInput input(keys, nullptr);
    Recording recording(input);
    model::SetInputSource(&recording);
    std::vector<unsigned> commands;
    platform::Message message;
    while (platform::GetNextMessage(message)) {
        if (message.message == platform::WM_COMMAND) {
            commands.push_back(static_cast<unsigned>(message.word & 0xFFFF));
        }
        platform::TranslateKeyMessage(message);
        platform::DispatchToWindow(message);
    }
    EXPECT_EQ(DescribeInputs(recording.inputs), "alt+key70 key84");
    EXPECT_EQ(commands, std::vector<unsigned>{101});
    model::Reset();
}

constexpr const char* pasteScript = R"(
PASTEDLG DIALOG 20, 16, 120, 40
STYLE 0x80C800C0
CAPTION "Paste"
BEGIN
    CONTROL "", 101, "EDIT", 0x50810000, 4, 8, 60, 12
END
)";

std::string editMessages;
platform::WindowProcedure plainEdit = nullptr;

MessageResult RecordingEdit(WindowHandle window, unsigned message, WordParam word,
                            LongParam value) {
    if (message == platform::WM_CHAR) {
        editMessages += "char" + std::to_string(word) + " ";
    } else if (message == platform::WM_PASTE) {
        editMessages += "paste ";
    }
    return platform::CallWindowProcedure(plainEdit, window, message, word, value);
}

MessageResult PasteDialog(WindowHandle dialog, unsigned message, WordParam, LongParam) {
    if (message == platform::WM_INITDIALOG) {
        const WindowHandle edit = platform::GetDialogItem(dialog, 101);
        platform::SendWindowMessage(edit, platform::EM_LIMITTEXT, 8);
        plainEdit = platform::SubclassWindow(edit, &RecordingEdit);
        return 1;
    }
    return 0;
}

// A bracketed paste reaches the field as Ctrl+V, which pastes from the
// clipboard that the paste's text was put on just before: the first line, as
// much as the limit leaves room for. What follows the paste is typed as
// usual, and the paste's bytes are read raw, whatever keys they spell.
TEST(KeyboardMouseInputTest, DeliversABracketedPasteThroughTheFieldsPaste) {
    model::Reset();
    std::string error;
    ASSERT_TRUE(model::LoadResourceScript(pasteScript, &error)) << error;
    model::SetClipboardText("before");
    editMessages.clear();
    ScriptedKeys keys({Bytes("\x1b[200~Mi\x1b[Ackey Mouse\rsecond line\x1b[201~"), Bytes("z")});
    std::string pasted;
    std::string shown;
    KeyboardMouseInput input(keys, [&] {
        shown = model::StateOf(model::FindControl(101))->text;
        pasted = model::ClipboardText();
    });
    model::SetInputSource(&input);
    platform::RunDialogFromTemplate("PasteDlg", nullptr, &PasteDialog, 0);
    EXPECT_EQ(pasted, "Mi\x1b[Ackey Mouse\r\n");
    EXPECT_EQ(shown, "Mi\x1b[Acke");
    EXPECT_EQ(editMessages, "char22 paste char122 ");
    EXPECT_EQ(keys.rawChanges, "raw keys ");
    model::Reset();
}

TEST(BracketedPasteTest, KeepsTheFirstLineAsWindows1252TextUntilTheClosingSequence) {
    struct Row {
        std::string bytes;
        std::string text;
        bool closed;
    };
    const Row rows[] = {
        {"abc\x1b[201~", "abc", true},
        {"abc\x1b[201~d", "abc", true},
        {"a\x1b[20x\x1b[201~", "a\x1b[20x", true},  // a closing sequence broken off is text
        {"a\x1b\x1b[201~", "a\x1b", true},
        {"a\x1b[201", "a", false},               // held back until the next byte tells
        {"one\rtwo\x1b[201~", "one\r\n", true},  // terminals send line ends as CR
        {"one\r\ntwo", "one\r\n", false},
        {"one\ntwo\rthree", "one\r\n", false},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", false},
        {"\xC4\x81", "?", false},  // a letter that Windows-1252 lacks
        {"\xC3(", "?(", false},    // a sequence broken off
        {"\xC3\xC3\xA9", "?\xE9", false},
        {"\xFF"
         "a",
         "?a", false},
        {"\xE2\x82\r", "?\r\n", false},
        {"\xE0\x80\x80", "?", false},  // overlong
        {"\t\x03", "\t\x03", false},   // control characters are left to the control
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        BracketedPaste paste;
        bool closed = false;
        for (const char c : row.bytes) {
            if (paste.Feed(static_cast<unsigned char>(c))) {
                closed = true;
                break;
            }
        }
        EXPECT_EQ(paste.Text(), row.text);
        EXPECT_EQ(closed, row.closed);
    }
}

TEST(BracketedPasteTest, KeepsAtMostTheLongestTextAndReadsOnToTheEnd) {
    BracketedPaste paste;
    for (std::size_t i = 0; i < BracketedPaste::longestText + 10; ++i) {
        ASSERT_FALSE(paste.Feed('a'));
    }
    bool closed = false;
    for (const char c : BracketedPaste::closing) {
        closed = paste.Feed(static_cast<unsigned char>(c));
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(paste.Text(), std::string(BracketedPaste::longestText, 'a'));
}

}  // namespace
}  // namespace terminal
