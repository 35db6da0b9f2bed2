#include "combo_box_model.h"

#include "model_state.h"

namespace model {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

void ComboBoxModel::Choose(ModelWindow& window, int index) {
    ComboBoxModel& combo = window.combo;
    combo.droppedDown = false;
    combo.highlighted = -1;
    if (index < 0 || index >= static_cast<int>(combo.entries.size()) || index == combo.selected) {
        return;
    }
    combo.selected = index;
    NotifyParent(window, platform::CBN_SELCHANGE);
}

void ComboBoxModel::PressKey(ModelWindow& window, unsigned key, bool alt) {
    ComboBoxModel& combo = window.combo;
    const int count = static_cast<int>(combo.entries.size());
    if (!combo.droppedDown) {
        if (key == platform::VK_F4 || (alt && key == platform::VK_DOWN)) {
            combo.droppedDown = true;
            combo.highlighted = combo.selected;
        } else if (!alt && key == platform::VK_DOWN && combo.selected + 1 < count) {
            Choose(window, combo.selected + 1);
        } else if (!alt && key == platform::VK_UP && combo.selected > 0) {
            Choose(window, combo.selected - 1);
        }
        return;
    }
    switch (key) {
        case platform::VK_DOWN:
            if (combo.highlighted + 1 < count) {
                ++combo.highlighted;
            }
            break;
        case platform::VK_UP:
            if (combo.highlighted > 0) {
                --combo.highlighted;
            }
            break;
        case platform::VK_RETURN:
        case platform::VK_F4:
            Choose(window, combo.highlighted);
            break;
        case platform::VK_ESCAPE:
            combo.droppedDown = false;
            combo.highlighted = -1;
            break;
        default:
            break;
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
            combo.entries.emplace_back(value != 0 ? reinterpret_cast<const char*>(value) : "");
            return static_cast<MessageResult>(combo.entries.size() - 1);
        case platform::CB_GETCURSEL:
            return combo.selected;
        case platform::CB_SETCURSEL: {
            const auto index = static_cast<int>(static_cast<std::intptr_t>(word));
            if (index < 0 || index >= static_cast<int>(combo.entries.size())) {
                combo.selected = -1;
                return -1;
            }
            combo.selected = index;
            return index;
        }
        case platform::CB_LIMITTEXT:
            combo.limit = static_cast<unsigned>(word);
            return 1;
        case platform::WM_GETDLGCODE:
            // While the list is open, Enter and Escape belong to the list.
            return platform::DLGC_WANTARROWS | platform::DLGC_WANTCHARS |
                   (combo.droppedDown ? platform::DLGC_WANTALLKEYS : 0);
        case platform::WM_KEYDOWN:
        case platform::WM_SYSKEYDOWN:
            PressKey(*window, static_cast<unsigned>(word), message == platform::WM_SYSKEYDOWN);
            return 0;
        case platform::WM_KILLFOCUS:
            combo.droppedDown = false;
            combo.highlighted = -1;
            return 0;
        case platform::WM_LBUTTONDOWN: {
            const int row = PointRow(value);
            const int column = PointColumn(value);
            if (!combo.droppedDown) {
                platform::SetFocus(handle);
                if (ModelWindow* still = Find(handle); still != nullptr && row == 0) {
                    still->combo.droppedDown = true;
                    still->combo.highlighted = still->combo.selected;
                }
                return 0;
            }
            const bool inList = column >= 0 && column < window->rect.width && row >= 1 &&
                                row <= static_cast<int>(combo.entries.size());
            Choose(*window, inList ? row - 1 : -1);
            return 0;
        }
        default:
            return platform::DefaultWindowProcedure(handle, message, word, value);
    }
}

}  // namespace model
