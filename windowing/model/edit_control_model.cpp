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

}  // namespace

void EditControlModel::DeleteSelection(ModelWindow& window) {
    EditControlModel& edit = window.edit;
    const unsigned start = edit.SelectionStart();
    window.text.erase(start, edit.SelectionEnd() - start);
    edit.anchor = edit.caret = start;
}

void EditControlModel::TypeCharacter(ModelWindow& window, unsigned char character) {
    EditControlModel& edit = window.edit;
    if (character == 8) {
        if (edit.anchor == edit.caret && edit.caret > 0) {
            edit.anchor = edit.caret - 1;
        }
        DeleteSelection(window);
        return;
    }
    if (character < 32) {
        return;
    }
    const std::size_t kept = window.text.size() - (edit.SelectionEnd() - edit.SelectionStart());
    if (kept + 1 > edit.limit) {
        return;
    }
    DeleteSelection(window);
    window.text.insert(window.text.begin() + edit.caret, static_cast<char>(character));
    edit.anchor = edit.caret = edit.caret + 1;
}

void EditControlModel::PressKey(ModelWindow& window, unsigned key) {
    EditControlModel& edit = window.edit;
    const bool shift = State().shiftDown;
    const bool selected = edit.anchor != edit.caret;
    const unsigned length = static_cast<unsigned>(window.text.size());
    unsigned target = edit.caret;
    switch (key) {
        case platform::VK_LEFT:
            if (!shift && selected) {
                target = edit.SelectionStart();
            } else if (target > 0) {
                --target;
            }
            break;
        case platform::VK_RIGHT:
            if (!shift && selected) {
                target = edit.SelectionEnd();
            } else if (target < length) {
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
            if (!selected && edit.caret < length) {
                edit.anchor = edit.caret + 1;
            }
            DeleteSelection(window);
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
    switch (message) {
        case platform::WM_CHAR:
            TypeCharacter(*window, static_cast<unsigned char>(word & 0xFF));
            return 0;
        case platform::WM_KEYDOWN:
            PressKey(*window, static_cast<unsigned>(word));
            return 0;
        case platform::WM_SETTEXT:
            window->text = value != 0 ? reinterpret_cast<const char*>(value) : "";
            edit.anchor = edit.caret = 0;
            return 1;
        case platform::EM_GETSEL:
            return static_cast<MessageResult>(
                platform::MakeSelection(edit.SelectionStart(), edit.SelectionEnd()));
        case platform::EM_SETSEL:
            SetSelection(*window, value);
            return 1;
        case platform::EM_GETLINECOUNT:
            return 1;
        case platform::EM_LIMITTEXT:
            edit.limit = word == 0 ? defaultLimit : static_cast<unsigned>(word);
            return 1;
        case platform::WM_GETDLGCODE:
            return platform::DLGC_WANTCHARS | platform::DLGC_HASSETSEL | platform::DLGC_WANTARROWS;
        case platform::WM_LBUTTONDOWN: {
            platform::SetFocus(handle);
            ModelWindow* still = Find(handle);
            if (still != nullptr) {
                const int column = std::max(0, PointColumn(value));
                still->edit.anchor = still->edit.caret =
                    Clamp(static_cast<unsigned>(column), still->text);
            }
            return 0;
        }
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

}  // namespace model
