#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"

namespace model {

struct ControlTemplate {
    std::string text;
    int id = 0;
    std::string className;  // upper case: "BUTTON", "STATIC", "EDIT", "COMBOBOX"
    std::uint32_t style = 0;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogTemplate {
    std::string name;
    std::uint32_t style = 0;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    std::vector<ControlTemplate> controls;
};

// The dialog and menu templates read from resource scripts, found by name
// without regard to case.
//
// The reader understands `NAME DIALOG[EX] [attributes] x, y, w, h` with STYLE,
// EXSTYLE, CAPTION, FONT, MENU and CLASS lines and a BEGIN..END (or { })
// block of control statements, and `NAME MENU` with POPUP and MENUITEM
// statements (MENUITEM SEPARATOR is skipped). The control statements are
// `CONTROL "text", id, "class", style, x, y, w, h` and the short forms
// `LTEXT|RTEXT|CTEXT|PUSHBUTTON|DEFPUSHBUTTON|CHECKBOX|AUTOCHECKBOX|GROUPBOX
// "text", id, x, y, w, h[, style]` and `EDITTEXT|COMBOBOX id, x, y, w, h[,
// style]`, each optionally followed by an extended style (and in a DIALOGEX
// a help id), with the styles windres gives them: WS_CHILD | WS_VISIBLE and
// the short form's defaults, to which a written style adds its bits and from
// which `NOT bits` takes them, from left to right (a label's WS_GROUP and a
// combo box's CBS_SIMPLE | WS_TABSTOP are the defaults of a statement that
// writes no style). The controls the model has not got (LISTBOX, the radio
// buttons ...) are refused. Numbers are decimal or 0x hex, optionally
// negative, and may be joined with `|`. Comments (// and /* */) and lines
// starting with # are skipped; "" inside a string stands for a quote.
class ResourceScript {
public:
    // Reads every template of the script; false, keeping none of them, when
    // the script cannot be read, with error naming the line and the reason.
    bool Load(std::string_view script, std::string* error);

    const DialogTemplate* FindDialog(std::string_view name) const;
    const std::vector<MenuItemState>* FindMenu(std::string_view name) const;

private:
    std::map<std::string, DialogTemplate> dialogs_;
    std::map<std::string, std::vector<MenuItemState>> menus_;
};

}  // namespace model
