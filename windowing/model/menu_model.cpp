/*
 * Turns keys and clicks on a window's menu into navigation state and command messages. Load copies
 * a menu resource into storage held by State() and hands out its address as the handle, which
 * Items later matches to find the items again. HandleKey and HandleClick change the menuNavigation
 * of the active window and, once an item is picked, end in Choose or ChooseSystem, which close the
 * menu and queue a message. Clicks are tested against the cells that BarItemRect and PopupRect
 * compute.
 */
#include "menu_model.h"

#include <algorithm>
#include <cctype>

#include "model_state.h"

namespace model {

using platform::MenuHandle;

// A doubled && is skipped as a pair, so "A && &B" gives 'B'; a lone & at the very end marks
// nothing.
unsigned char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            // The cast to unsigned char keeps 8-bit letters from reaching toupper as negative
            // values, for which it is undefined.
            return static_cast<unsigned char>(
                std::toupper(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

namespace {

int ShownLength(const std::string& text) {
    return static_cast<int>(text.size() -
                            static_cast<std::size_t>(std::count(text.begin(), text.end(), '&')));
}

// Null for a child, for a window of another kind and for a menu handle that Items does not know;
// callers must check before they use the bar.
const std::vector<MenuItemState>* BarOf(const ModelWindow& window) {
    if (window.kind != WindowKind::TopLevel || window.IsChild()) {
        return nullptr;
    }
    return MenuModel::Items(window.menu);
}

bool FindCommand(const std::vector<MenuItemState>& items, unsigned command) {
    for (const MenuItemState& item : items) {
        // An item with a pop-up counts only through the items below it; its own command is not
        // compared.
        if (item.items.empty() ? item.command == command : FindCommand(item.items, command)) {
            return true;
        }
    }
    return false;
}

}  // namespace

MenuHandle MenuModel::Load(const char* name) {
    const std::vector<MenuItemState>* items =
        State().resources.FindMenu(name != nullptr ? name : "");
    if (items == nullptr) {
        return nullptr;
    }
    // Each menu sits in its own heap vector, so its address, which is the handle, stays the same
    // when the list of menus grows.
    State().menus.push_back(std::make_unique<std::vector<MenuItemState>>(*items));
    return reinterpret_cast<MenuHandle>(State().menus.back().get());
}

// The handle is only compared with the addresses of the loaded menus and never followed, so an
// unknown or null one gives null.
const std::vector<MenuItemState>* MenuModel::Items(MenuHandle menu) {
    for (const auto& owned : State().menus) {
        if (reinterpret_cast<MenuHandle>(owned.get()) == menu) {
            return owned.get();
        }
    }
    return nullptr;
}

bool MenuModel::HasCommand(const ModelWindow& window, unsigned command) {
    const std::vector<MenuItemState>* bar = BarOf(window);
    return bar != nullptr && FindCommand(*bar, command);
}

// With the window at column 0 and the items "&File" and "&Edit", the first starts at column 1 with
// width 4 + 2 = 6, and the second at 1 + 6 = 7.
Rect MenuModel::BarItemRect(const ModelWindow& window, int barItem) {
    const std::vector<MenuItemState>* bar = BarOf(window);
    if (bar == nullptr || barItem < 0 || barItem >= static_cast<int>(bar->size())) {
        return {};
    }
    int column = window.rect.x + 1;
    for (int i = 0; i < barItem; ++i) {
        column += ShownLength((*bar)[static_cast<std::size_t>(i)].text) + 2;
    }
    return {column, window.rect.y + 1,
            ShownLength((*bar)[static_cast<std::size_t>(barItem)].text) + 2, 1};
}

Rect MenuModel::PopupRect(const ModelWindow& window, int barItem) {
    const Rect item = BarItemRect(window, barItem);
    const std::vector<MenuItemState>* bar = BarOf(window);
    // A bar item that exists is at least two cells wide, so width 0 means there is no bar or no
    // such item, and bar must not be used.
    if (item.width == 0) {
        return {};
    }
    int width = 0;
    const auto& popup = (*bar)[static_cast<std::size_t>(barItem)].items;
    for (const MenuItemState& entry : popup) {
        width = std::max(width, ShownLength(entry.text) + 2);
    }
    // A pop-up without entries gets width and height 0, so no click can fall inside it.
    return {item.x, item.y + 2, width, static_cast<int>(popup.size())};
}

// The command is queued as input, not sent, so the window receives it when the pump next takes it,
// after messages already posted.
void MenuModel::Choose(ModelWindow& window, unsigned command) {
    window.menuNavigation = MenuNavigation{};
    State().queue.PostInput(platform::Message{window.handle, platform::WM_COMMAND,
                                              platform::MakeCommandWord(command, 0), 0});
}

void MenuModel::ChooseSystem(ModelWindow& window, platform::WordParam command) {
    window.menuNavigation = MenuNavigation{};
    State().queue.PostInput(platform::Message{window.handle, platform::WM_SYSCOMMAND, command, 0});
}

bool MenuModel::HandleKey(WindowHandle active, const Input& input) {
    ModelWindow* window = Find(active);
    const std::vector<MenuItemState>* bar = window != nullptr ? BarOf(*window) : nullptr;
    if (bar == nullptr || bar->empty()) {
        return false;
    }
    // This refers to the window's own state, so the reset inside Choose and ChooseSystem shows
    // here too.
    MenuNavigation& navigation = window->menuNavigation;
    const int count = static_cast<int>(bar->size());
    // The stops of Left and Right, taken round: the bar's items, then the
    // system menu when the window has one.
    const bool hasSystemMenu = (window->style & platform::WS_SYSMENU) != 0;
    // With three bar items and a system menu there are four stops: 0 to 2 are the bar's items and
    // 3, equal to count, is the system menu.
    const int stops = count + (hasSystemMenu ? 1 : 0);
    const unsigned key = input.key;
    const auto barIndexOf = [&](unsigned letter) {
        for (int i = 0; i < count; ++i) {
            if (MnemonicOf((*bar)[static_cast<std::size_t>(i)].text) == letter) {
                return i;
            }
        }
        return -1;
    };
    // Opening an item highlights its first entry and leaves the system menu, since systemMenu
    // falls back to false.
    const auto open = [&](int item) { navigation = {true, item, true, 0}; };
    const bool letter = key >= 'A' && key <= 'Z';
    if (!navigation.active) {
        if (key == platform::VK_F10 || (key == platform::VK_MENU && !input.shift)) {
            // F10 or Alt alone selects the first bar item without opening its pop-up; Alt with
            // Shift does not start the menu.
            navigation = {true, 0, false, -1};
            return true;
        }
        if (input.alt && letter) {
            const int item = barIndexOf(key);
            if (item >= 0) {
                open(item);
                return true;
            }
        }
        return false;
    }
    // Alt with a letter closes the menu in use and starts afresh: the bar
    // item with that mnemonic opens, and without one the menu stays closed.
    if (input.alt && letter) {
        if (const int item = barIndexOf(key); item >= 0) {
            open(item);
        } else {
            navigation = MenuNavigation{};
        }
        return true;
    }
    // On the system menu barItem is -1 and must not index the bar, so an empty list stands in for
    // the pop-up. It is a named variable because popup refers to it until the end of the function.
    const std::vector<MenuItemState> none;
    const auto& popup =
        navigation.systemMenu ? none : (*bar)[static_cast<std::size_t>(navigation.barItem)].items;
    const int popupCount = static_cast<int>(popup.size());
    switch (key) {
        case platform::VK_ESCAPE:
            // The first Escape closes only the pop-up and keeps the bar item selected; a second
            // one leaves the menu.
            if (navigation.popupOpen) {
                navigation.popupOpen = false;
                navigation.popupItem = -1;
            } else {
                navigation = MenuNavigation{};
            }
            return true;
        case platform::VK_F10:
        case platform::VK_MENU:
            navigation = MenuNavigation{};
            return true;
        case platform::VK_LEFT:
        case platform::VK_RIGHT: {
            // Left adds stops - 1 instead of subtracting 1, which keeps the remainder from going
            // negative. With four stops, Left from 0 gives (0 + 3) % 4 = 3, the system menu, and
            // Right from 3 gives 4 % 4 = 0.
            const int step = key == platform::VK_LEFT ? stops - 1 : 1;
            const int from = navigation.systemMenu ? count : navigation.barItem;
            const int stop = (from + step) % stops;
            navigation.systemMenu = stop == count;
            navigation.barItem = navigation.systemMenu ? -1 : stop;
            // popupOpen is left as it was, so moving along the bar with a pop-up open shows the
            // next one with its first entry highlighted.
            navigation.popupItem = navigation.popupOpen && !navigation.systemMenu ? 0 : -1;
            return true;
        }
        case platform::VK_DOWN:
        case platform::VK_UP:
        case platform::VK_RETURN:
            if (!navigation.popupOpen) {
                if (navigation.systemMenu) {
                    navigation.popupOpen = true;
                } else {
                    open(navigation.barItem);
                }
            } else if (key == platform::VK_RETURN) {
                // The range check matters for an empty pop-up, where open still sets popupItem to
                // 0, and for the system menu, where popupCount is 0; Enter then chooses nothing.
                if (navigation.popupItem >= 0 && navigation.popupItem < popupCount) {
                    Choose(*window, popup[static_cast<std::size_t>(navigation.popupItem)].command);
                }
            } else if (popupCount > 0) {
                // Up wraps in the same way: in a pop-up of four entries, Up from 0 gives (0 + 3) %
                // 4 = 3.
                const int step = key == platform::VK_UP ? popupCount - 1 : 1;
                navigation.popupItem = (navigation.popupItem + step) % popupCount;
            }
            return true;
        default:
            break;
    }
    if (letter) {
        if (navigation.systemMenu) {
            // Of the system menu's items the model has only Close.
            if (navigation.popupOpen && key == 'C') {
                ChooseSystem(*window, platform::SC_CLOSE);
            }
        } else if (navigation.popupOpen) {
            // While a pop-up is open, a letter is looked up in that pop-up only, not on the bar,
            // and the first entry with the mnemonic wins.
            for (const MenuItemState& item : popup) {
                if (MnemonicOf(item.text) == key) {
                    Choose(*window, item.command);
                    return true;
                }
            }
        } else if (const int item = barIndexOf(key); item >= 0) {
            open(item);
        }
    }
    // A key that matches nothing is still reported as taken, so the window does not get it while
    // the menu is in use.
    return true;
}

bool MenuModel::HandleClick(WindowHandle active, int column, int row) {
    ModelWindow* window = Find(active);
    const std::vector<MenuItemState>* bar = window != nullptr ? BarOf(*window) : nullptr;
    if (bar == nullptr) {
        return false;
    }
    MenuNavigation& navigation = window->menuNavigation;
    const auto inside = [&](const Rect& rect) {
        return column >= rect.x && column < rect.x + rect.width && row >= rect.y &&
               row < rect.y + rect.height;
    };
    if (navigation.popupOpen) {
        // With the system menu's pop-up open barItem is -1, the rect comes back empty and the test
        // below fails, so the bar is not indexed with -1.
        const Rect popup = PopupRect(*window, navigation.barItem);
        if (inside(popup)) {
            // There is one row per entry, so the distance from the pop-up's top row is the entry's
            // index.
            Choose(*window, (*bar)[static_cast<std::size_t>(navigation.barItem)]
                                .items[static_cast<std::size_t>(row - popup.y)]
                                .command);
            return true;
        }
    }
    for (int i = 0; i < static_cast<int>(bar->size()); ++i) {
        if (inside(BarItemRect(*window, i))) {
            // A click on the item whose pop-up is open closes the menu; on another bar item it
            // opens that one.
            if (navigation.popupOpen && navigation.barItem == i) {
                navigation = MenuNavigation{};
            } else {
                navigation = {true, i, true, 0};
            }
            return true;
        }
    }
    // A click elsewhere closes a menu in use and is used up by that; with no menu in use it is
    // left to the caller.
    if (navigation.active) {
        navigation = MenuNavigation{};
        return true;
    }
    return false;
}

}  // namespace model
