/*
 * Shows a message box as a model window with one child button per answer and waits for the choice
 * in a nested message loop. Show builds the windows, disables the owner, moves the focus and calls
 * MessagePump::RunModal. Clicks and commands reach Procedure, which passes them to Press or
 * Cancel; Press stores the answer in window.box and sets answered, which the loop checks before
 * each step. Show then restores owner and focus, destroys the box and completes its record.
 */
#include "message_box_model.h"

#include <algorithm>
#include <cstring>

#include "dialog_manager.h"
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

// Only the low four bits of the style choose the buttons: 0x23 & 0x0F is 3, which gives Yes, No
// and Cancel. The list is in display order and never empty, since unknown values give OK;
// ButtonsWidth and the choice of the default button rely on that.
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

// The result has at least one line: an empty text gives one empty line, "a\r\nb" gives "a" and
// "b", and a line feed at the end adds an empty last line.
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

// The button's window text: the answers that have a mnemonic carry it.
std::string ButtonText(int answer) {
    const std::string label = MessageBoxModel::ButtonLabel(answer);
    return answer == platform::IDOK || answer == platform::IDCANCEL ? label : "&" + label;
}

int ButtonWidth(int answer) {
    return static_cast<int>(std::strlen(MessageBoxModel::ButtonLabel(answer))) + 4;
}

// Two columns separate neighbouring buttons, and the gap counted after the last is taken off
// again. OK and Cancel take 6 + 2 + 10 = 18 columns. The list must not be empty.
int ButtonsWidth(const std::vector<int>& buttons) {
    int width = 0;
    for (int answer : buttons) {
        width += ButtonWidth(answer) + 2;
    }
    return width - 2;
}

}  // namespace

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

// The row of buttons is centred: in a box 40 wide, OK and Cancel start (40 - 18) / 2 = 11 columns
// in, so OK lies at 11 and Cancel at 11 + 6 + 2 = 19. Both the child buttons and the click test in
// Procedure use these cells, so they agree.
Rect MessageBoxModel::ButtonRect(const ModelWindow& window, int index) {
    const std::vector<int>& buttons = window.box.buttons;
    if (index < 0 || index >= static_cast<int>(buttons.size())) {
        return {};
    }
    int column = window.rect.x + (window.rect.width - ButtonsWidth(buttons)) / 2;
    for (int i = 0; i < index; ++i) {
        column += ButtonWidth(buttons[static_cast<std::size_t>(i)]) + 2;
    }
    return {column, window.rect.y + window.rect.height - 2,
            ButtonWidth(buttons[static_cast<std::size_t>(index)]), 1};
}

// The first answer stands: once the box is answered, or when it has no such button, nothing
// changes and the result is false.
bool MessageBoxModel::Press(ModelWindow& window, int answer) {
    const auto& buttons = window.box.buttons;
    if (window.box.answered || std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
        return false;
    }
    window.box.answer = answer;
    window.box.answered = true;
    return true;
}

// A box with several buttons but no Cancel, such as Yes and No, stays open, so its user has to
// pick one of them.
void MessageBoxModel::Cancel(ModelWindow& window) {
    const std::vector<int>& buttons = window.box.buttons;
    if (std::find(buttons.begin(), buttons.end(), platform::IDCANCEL) != buttons.end()) {
        Press(window, platform::IDCANCEL);
    } else if (buttons.size() == 1) {
        Press(window, buttons.front());
    }
}

MessageResult MessageBoxModel::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                         LongParam value) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
        case platform::WM_COMMAND:
            if (platform::CommandCode(word) == platform::BN_CLICKED) {
                const int id = static_cast<int>(platform::CommandId(word));
                // IDCANCEL goes through Cancel because Press would refuse it in a box that has
                // only OK.
                if (id == platform::IDCANCEL) {
                    Cancel(*window);
                } else {
                    Press(*window, id);
                }
            }
            return 0;
        case platform::WM_LBUTTONDOWN: {
            // The point is relative to the window, while ButtonRect gives screen cells, so the
            // window's corner is added first.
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
            // The low four bits of the word are not part of the system command and are masked off
            // before the comparison.
            if ((word & 0xFFF0u) == platform::SC_CLOSE) {
                Cancel(*window);
            }
            return 0;
        // WM_CLOSE is swallowed, so it does not reach the default procedure and the box stays
        // until it has an answer.
        case platform::WM_CLOSE:
            return 0;
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

// Returns the chosen answer, or 0 when the loop ends without one because input ran out, the
// program is quitting or the box is gone.
int MessageBoxModel::Show(WindowHandle owner, const char* text, const char* caption,
                          unsigned style) {
    ModelState& state = State();
    const std::string boxText = text != nullptr ? text : "";
    const std::string boxCaption = caption != nullptr ? caption : "Error";
    // The record is kept by index: another box shown during this one's loop appends its own
    // record, and the index still names this one.
    const std::size_t record = state.messageBoxes.size();
    state.messageBoxes.push_back({owner, boxText, boxCaption, style, 0, state.focus});
    const WindowHandle focusBefore = state.focus;

    // This reference is still used after the Create calls for the buttons, so Create must leave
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
    // The widest of caption, text lines and button row decides, plus four columns, up to the
    // screen's width. With the caption "Error", the text "Disk full" and OK, that is the larger of
    // 9, 13 and 10, so 13.
    int width = static_cast<int>(boxCaption.size()) + 4;
    for (const std::string& line : lines) {
        width = std::max(width, static_cast<int>(line.size()) + 4);
    }
    width = std::max(width, ButtonsWidth(window.box.buttons) + 4);
    width = std::min(width, state.screenColumns);
    // One line of text gives 1 + 5 = 6 rows; on an 80 x 25 screen a box 13 wide then starts at
    // column 33, row 9.
    const int height = std::min(static_cast<int>(lines.size()) + 5, state.screenRows);
    window.rect = {(state.screenColumns - width) / 2, (state.screenRows - height) / 2, width,
                   height};
    // After the loop the box is looked up by this handle, since a message handled there may have
    // destroyed it.
    const WindowHandle handle = window.handle;
    state.topLevels.push_back(handle);
    // One push button per answer, in one group, the first the default; each
    // is a child window whose id is its answer.
    const std::vector<int> answers = window.box.buttons;
    window.defaultId = answers.front();
    for (std::size_t i = 0; i < answers.size(); ++i) {
        ModelWindow& button = state.Create();
        button.kind = WindowKind::Button;
        button.className = "BUTTON";
        button.procedure = state.classes["BUTTON"];
        button.parent = handle;
        button.id = answers[i];
        button.style =
            platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP |
            (i == 0 ? platform::WS_GROUP | platform::BS_DEFPUSHBUTTON : platform::BS_PUSHBUTTON);
        button.visible = true;
        button.text = ButtonText(answers[i]);
        // ButtonRect reads the box's rect and button list, so both must be set before this loop.
        button.rect = ButtonRect(window, static_cast<int>(i));
        window.children.push_back(button.handle);
    }

    // The owner is disabled first; then the box's default button takes the
    // focus, so the control that had it hears that the button took it.
    const bool disabledOwner = window.owner != nullptr && platform::IsWindowEnabled(owner);
    if (disabledOwner) {
        platform::EnableWindow(owner, false);
    }
    if (ModelWindow* box = Find(handle); box != nullptr && !box->children.empty()) {
        platform::SetFocus(box->children.front());
    }

    int answer = 0;
    if (MessagePump::RunModal(handle, [](const ModelWindow& box) { return box.box.answered; })) {
        // RunModal answers true only right after it has found the window, so this lookup succeeds.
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
    // The window that had the focus may have been destroyed during the loop, so it is looked up
    // before the focus goes back to it.
    if (Find(focusBefore) != nullptr) {
        platform::SetFocus(focusBefore);
    } else if (Find(owner) != nullptr && State().IsInside(State().focus, handle)) {
        platform::SetFocus(owner);
    }
    platform::DestroyWindow(handle);
    state.messageBoxes[record].answer = answer;
    return answer;
}

}  // namespace model
