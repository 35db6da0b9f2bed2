/*
 * Models a drop-down list whose entries can be picked by arrow keys, first letters or the mouse.
 * Procedure sends each kind of input to PressKey, TypeCharacter or ChooseEntry; these change the
 * selection through Select and then report to the parent in a fixed order of notifications. A
 * parent's handler may destroy the window, so the handle is kept and looked up again between
 * successive notifications.
 */
#include "combo_box_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model_state.h"

namespace model {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

namespace {

constexpr unsigned CBN_SETFOCUS = 3;
constexpr unsigned CBN_KILLFOCUS = 4;
constexpr unsigned CBN_DROPDOWN = 7;
constexpr unsigned CBN_CLOSEUP = 8;
constexpr unsigned CBN_SELENDOK = 9;
constexpr unsigned CBN_SELENDCANCEL = 10;

const std::string& SelectedText(const ComboBoxModel& combo) {
    static const std::string none;
    // An index outside the entries, such as -1 for no selection, gives the shared empty string; it
    // is static so that the returned reference stays valid.
    return combo.selected >= 0 && combo.selected < static_cast<int>(combo.entries.size())
               ? combo.entries[static_cast<std::size_t>(combo.selected)]
               : none;
}

}  // namespace

void ComboBoxModel::Select(ModelWindow& window, int index) {
    ComboBoxModel& combo = window.combo;
    combo.selected = index;
    combo.highlighted = combo.droppedDown ? index : -1;
    // Clearing the selection leaves current alone, so the keyboard can resume from the last chosen
    // entry: after Select with 2 and then -1, selected is -1 and current is still 2.
    if (index >= 0) {
        combo.current = index;
    }
}

void ComboBoxModel::Open(ModelWindow& window) {
    // The parent is told before the list counts as open, so a selection it makes in its handler is
    // the one highlighted below.
    NotifyParent(window, CBN_DROPDOWN);
    window.combo.droppedDown = true;
    window.combo.highlighted = window.combo.selected;
}

// The accept flag only decides which notification is sent. Cancelling does not bring back an
// earlier selection, so entries passed with the arrow keys while the list was open stay selected.
void ComboBoxModel::Close(ModelWindow& window, bool accept) {
    window.combo.droppedDown = false;
    window.combo.highlighted = -1;
    const WindowHandle handle = window.handle;
    NotifyParent(window, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (ModelWindow* still = Find(handle)) {
        NotifyParent(*still, CBN_CLOSEUP);
    }
}

void ComboBoxModel::PressKey(ModelWindow& window, unsigned key, bool alt) {
    ComboBoxModel& combo = window.combo;
    const int count = static_cast<int>(combo.entries.size());
    // With Alt held, only the up and down arrows act, and both toggle the list; the selection does
    // not move.
    if (alt) {
        if (key == platform::VK_DOWN || key == platform::VK_UP) {
            if (combo.droppedDown) {
                Close(window, false);
            } else {
                Open(window);
            }
        }
        return;
    }
    int target = -2;
    switch (key) {
        case platform::VK_DOWN:
        case platform::VK_RIGHT:
            // Clamped at the last entry: with 3 entries and index 2 selected, min(3, 2) stays at
            // 2. The parent still hears of a selection change in that case.
            target = std::min(combo.selected + 1, count - 1);
            break;
        case platform::VK_UP:
        case platform::VK_LEFT:
            target = std::max(combo.selected - 1, 0);
            break;
        case platform::VK_HOME:
            target = 0;
            break;
        case platform::VK_END:
            target = count - 1;
            break;
        case platform::VK_F4:
            if (combo.droppedDown) {
                Close(window, false);
            } else {
                Open(window);
            }
            return;
        case platform::VK_RETURN:
        case platform::VK_ESCAPE:
            if (combo.droppedDown) {
                Close(window, key == platform::VK_RETURN);
            }
            return;
        default:
            return;
    }
    // With no entries, End would give -1 and Home 0, neither of which is an entry, so nothing is
    // selected or reported.
    if (count == 0) {
        return;
    }
    // Without a selection, the first navigation key goes to the remembered entry whatever its
    // direction: with current at 2 of 5 entries, Down, Home and End all select 2.
    if (combo.selected < 0) {
        target = std::min(combo.current, count - 1);
    }
    const WindowHandle handle = window.handle;
    Select(window, target);
    // While the list is open, the choice is not final yet; CBN_SELENDOK then waits until Close
    // accepts it.
    if (!combo.droppedDown) {
        NotifyParent(window, CBN_SELENDOK);
    }
    if (ModelWindow* still = Find(handle)) {
        NotifyParent(*still, platform::CBN_SELCHANGE);
    }
}

void ComboBoxModel::ChooseEntry(ModelWindow& window, int index) {
    const WindowHandle handle = window.handle;
    // Read before the calls below, since Close resets droppedDown. An open list reports
    // CBN_SELENDOK, CBN_CLOSEUP and CBN_SELCHANGE in that order; a closed one leaves out
    // CBN_CLOSEUP.
    const bool wasOpen = window.combo.droppedDown;
    Select(window, index);
    if (wasOpen) {
        Close(window, true);
    } else {
        NotifyParent(window, CBN_SELENDOK);
    }
    if (ModelWindow* still = Find(handle)) {
        NotifyParent(*still, platform::CBN_SELCHANGE);
    }
}

void ComboBoxModel::TypeCharacter(ModelWindow& window, unsigned char character) {
    const ComboBoxModel& combo = window.combo;
    const int count = static_cast<int>(combo.entries.size());
    const int wanted = std::toupper(character);
    // The search starts after the current entry and wraps, reaching the current one last. With 4
    // entries and current at 3, it tries 0, 1, 2 and 3, so repeating a letter cycles through its
    // matches. An empty list skips the loop, and with it the division by count.
    for (int step = 1; step <= count; ++step) {
        const int index = (std::min(combo.current, count - 1) + step) % count;
        const std::string& entry = combo.entries[static_cast<std::size_t>(index)];
        if (!entry.empty() && std::toupper(static_cast<unsigned char>(entry[0])) == wanted) {
            ChooseEntry(window, index);
            return;
        }
    }
}

MessageResult ComboBoxModel::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                       LongParam value) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    ComboBoxModel& combo = window->combo;
    switch (message) {
        case platform::CB_ADDSTRING:
            // A null text adds an empty entry, which letter search skips.
            combo.entries.emplace_back(value != 0 ? reinterpret_cast<const char*>(value) : "");
            return static_cast<MessageResult>(combo.entries.size() - 1);
        case platform::CB_GETCURSEL:
            return combo.selected;
        case platform::CB_SETCURSEL: {
            // The word is unsigned, so it passes through a signed type of pointer size to turn a
            // caller's -1 back into -1, which clears the selection.
            const auto index = static_cast<int>(static_cast<std::intptr_t>(word));
            if (index < 0 || index >= static_cast<int>(combo.entries.size())) {
                Select(*window, -1);
                return -1;
            }
            Select(*window, index);
            return index;
        }
        case platform::CB_LIMITTEXT:
            combo.limit = static_cast<unsigned>(word);
            return 1;
        case platform::WM_GETTEXT: {
            auto* buffer = reinterpret_cast<char*>(value);
            if (buffer == nullptr || word == 0) {
                return 0;
            }
            const std::string& text = SelectedText(combo);
            // One byte is kept for the terminator: a 5-character text and a word of 4 copy 3
            // characters and answer 3.
            const std::size_t count = std::min<std::size_t>(text.size(), word - 1);
            std::memcpy(buffer, text.data(), count);
            buffer[count] = '\0';
            return static_cast<MessageResult>(count);
        }
        case platform::WM_GETTEXTLENGTH:
            return static_cast<MessageResult>(SelectedText(combo).size());
        case platform::WM_SETTEXT:
            return -1;
        case platform::WM_GETDLGCODE: {
            // While the list is open, Enter and Escape belong to it.
            MessageResult code = platform::DLGC_WANTARROWS | platform::DLGC_WANTCHARS;
            // The value may be null when the caller asks about the control in general and not
            // about one key message.
            const auto* asked = reinterpret_cast<const platform::Message*>(value);
            if (combo.droppedDown && asked != nullptr && asked->message == platform::WM_KEYDOWN &&
                (asked->word == platform::VK_RETURN || asked->word == platform::VK_ESCAPE)) {
                code |= platform::DLGC_WANTALLKEYS;
            }
            return code;
        }
        case platform::WM_KEYDOWN:
        case platform::WM_SYSKEYDOWN:
            PressKey(*window, static_cast<unsigned>(word), message == platform::WM_SYSKEYDOWN);
            return 0;
        case platform::WM_CHAR:
            TypeCharacter(*window, static_cast<unsigned char>(word & 0xFF));
            return 0;
        case platform::WM_SETFOCUS:
            NotifyParent(*window, CBN_SETFOCUS);
            return 0;
        case platform::WM_KILLFOCUS:
            if (combo.droppedDown) {
                Close(*window, false);
            } else {
                // Even a closed list reports a cancelled selection when the focus leaves, and
                // CBN_KILLFOCUS follows in both cases.
                NotifyParent(*window, CBN_SELENDCANCEL);
            }
            if (ModelWindow* still = Find(handle)) {
                NotifyParent(*still, CBN_KILLFOCUS);
            }
            return 0;
        case platform::WM_LBUTTONDOWN: {
            const int row = PointRow(value);
            const int column = PointColumn(value);
            if (!combo.droppedDown) {
                platform::SetFocus(handle);
                // Taking the focus may have destroyed the box. Only a click on the box's own row
                // opens the list.
                if (ModelWindow* still = Find(handle); still != nullptr && row == 0) {
                    Open(*still);
                }
                return 0;
            }
            // List rows start at 1, below the box: with 3 entries, rows 1 to 3 choose indexes 0 to
            // 2. A click on row 0, on row 4 or outside the width closes the list as cancelled.
            const bool inList = column >= 0 && column < window->rect.width && row >= 1 &&
                                row <= static_cast<int>(combo.entries.size());
            if (inList) {
                ChooseEntry(*window, row - 1);
            } else {
                Close(*window, false);
            }
            return 0;
        }
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

}  // namespace model
