#pragma once

#include <vector>

#include "model.h"
#include "platform.h"

namespace model {

struct ModelWindow;

// Menus of top-level windows and the user's navigation of them. The bar is
// the row just below the window's title row; its items start one column in,
// each as wide as its text (without the & marker) plus two. An open pop-up is
// drawn below its bar item, one row per item, under one row for its frame's
// top edge.
class MenuModel {
public:
    static platform::MenuHandle Load(const char* name);
    static const std::vector<MenuItemState>* Items(platform::MenuHandle menu);
    static bool HasCommand(const ModelWindow& window, unsigned command);

    static Rect BarItemRect(const ModelWindow& window, int barItem);
    static Rect PopupRect(const ModelWindow& window, int barItem);

    // Menu keys for the active window (F10, Alt, Alt+mnemonic, and every key
    // while the menu is in use); true when the key was taken. Left and Right
    // go round the bar's items and the window's system menu, which stands
    // between the last item and the first; Alt with a letter while the menu
    // is in use closes it and opens the bar item with that mnemonic, if any.
    // Of the system menu's pop-up the model has only Close (C).
    static bool HandleKey(WindowHandle active, const Input& input);
    // A click for the active window; true when the menu took it.
    static bool HandleClick(WindowHandle active, int column, int row);

private:
    static void Choose(ModelWindow& window, unsigned command);
    static void ChooseSystem(ModelWindow& window, platform::WordParam command);
};

// The letter after the & marker, upper case, or 0.
unsigned char MnemonicOf(const std::string& text);

}  // namespace model
