#include "edit_control_model.h"

#include <algorithm>
#include <cstring>

#include "model_state.h"

namespace model {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

namespace {

unsigned Clamp(unsigned position, const std::string& text) {
    return std::min<unsigned>(position, static_cast<unsigned>(text.size()));
}

constexpr unsigned char controlC = 0x03;
constexpr unsigned char controlV = 0x16;
constexpr unsigned char controlX = 0x18;
constexpr unsigned char controlZ = 0x1A;

// The notifications of the focus arriving and leaving.
constexpr unsigned EN_SETFOCUS = 0x0100;
constexpr unsigned EN_KILLFOCUS = 0x0200;
// And of the text: the display is about to change, it has changed, and a
// character found no room.
constexpr unsigned EN_CHANGE = 0x0300;
constexpr unsigned EN_UPDATE = 0x0400;
constexpr unsigned EN_MAXTEXT = 0x0501;

}  // namespace

void EditControlModel::ReplaceSelection(ModelWindow& window, std::string_view inserted) {
    EditControlModel& edit = window.edit;
    Undo& undo = edit.undo_;
    const unsigned start = edit.SelectionStart();
    const unsigned end = edit.SelectionEnd();
    const auto insertedLength = static_cast<unsigned>(inserted.size());
    // A change next to the last one extends it: deletions forwards or
    // backwards from where the last deletion was, insertions at the start or
    // the end of the last insertion. So a run of typing, of Backspace or of
    // Delete is undone as one.
    if (start != end) {
        std::string removed = window.text.substr(start, end - start);
        const bool deleting = undo.insertedLength == 0 && !undo.deleted.empty();
        if (deleting && start == undo.position) {
            undo.deleted += removed;
        } else if (deleting && end == undo.position) {
            undo.deleted.insert(0, removed);
            undo.position = start;
        } else {
            undo = {start, 0, std::move(removed)};
        }
    }
    if (insertedLength > 0) {
        if (start == undo.position ||
            (undo.insertedLength > 0 && start == undo.position + undo.insertedLength)) {
            undo.insertedLength += insertedLength;
        } else {
            undo = {start, insertedLength, {}};
        }
    }
    if (start == end && end == window.text.size()) {
        window.text.append(inserted);  // typing at the end, the usual case
    } else {
        window.text.replace(start, end - start, inserted);
    }
    edit.anchor = edit.caret = start + insertedLength;
    if (start != end || insertedLength > 0) {
        edit.replaced_ = true;
    }
}

void EditControlModel::TypeCharacter(ModelWindow& window, unsigned char character) {
    EditControlModel& edit = window.edit;
    if (character == 8) {
        if (edit.anchor == edit.caret && edit.caret == 0) {
            return;
        }
        if (edit.anchor == edit.caret) {
            edit.anchor = edit.caret - 1;
        }
        ReplaceSelection(window, {});
        return;
    }
    // Other control characters and DEL are no text.
    if (character < 32 || character == 0x7F) {
        return;
    }
    if (edit.anchor != edit.caret) {
        // The selection goes even when the character then finds no room.
        ReplaceSelection(window, {});
    }
    if (window.text.size() + 1 > edit.limit) {
        edit.limitReached_ = true;
        return;
    }
    const char typed = static_cast<char>(character);
    ReplaceSelection(window, std::string_view(&typed, 1));
}

void EditControlModel::CopySelection(ModelWindow& window) {
    const EditControlModel& edit = window.edit;
    if (edit.anchor != edit.caret) {
        State().clipboard =
            window.text.substr(edit.SelectionStart(), edit.SelectionEnd() - edit.SelectionStart());
    }
}

void EditControlModel::Paste(ModelWindow& window) {
    EditControlModel& edit = window.edit;
    const std::string& clipboard = State().clipboard;
    // A single line takes the clipboard's text up to its first line feed and
    // a carriage return just before it; a lone carriage return is text.
    std::string inserted = clipboard.substr(0, clipboard.find('\n'));
    if (inserted.size() < clipboard.size() && !inserted.empty() && inserted.back() == '\r') {
        inserted.pop_back();
    }
    const std::size_t kept = window.text.size() - (edit.SelectionEnd() - edit.SelectionStart());
    const std::size_t room = edit.limit > kept ? edit.limit - kept : 0;
    if (inserted.size() > room) {
        // A paste cut short tells the parent as a refused character does.
        edit.limitReached_ = true;
        inserted.resize(room);
    }
    if (inserted.empty()) {
        return;
    }
    ReplaceSelection(window, inserted);
}

void EditControlModel::UndoLastChange(ModelWindow& window) {
    EditControlModel& edit = window.edit;
    Undo& undo = edit.undo_;
    // With nothing to undo this only places the caret where the last change
    // began.
    const unsigned position = Clamp(undo.position, window.text);
    const unsigned insertedLength = std::min<unsigned>(
        undo.insertedLength, static_cast<unsigned>(window.text.size()) - position);
    std::string removed = window.text.substr(position, insertedLength);
    window.text.replace(position, insertedLength, undo.deleted);
    const auto restoredLength = static_cast<unsigned>(undo.deleted.size());
    undo = {position, restoredLength, std::move(removed)};
    edit.anchor = position;
    edit.caret = position + restoredLength;
}

void EditControlModel::KeepCaretInView(ModelWindow& window) {
    EditControlModel& edit = window.edit;
    const unsigned width = static_cast<unsigned>(std::max(0, window.rect.width));
    const auto length = static_cast<unsigned>(window.text.size());
    unsigned& first = edit.firstVisible;
    if (length < width) {
        first = 0;  // the text and the caret after it fit
        return;
    }
    if (width < 3) {
        // Too narrow to mark hidden text: only the caret's own cell counts.
        if (width == 0 || edit.caret < first) {
            first = edit.caret;
        } else if (edit.caret >= first + width) {
            first = edit.caret + 1 - width;
        }
        return;
    }
    // The caret at the end stands in the last cell when the text is scrolled
    // as far as it goes.
    const unsigned lastFirst = length + 1 - width;
    first = std::min(first, lastFirst);
    const bool hiddenLeft = first > 0;
    const bool hiddenRight = first + width < length;
    const unsigned leftmost = first + (hiddenLeft ? 1 : 0);
    const unsigned rightmost = first + width - 1 - (hiddenRight ? 1 : 0);
    if (edit.caret < leftmost) {
        first = edit.caret > 0 ? edit.caret - 1 : 0;
    } else if (edit.caret > rightmost) {
        first = std::min(lastFirst, edit.caret + 2 - width);
    }
}

void EditControlModel::PressKey(ModelWindow& window, unsigned key) {
    EditControlModel& edit = window.edit;
    const bool shift = State().shiftDown;
    const bool selected = edit.anchor != edit.caret;
    const unsigned length = static_cast<unsigned>(window.text.size());
    unsigned target = edit.caret;
    // A single line takes Up and Down as Left and Right; without Shift a move
    // starts from the caret and drops the selection.
    switch (key) {
        case platform::VK_LEFT:
        case platform::VK_UP:
            if (target > 0) {
                --target;
            }
            break;
        case platform::VK_RIGHT:
        case platform::VK_DOWN:
            if (target < length) {
                ++target;
            }
            break;
        case platform::VK_HOME:
            target = 0;
            break;
        case platform::VK_END:
            target = length;
            break;
        case platform::VK_DELETE:
            if (shift) {
                // Shift+Delete cuts the selection, and without one takes the
                // character before the caret.
                if (selected) {
                    platform::SendWindowMessage(window.handle, platform::WM_CUT);
                } else {
                    TypeCharacter(window, 8);
                }
                return;
            }
            if (!selected && edit.caret == length) {
                return;
            }
            if (!selected) {
                edit.anchor = edit.caret + 1;
            }
            ReplaceSelection(window, {});
            return;
        default:
            return;
    }
    edit.caret = target;
    if (!shift) {
        edit.anchor = target;
    }
}

void EditControlModel::SetSelection(ModelWindow& window, LongParam value) {
    EditControlModel& edit = window.edit;
    const unsigned start = platform::SelectionStart(value);
    const unsigned end = platform::SelectionEnd(value);
    if (start == 0xFFFFu) {
        edit.anchor = edit.caret;
        return;
    }
    edit.anchor = Clamp(start, window.text);
    edit.caret = Clamp(end, window.text);
}

MessageResult EditControlModel::Procedure(WindowHandle handle, unsigned message, WordParam word,
                                          LongParam value) {
    ModelWindow* window = Find(handle);
    if (window == nullptr) {
        return 0;
    }
    EditControlModel& edit = window->edit;
    edit.limitReached_ = false;
    edit.replaced_ = false;
    // The questions a field asks around every keystroke are answered first.
    // They change nothing that KeepCaretInView looks at (the text, the caret,
    // the width), and every message that does change one of those keeps the
    // caret in view, so nothing is left to scroll after them.
    switch (message) {
        case platform::WM_GETTEXT:
            return CopyWindowText(*window, word, value);
        case platform::EM_GETSEL:
            return static_cast<MessageResult>(
                platform::MakeSelection(edit.SelectionStart(), edit.SelectionEnd()));
        case platform::EM_GETLINECOUNT:
            return 1;
        case platform::WM_GETDLGCODE:
            return platform::DLGC_WANTCHARS | platform::DLGC_HASSETSEL | platform::DLGC_WANTARROWS;
        case platform::WM_GETTEXTLENGTH:
        case platform::WM_COPY:
        case platform::EM_CANUNDO:
            return Handle(*window, message, word, value);
        case platform::EM_SETSEL:
        case platform::EM_LIMITTEXT: {
            // Nothing runs meanwhile that could destroy the window or notify.
            const MessageResult result = Handle(*window, message, word, value);
            KeepCaretInView(*window);
            return result;
        }
        default:
            return HandleChange(*window, message, word, value);
    }
}

MessageResult EditControlModel::HandleChange(ModelWindow& window, unsigned message, WordParam word,
                                             LongParam value) {
    const WindowHandle handle = window.handle;
    // WM_SETTEXT notifies whatever it writes. A typed character other than
    // the four that send a message of their own changes the text only by
    // replacing the selection, which replaced_ tells, and sends nothing
    // meanwhile. Any other message that may change the text is told by its
    // old value (program code may run while it is handled).
    const bool setText = message == platform::WM_SETTEXT;
    const auto typed = static_cast<unsigned char>(word & 0xFF);
    const bool character = message == platform::WM_CHAR;
    const bool sendsMessage =
        typed == controlC || typed == controlX || typed == controlV || typed == controlZ;
    const bool toldByReplacement = setText || (character && !sendsMessage);
    std::string before;
    if (!toldByReplacement) {
        before = window.text;
    }
    const MessageResult result = Handle(window, message, word, value);
    // Ctrl+X, Ctrl+V and Ctrl+Z typed are handled by the message each sends,
    // which notifies; the character adds nothing.
    const bool passedOn = character && sendsMessage && typed != controlC;
    if (ModelWindow* still = Find(handle)) {
        KeepCaretInView(*still);
        // The parent hears of every change of the text (a part replaced by
        // the same characters too), and of a character or a paste refused at
        // the limit (then as if the text had changed too). An undo tells
        // EN_CHANGE once more after the pair, and alone when it changed
        // nothing.
        const bool reached = still->edit.limitReached_;
        const bool undo = message == platform::WM_UNDO || message == platform::EM_UNDO;
        const bool changed = setText || reached || still->edit.replaced_ ||
                             (!toldByReplacement && still->text != before);
        if (undo && !changed) {
            NotifyParent(*still, EN_CHANGE);
        } else if (!passedOn && changed) {
            if (reached) {
                NotifyParent(*still, EN_MAXTEXT);
            }
            if (ModelWindow* again = Find(handle)) {
                NotifyParent(*again, EN_UPDATE);
            }
            if (ModelWindow* again = Find(handle)) {
                NotifyParent(*again, EN_CHANGE);
            }
            if (undo) {
                if (ModelWindow* again = Find(handle)) {
                    NotifyParent(*again, EN_CHANGE);
                }
            }
        }
    }
    return result;
}

MessageResult EditControlModel::Handle(ModelWindow& window, unsigned message, WordParam word,
                                       LongParam value) {
    const WindowHandle handle = window.handle;
    EditControlModel& edit = window.edit;
    switch (message) {
        case platform::WM_CHAR:
            switch (static_cast<unsigned char>(word & 0xFF)) {
                case controlC:
                    return platform::SendWindowMessage(handle, platform::WM_COPY);
                case controlX:
                    return platform::SendWindowMessage(handle, platform::WM_CUT);
                case controlV:
                    return platform::SendWindowMessage(handle, platform::WM_PASTE);
                case controlZ:
                    return platform::SendWindowMessage(handle, platform::WM_UNDO);
                default:
                    TypeCharacter(window, static_cast<unsigned char>(word & 0xFF));
                    return 0;
            }
        case platform::WM_KEYDOWN:
            PressKey(window, static_cast<unsigned>(word));
            return 0;
        case platform::WM_SETFOCUS:
            NotifyParent(window, EN_SETFOCUS);
            return 0;
        case platform::WM_KILLFOCUS:
            NotifyParent(window, EN_KILLFOCUS);
            return 0;
        case platform::WM_SETTEXT: {
            // A text written back as it was is not copied again; the caret,
            // the undo buffer and the notifications go as for any other.
            const std::string_view text = value != 0 ? reinterpret_cast<const char*>(value) : "";
            if (text != window.text) {
                window.text.assign(text);
            }
            edit.anchor = edit.caret = 0;
            // The undo buffer empties; where the last change began stays.
            edit.undo_.insertedLength = 0;
            edit.undo_.deleted.clear();
            return 1;
        }
        case platform::WM_COPY:
            CopySelection(window);
            return 0;
        case platform::WM_CUT:
        case platform::WM_CLEAR:
            if (edit.anchor != edit.caret) {
                if (message == platform::WM_CUT) {
                    CopySelection(window);
                }
                ReplaceSelection(window, {});
            }
            return 0;
        case platform::WM_PASTE:
            Paste(window);
            return 0;
        case platform::WM_UNDO:
        case platform::EM_UNDO:
            // A single-line control answers true whether or not it had
            // anything to undo.
            UndoLastChange(window);
            return 1;
        case platform::EM_CANUNDO:
            return edit.undo_.insertedLength > 0 || !edit.undo_.deleted.empty() ? 1 : 0;
        case platform::EM_SETSEL:
            SetSelection(window, value);
            return 1;
        case platform::EM_LIMITTEXT:
            edit.limit = word == 0 ? largestLimit : static_cast<unsigned>(word);
            return 1;
        case platform::WM_LBUTTONDOWN: {
            platform::SetFocus(handle);
            ModelWindow* still = Find(handle);
            if (still != nullptr) {
                const int column = std::max(0, PointColumn(value));
                still->edit.anchor = still->edit.caret =
                    Clamp(still->edit.firstVisible + static_cast<unsigned>(column), still->text);
            }
            return 0;
        }
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

}  // namespace model
