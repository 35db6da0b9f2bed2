/*
 * Shows a message box as a model window with one child button per answer and returns the answer
 * chosen. Show builds and sizes the box, disables the owner, moves the focus to the default button
 * and runs a modal loop until box.answered is set; then it restores owner and focus and destroys
 * the box. Keys, letters and clicks all end in Press, which stores the answer in window.box. The
 * buttons pass their keys on to the box's Procedure, so it matters little which window the keys
 * arrive at.
 */
#include "message_box_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "message_pump.h"
#include "model_state.h"

namespace model {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

namespace {

constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;

// Only the low four bits of the style pick the set; an unknown value gives a single OK. The order
// is the order on the screen, the first being the default, and the list is never empty, which the
// width and focus arithmetic relies on.
std::vector<int> ButtonsFor(unsigned style) {
    switch (style & 0x0F) {
        case platform::MB_OKCANCEL:
            return {platform::IDOK, platform::IDCANCEL};
        case 2:
            return {IDABORT, IDRETRY, IDIGNORE};
        case 3:
            return {platform::IDYES, platform::IDNO, platform::IDCANCEL};
        case platform::MB_YESNO:
            return {platform::IDYES, platform::IDNO};
        case 5:
            return {IDRETRY, platform::IDCANCEL};
        default:
            return {platform::IDOK};
    }
}

// Splits at LF and drops a CR before it. There is at least one line, and a final line end adds an
// empty one: "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

int ButtonWidth(int answer) {
    return static_cast<int>(std::strlen(MessageBoxModel::ButtonLabel(answer))) + 4;
}

// Buttons stand two columns apart, and the gap counted after the last one is taken off again: OK
// (6) and Cancel (10) need 6 + 2 + 10 = 18.
int ButtonsWidth(const std::vector<int>& buttons) {
    int width = 0;
    for (int answer : buttons) {
        width += ButtonWidth(answer) + 2;
    }
    return width - 2;
}

}  // namespace

// PressLetter uses the first character as the button's key, so the labels within one set must
// start with different letters.
const char* MessageBoxModel::ButtonLabel(int answer) {
    switch (answer) {
        case platform::IDOK:
            return "OK";
        case platform::IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case platform::IDYES:
            return "Yes";
        case platform::IDNO:
            return "No";
        default:
            return "";
    }
}

Rect MessageBoxModel::ButtonRect(const ModelWindow& window, int index) {
    const std::vector<int>& buttons = window.box.buttons;
    if (index < 0 || index >= static_cast<int>(buttons.size())) {
        return {};
    }
    // The row of buttons is centred: a box at column 10 and 30 wide puts OK at 10 + (30 - 18) / 2
    // = 16 and Cancel at 16 + 6 + 2 = 24.
    int column = window.rect.x + (window.rect.width - ButtonsWidth(buttons)) / 2;
    for (int i = 0; i < index; ++i) {
        column += ButtonWidth(buttons[static_cast<std::size_t>(i)]) + 2;
    }
    return {column, window.rect.y + window.rect.height - 2,
            ButtonWidth(buttons[static_cast<std::size_t>(index)]), 1};
}

// The first valid answer stands: a later one, or one that no button has, is refused with false.
// Nothing closes here; the loop in Show ends when it sees answered.
bool MessageBoxModel::Press(ModelWindow& window, int answer) {
    const auto& buttons = window.box.buttons;
    if (window.box.answered || std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
        return false;
    }
    window.box.answer = answer;
    window.box.answered = true;
    return true;
}

void MessageBoxModel::PressKey(ModelWindow& window, unsigned key) {
    MessageBoxModel& box = window.box;
    const int count = static_cast<int>(box.buttons.size());
    const auto has = [&](int button) {
        return std::find(box.buttons.begin(), box.buttons.end(), button) != box.buttons.end();
    };
    switch (key) {
        case platform::VK_RETURN:
        case platform::VK_SPACE:
            Press(window, box.buttons[static_cast<std::size_t>(box.focusedButton)]);
            break;
        // Escape answers Cancel where it is offered, or OK when that is the only button. A box
        // with Yes and No, or with Abort, Retry and Ignore, ignores it.
        case platform::VK_ESCAPE:
            if (has(platform::IDCANCEL)) {
                Press(window, platform::IDCANCEL);
            } else if (count == 1) {
                Press(window, platform::IDOK);
            }
            break;
        case platform::VK_TAB:
        case platform::VK_RIGHT:
            // Shift reverses Tab only, not the Right key. Going back adds count - 1 to stay
            // non-negative: with 3 buttons, from 0, (0 + 2) % 3 gives 2.
            box.focusedButton = State().shiftDown && key == platform::VK_TAB
                                    ? (box.focusedButton + count - 1) % count
                                    : (box.focusedButton + 1) % count;
            break;
        case platform::VK_LEFT:
            box.focusedButton = (box.focusedButton + count - 1) % count;
            break;
        default:
            if (key >= 'A' && key <= 'Z') {
                PressLetter(window, static_cast<unsigned char>(key));
            }
            break;
    }
    // Runs after every key so that the focus follows focusedButton; once the box is answered it
    // does nothing.
    FocusButton(window);
}

void MessageBoxModel::FocusButton(ModelWindow& window) {
    // The children were added in the order of box.buttons, so one index serves both lists.
    const auto index = static_cast<std::size_t>(window.box.focusedButton);
    if (window.box.answered || index >= window.children.size()) {
        return;
    }
    const WindowHandle button = window.children[index];
    if (State().focus != button) {
        platform::SetFocus(button);
    }
}

MessageResult MessageBoxModel::ButtonProcedure(WindowHandle handle, unsigned message,
                                               WordParam word, LongParam value) {
    ModelWindow* button = Find(handle);
    ModelWindow* box = button != nullptr ? Find(button->parent) : nullptr;
    if (box == nullptr) {
        return 0;
    }
    switch (message) {
        case platform::WM_KEYDOWN:
        case platform::WM_SYSKEYDOWN:
        case platform::WM_CHAR:
            // The box takes its keys as a dialog does, whichever button has
            // the focus.
            return Procedure(box->handle, message, word, value);
        // The press alone answers, without waiting for the button to come up; the button's id is
        // its answer.
        case platform::WM_LBUTTONDOWN:
            Press(*box, button->id);
            return 0;
        case platform::WM_GETDLGCODE:
            return platform::DLGC_BUTTON | ((button->style & 0x0F) == platform::BS_DEFPUSHBUTTON
                                                ? platform::DLGC_DEFPUSHBUTTON
                                                : platform::DLGC_UNDEFPUSHBUTTON);
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

void MessageBoxModel::PressLetter(ModelWindow& window, unsigned char letter) {
    for (int answer : window.box.buttons) {
        // One typed letter can arrive as both WM_KEYDOWN and WM_CHAR; when the first has answered,
        // Press refuses the second.
        if (std::toupper(static_cast<unsigned char>(ButtonLabel(answer)[0])) ==
            std::toupper(letter)) {
            Press(window, answer);
            return;
        }
    }
}

MessageResult MessageBoxModel::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                         LongParam value) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
        case platform::WM_KEYDOWN:
        case platform::WM_SYSKEYDOWN:
            PressKey(*window, static_cast<unsigned>(word));
            return 0;
        case platform::WM_CHAR:
            // The mask keeps the value within the range that isalpha accepts.
            if (std::isalpha(static_cast<int>(word & 0xFF))) {
                PressLetter(*window, static_cast<unsigned char>(word & 0xFF));
            }
            return 0;
        case platform::WM_LBUTTONDOWN: {
            // The message carries cells relative to the box, while ButtonRect works in screen
            // cells, so the box's origin is added back. This serves clicks sent to the box itself
            // rather than to a button child.
            const int column = window->rect.x + PointColumn(value);
            const int row = window->rect.y + PointRow(value);
            for (std::size_t i = 0; i < window->box.buttons.size(); ++i) {
                const Rect cell = ButtonRect(*window, static_cast<int>(i));
                if (row == cell.y && column >= cell.x && column < cell.x + cell.width) {
                    Press(*window, window->box.buttons[i]);
                }
            }
            return 0;
        }
        case platform::WM_SYSCOMMAND:
            // Closing the box counts as Escape, so it has no effect where Escape has none.
            if (word == platform::SC_CLOSE) {
                PressKey(*window, platform::VK_ESCAPE);
            }
            return 0;
        // Kept from the default processing, which would normally destroy the window while Show is
        // still waiting for its answer.
        case platform::WM_CLOSE:
            return 0;
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

int MessageBoxModel::Show(WindowHandle owner, const char* text, const char* caption,
                          unsigned style) {
    ModelState& state = State();
    const std::string boxText = text != nullptr ? text : "";
    const std::string boxCaption = caption != nullptr ? caption : "Error";
    // The index is kept instead of a reference because another box shown during the modal loop
    // adds a record and may move the existing ones. The answer stays 0 in the record until this
    // box is done.
    const std::size_t record = state.messageBoxes.size();
    state.messageBoxes.push_back({owner, boxText, boxCaption, style, 0, state.focus});
    const WindowHandle focusBefore = state.focus;

    // This reference is still used after the buttons are created below, so Create must leave
    // existing windows where they are.
    ModelWindow& window = state.Create();
    window.kind = WindowKind::MessageBox;
    window.className = "#32770";
    window.procedure = &MessageBoxModel::Procedure;
    window.owner = Find(owner) != nullptr ? owner : nullptr;
    window.style = platform::WS_POPUP | platform::WS_CAPTION | platform::WS_VISIBLE;
    window.visible = true;
    window.text = boxCaption;
    window.box.style = style;
    window.box.text = boxText;
    window.box.buttons = ButtonsFor(style);

    const std::vector<std::string> lines = Lines(boxText);
    // The widest of caption, text lines and buttons decides, each plus 4. Caption "Note" (8), text
    // "Save?" (9) and OK with Cancel (22) give 22 columns and 1 + 5 = 6 rows; on an 80 by 25
    // screen the box stands at column 29, row 9. A box larger than the screen is cut to its size.
    int width = static_cast<int>(boxCaption.size()) + 4;
    for (const std::string& line : lines) {
        width = std::max(width, static_cast<int>(line.size()) + 4);
    }
    width = std::max(width, ButtonsWidth(window.box.buttons) + 4);
    width = std::min(width, state.screenColumns);
    const int height = std::min(static_cast<int>(lines.size()) + 5, state.screenRows);
    window.rect = {(state.screenColumns - width) / 2, (state.screenRows - height) / 2, width,
                   height};
    const WindowHandle handle = window.handle;
    state.topLevels.push_back(handle);
    // One push button per answer, the first the default; each is a child
    // window whose id is its answer.
    const std::vector<int>& answers = window.box.buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        ModelWindow& button = state.Create();
        button.kind = WindowKind::Button;
        button.className = "BUTTON";
        button.procedure = &MessageBoxModel::ButtonProcedure;
        button.parent = handle;
        button.id = answers[i];
        button.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP |
                       (i == 0 ? platform::BS_DEFPUSHBUTTON : platform::BS_PUSHBUTTON);
        button.visible = true;
        button.text = ButtonLabel(answers[i]);
        // ButtonRect needs the box's rectangle and its full list of answers, so both are set
        // before this loop.
        button.rect = ButtonRect(window, static_cast<int>(i));
        window.children.push_back(button.handle);
    }

    // The owner is disabled first; then the box's default button takes the
    // focus, so the control that had it hears that the button took it.
    const bool disabledOwner = window.owner != nullptr && platform::IsWindowEnabled(owner);
    if (disabledOwner) {
        platform::EnableWindow(owner, false);
    }
    if (ModelWindow* box = Find(handle)) {
        FocusButton(*box);
    }

    int answer = 0;
    // The condition follows Find(handle) without a test, so the box must exist for as long as the
    // loop runs. If RunModal returns false, the answer stays 0.
    if (MessagePump::RunModal(handle, [handle] { return Find(handle)->box.answered; })) {
        answer = Find(handle)->box.answer;
    }

    // The owner is enabled again; the focus moves from the button to the box
    // and goes back while the box still stands, so the window that gets it
    // hears that it came from the box. With nothing focused before, the
    // owner takes it.
    if (disabledOwner) {
        platform::EnableWindow(owner, true);
    }
    if (State().focus != nullptr && State().IsInside(State().focus, handle)) {
        platform::SetFocus(handle);
    }
    // The window focused before may have been destroyed meanwhile, so it is looked up again. The
    // owner then gets the focus only if it is still inside the box, not if another window has
    // taken it.
    if (Find(focusBefore) != nullptr) {
        platform::SetFocus(focusBefore);
    } else if (Find(owner) != nullptr && State().IsInside(State().focus, handle)) {
        platform::SetFocus(owner);
    }
    // Destroyed last, after the answer was copied out and the focus has moved away.
    platform::DestroyWindow(handle);
    state.messageBoxes[record].answer = answer;
    return answer;
}

}  // namespace model
