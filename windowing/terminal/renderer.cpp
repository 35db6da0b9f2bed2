#include "renderer.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "curses_include.h"
#include "palette.h"
#include "terminal_screen.h"
#include "windows1252.h"

namespace terminal {

namespace {

using model::Rect;
using model::WindowKind;
using model::WindowState;
using platform::WindowHandle;

constexpr std::string_view closeMark = "[X]";

// The first column of a window's close mark, which ends at the right of its
// title row just inside the corner.
int CloseMarkColumn(const Rect& rect) {
    return rect.x + rect.width - 1 - static_cast<int>(closeMark.size());
}

// The cells a window's caption has on its title row: inside the corners, and
// short of the close mark and the blank before it when there is one.
int CaptionRoom(int width, bool closable) {
    return width - 2 - (closable ? static_cast<int>(closeMark.size()) + 1 : 0);
}

constexpr char32_t moreLeftMark = U'◂';
constexpr char32_t moreRightMark = U'▸';
constexpr char32_t chosenMark = U'•';
constexpr char32_t cutMark = U'…';
// A check box's mark before its text: "[X] ".
constexpr int checkBoxMarkWidth = 4;
// Dialog scales in columns per 32 dialog units: from four units to a column,
// what the smallest terminal holds, to two.
constexpr int smallestScale = 8;
constexpr int largestScale = 16;

// A cell's attributes: ncurses attr_t bits, colour pair included.
using Attributes = attr_t;
using Look = Palette::Look;

Attributes Of(Look look) {
    return Palette::Of(look);
}

// What has the keyboard, over the attributes it has otherwise.
Attributes Focused(Attributes attributes) {
    return Palette::InColour() ? Of(Look::Focus) : attributes | A_REVERSE;
}

// An edit control's cells, with the attributes of an enabled or disabled
// control.
Attributes FieldLook(Attributes attributes) {
    return Palette::InColour() ? Of(Look::Field) | (attributes & A_DIM) : attributes | A_UNDERLINE;
}

void PutCell(int row, int column, char32_t codePoint, Attributes attributes) {
    if (row < 0 || column < 0 || row >= LINES || column >= COLS) {
        return;
    }
    const wchar_t text[2] = {static_cast<wchar_t>(codePoint), L'\0'};
    cchar_t cell;
    setcchar(&cell, text, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)),
             nullptr);
    mvadd_wch(row, column, &cell);
}

// The program's texts are Windows-1252; unused codes and control codes show
// as a question mark.
char32_t Shown(unsigned char byte) {
    // A byte must fill exactly one cell, because callers use text lengths as widths. A tab or line
    // feed handed to ncurses would move its cursor instead.
    if (byte < 0x20 || byte == 0x7F) {
        return U'?';
    }
    return Windows1252::ToCodePoint(byte).value_or(U'?');
}

// Draws at most width characters of text; answers the number drawn.
int PutText(int row, int column, std::string_view text, Attributes attributes, int width) {
    int drawn = 0;
    for (const char c : text) {
        // A zero or negative width ends the loop at once. The count includes cells that PutCell
        // dropped off the screen, so a caller can still add it to a column.
        if (drawn >= width) {
            break;
        }
        PutCell(row, column + drawn, Shown(static_cast<unsigned char>(c)), attributes);
        ++drawn;
    }
    return drawn;
}

// A text with its "&" mnemonic marker: the marked letter is underlined and
// "&&" shows one ampersand. Answers the number of cells drawn.
int PutLabel(int row, int column, std::string_view text, Attributes attributes, int width) {
    int drawn = 0;
    bool marked = false;
    for (std::size_t i = 0; i < text.size() && drawn < width; ++i) {
        char c = text[i];
        Attributes cellAttributes = attributes;
        // The character after an ampersand is drawn in its place: "E&xit" takes four cells with
        // the x underlined, and "A && B" shows "A & B". A second marked letter loses its ampersand
        // but gets no underline, and an ampersand at the very end is drawn as it is.
        if (c == '&' && i + 1 < text.size()) {
            ++i;
            c = text[i];
            if (c != '&' && !marked) {
                cellAttributes |= A_UNDERLINE;
                marked = true;
            }
        }
        PutCell(row, column + drawn, Shown(static_cast<unsigned char>(c)), cellAttributes);
        ++drawn;
    }
    return drawn;
}

// A text with its mnemonic marker in at most room cells: the whole text when
// it fits, else as much as fits before an ellipsis that tells the rest is cut.
int PutFittedLabel(int row, int column, std::string_view text, Attributes attributes, int room);

// Counts the cells PutLabel would need without a width limit: "&OK" gives 2, "&&" gives 1 and a
// lone "&" gives 1. The two must skip ampersands by the same rule, or fitting and centring go
// wrong.
int LabelLength(std::string_view text) {
    int length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        ++length;
    }
    return length;
}

int PutFittedLabel(int row, int column, std::string_view text, Attributes attributes, int room) {
    if (room <= 0) {
        return 0;
    }
    if (LabelLength(text) <= room) {
        return PutLabel(row, column, text, attributes, room);
    }
    // One cell is kept for the ellipsis. "&Search" needs 6 cells; with a room of 5 it shows "Sear"
    // and the ellipsis, and with a room of 1 the ellipsis alone. The answer therefore stays within
    // room.
    const int drawn = PutLabel(row, column, text, attributes, room - 1);
    PutCell(row, column + drawn, cutMark, attributes);
    return drawn + 1;
}

void Fill(int row, int column, int width, Attributes attributes) {
    for (int i = 0; i < width; ++i) {
        PutCell(row, column + i, U' ', attributes);
    }
}

void FillRect(const Rect& rect, Attributes attributes) {
    for (int row = 0; row < rect.height; ++row) {
        Fill(rect.y + row, rect.x, rect.width, attributes);
    }
}

// A frame on the rect's edge cells.
void Frame(const Rect& rect, Attributes attributes) {
    // Below two rows or columns the opposite edges would fall on the same cells. At exactly 2 by 2
    // both loops are empty and the four corners make the frame.
    if (rect.width < 2 || rect.height < 2) {
        return;
    }
    const int right = rect.x + rect.width - 1;
    const int bottom = rect.y + rect.height - 1;
    for (int column = rect.x + 1; column < right; ++column) {
        PutCell(rect.y, column, U'─', attributes);
        PutCell(bottom, column, U'─', attributes);
    }
    for (int row = rect.y + 1; row < bottom; ++row) {
        PutCell(row, rect.x, U'│', attributes);
        PutCell(row, right, U'│', attributes);
    }
    PutCell(rect.y, rect.x, U'┌', attributes);
    PutCell(rect.y, right, U'┐', attributes);
    PutCell(bottom, rect.x, U'└', attributes);
    PutCell(bottom, right, U'┘', attributes);
}

// The title row of a window: its caption centred in the caption look, with
// the close mark at the right when the window has a system menu; the mark
// stands for the system menu and is drawn in the focus look (bold, out of
// reverse video, in monochrome) while the menu bar has it highlighted.
void TitleRow(const Rect& rect, std::string_view caption, bool active, bool closable,
              bool systemMenuHighlighted = false) {
    const Attributes attributes = Of(Look::Caption) | (active ? A_BOLD : A_NORMAL);
    Fill(rect.y, rect.x, rect.width, attributes);
    const int room = CaptionRoom(rect.width, closable);
    const int length = std::min(static_cast<int>(caption.size()), std::max(room, 0));
    const int column = rect.x + 1 + std::max(0, (room - length) / 2);
    PutText(rect.y, column, caption, attributes, length);
    if (closable) {
        PutText(
            rect.y, CloseMarkColumn(rect), closeMark,
            systemMenuHighlighted ? (Palette::InColour() ? Of(Look::Focus) : A_BOLD) : attributes,
            static_cast<int>(closeMark.size()));
    }
}

// A window with a caption row on top and a frame on its other three sides.
void FramedWindow(const Rect& rect, std::string_view caption, bool active, bool closable) {
    FillRect(rect, Of(Look::Window));
    Frame(rect, Of(Look::Window));
    TitleRow(rect, caption, active, closable);
}

bool IsActive(WindowHandle window) {
    return model::ActiveWindow() == window;
}

WindowHandle FocusedControl() {
    return platform::GetFocus();
}

Attributes ControlAttributes(const WindowState& state, bool dialogEnabled) {
    return Of(Look::Window) | (state.enabled && dialogEnabled ? A_NORMAL : A_DIM);
}

// The frame of a drop-down whose entries take the rect's cells: its sides and
// bottom edge lie one cell outside the entries' cells, where a click does not
// reach an entry; a combo box's list hangs from the box above it, which caps
// the frame, and a menu's pop-up has a top edge of its own on the row above
// its items. The drop-down lies over whatever is beneath, and a blank cell
// beside each side keeps the lines beneath (a group box's frame, say) from
// running into its own.
void DropDownFrame(const Rect& rect, bool topEdge = false) {
    const int left = rect.x - 1;
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    const Attributes frame = Of(Look::Window);
    if (topEdge) {
        const int top = rect.y - 1;
        PutCell(top, left - 1, U' ', frame);
        PutCell(top, left, U'┌', frame);
        for (int column = rect.x; column < right; ++column) {
            PutCell(top, column, U'─', frame);
        }
        PutCell(top, right, U'┐', frame);
        PutCell(top, right + 1, U' ', frame);
    }
    for (int row = rect.y; row <= bottom; ++row) {
        PutCell(row, left - 1, U' ', frame);
        PutCell(row, right + 1, U' ', frame);
        if (row < bottom) {
            PutCell(row, left, U'│', frame);
            PutCell(row, right, U'│', frame);
        }
    }
    PutCell(bottom, left, U'└', frame);
    for (int column = rect.x; column < right; ++column) {
        PutCell(bottom, column, U'─', frame);
    }
    PutCell(bottom, right, U'┘', frame);
}

void DrawMenuBar(WindowHandle window, const WindowState& state) {
    const std::vector<model::MenuItemState> bar = model::MenuOf(window);
    if (bar.empty()) {
        return;
    }
    const model::MenuNavigation navigation = model::MenuNavigationOf(window);
    Fill(state.rect.y + 1, state.rect.x, state.rect.width, Of(Look::Window));
    for (int i = 0; i < static_cast<int>(bar.size()); ++i) {
        const Rect item = model::MenuBarItemRect(window, i);
        const bool selected = navigation.active && navigation.barItem == i;
        const Attributes attributes = selected ? Of(Look::Focus) : Of(Look::Window);
        Fill(item.y, item.x, item.width, attributes);
        PutLabel(item.y, item.x + 1, bar[static_cast<std::size_t>(i)].text, attributes,
                 item.width - 1);
    }
    if (!navigation.popupOpen || navigation.barItem < 0 ||
        navigation.barItem >= static_cast<int>(bar.size())) {
        return;
    }
    // The open pop-up drops down from its bar item in a frame closed on
    // every side, the highlighted item in the focus look.
    const Rect popup = model::MenuPopupRect(window, navigation.barItem);
    const auto& items = bar[static_cast<std::size_t>(navigation.barItem)].items;
    DropDownFrame(popup, true);
    for (int i = 0; i < popup.height && i < static_cast<int>(items.size()); ++i) {
        const bool highlighted = navigation.popupItem == i;
        const Attributes attributes = highlighted ? Of(Look::Focus) : Of(Look::Window);
        Fill(popup.y + i, popup.x, popup.width, attributes);
        PutLabel(popup.y + i, popup.x + 1, items[static_cast<std::size_t>(i)].text, attributes,
                 popup.width - 1);
    }
}

void DrawMainWindow(WindowHandle window, const WindowState& state) {
    FillRect(state.rect, Of(Look::Screen));
    TitleRow(state.rect, state.text, IsActive(window), (state.style & platform::WS_SYSMENU) != 0,
             model::MenuNavigationOf(window).systemMenu);
    DrawMenuBar(window, state);
}

void DrawGroupBox(const WindowState& state, Attributes attributes) {
    Frame(state.rect, attributes);
    if (!state.text.empty()) {
        // Two corners and two blanks around the caption take four cells. In a box 20 wide the text
        // gets at most 16, in cells 2 to 17, with a blank in cell 18 and the corner in 19. A
        // longer caption is cut without an ellipsis.
        const int room = state.rect.width - 4;
        PutCell(state.rect.y, state.rect.x + 1, U' ', attributes);
        const int drawn = PutLabel(state.rect.y, state.rect.x + 2, state.text, attributes, room);
        PutCell(state.rect.y, state.rect.x + 2 + drawn, U' ', attributes);
    }
}

// A check box shows its box and as much of its text as its room holds (see
// Renderer::TextRoom).
void DrawCheckBox(const WindowState& state, Attributes attributes, bool focused, int room) {
    const std::string box = state.check == 1 ? "[X] " : state.check == 2 ? "[-] " : "[ ] ";
    const int drawn = PutText(state.rect.y, state.rect.x, box, attributes, room);
    PutFittedLabel(state.rect.y, state.rect.x + drawn, state.text,
                   focused ? Focused(attributes) : attributes, room - drawn);
}

// The visible part of the text, from the first character the control shows;
// a marked edge cell tells that more text lies beyond it.
void DrawEdit(const WindowState& state, Attributes attributes, bool focused) {
    const Attributes field = FieldLook(attributes);
    const int width = state.rect.width;
    Fill(state.rect.y, state.rect.x, width, field);
    const auto length = static_cast<unsigned>(state.text.size());
    for (int i = 0; i < width; ++i) {
        const unsigned position = state.firstVisible + static_cast<unsigned>(i);
        if (position >= length) {
            break;
        }
        const bool selected =
            focused && position >= state.selectionStart && position < state.selectionEnd;
        PutCell(state.rect.y, state.rect.x + i,
                Shown(static_cast<unsigned char>(state.text[position])),
                field | (selected ? A_REVERSE : A_NORMAL));
    }
    if (width < 3) {
        return;
    }
    if (state.firstVisible > 0) {
        PutCell(state.rect.y, state.rect.x, moreLeftMark, field | A_BOLD);
    }
    if (state.firstVisible + static_cast<unsigned>(width) < length) {
        PutCell(state.rect.y, state.rect.x + width - 1, moreRightMark, field | A_BOLD);
    }
}

// The open list of a combo box: its entries one per row below the box, in a
// drop-down frame; the highlighted entry in the focus look and the chosen one
// marked.
void DrawDroppedList(const WindowState& state) {
    const Rect& rect = state.rect;
    const int count = static_cast<int>(state.entries.size());
    DropDownFrame({rect.x, rect.y + 1, rect.width, count});
    for (int i = 0; i < count; ++i) {
        const int row = rect.y + 1 + i;
        const Attributes entry = state.highlighted == i ? Of(Look::Focus) : Of(Look::Window);
        Fill(row, rect.x, rect.width, entry);
        PutCell(row, rect.x, state.selected == i ? chosenMark : U' ', entry);
        PutText(row, rect.x + 1, state.entries[static_cast<std::size_t>(i)], entry, rect.width - 1);
    }
}

void DrawComboBox(const WindowState& state, Attributes attributes, bool focused) {
    const Rect& rect = state.rect;
    const int inner = std::max(0, rect.width - 3);
    const std::string shown =
        state.selected >= 0 && state.selected < static_cast<int>(state.entries.size())
            ? state.entries[static_cast<std::size_t>(state.selected)]
            : std::string();
    PutCell(rect.y, rect.x, U'[', attributes);
    const Attributes box = focused ? Focused(attributes) : attributes;
    Fill(rect.y, rect.x + 1, inner, box);
    PutText(rect.y, rect.x + 1, shown, box, inner);
    PutCell(rect.y, rect.x + 1 + inner, U'v', attributes);
    PutCell(rect.y, rect.x + 2 + inner, U']', attributes);
    if (state.droppedDown) {
        DrawDroppedList(state);
    }
}

// A push button's label in brackets, centred on its first row; the focused
// button shows "< OK >" in the focus look, bold, the others "[ OK ]".
int FaceColumn(const Rect& rect, std::string_view label) {
    return rect.x + std::max(0, (rect.width - (LabelLength(label) + 4)) / 2);
}

void DrawButtonFace(int row, const Rect& rect, std::string_view label, Attributes attributes,
                    bool focused) {
    const int length = LabelLength(label) + 4;
    const int column = FaceColumn(rect, label);
    const Attributes face = focused ? Focused(attributes) | A_BOLD : attributes;
    PutCell(row, column, focused ? U'<' : U'[', face);
    PutCell(row, column + 1, U' ', face);
    const int drawn = PutLabel(row, column + 2, label, face, std::max(0, length - 4));
    PutCell(row, column + 2 + drawn, U' ', face);
    PutCell(row, column + 3 + drawn, focused ? U'>' : U']', face);
}

void DrawControl(WindowHandle control, const WindowState& state, bool dialogEnabled) {
    const Attributes attributes = ControlAttributes(state, dialogEnabled);
    const bool focused = FocusedControl() == control;
    switch (state.kind) {
        case WindowKind::Static:
            PutFittedLabel(state.rect.y, state.rect.x, state.text, attributes,
                           Renderer::TextRoom(control));
            break;
        case WindowKind::CheckBox:
            DrawCheckBox(state, attributes, focused, Renderer::TextRoom(control));
            break;
        case WindowKind::Edit:
            DrawEdit(state, attributes, focused);
            break;
        case WindowKind::ComboBox:
            DrawComboBox(state, attributes, focused);
            break;
        case WindowKind::Button:
            // A push button that looks default is drawn bold.
            DrawButtonFace(
                state.rect.y, state.rect, state.text,
                attributes |
                    ((state.style & 0x0Fu) == platform::BS_DEFPUSHBUTTON ? A_BOLD : A_NORMAL),
                focused);
            break;
        default:
            break;
    }
}

// Draw order inside a dialog: frames first, then the texts that may run on,
// then the controls that hold input, so that an open list lies on top.
int Layer(WindowKind kind) {
    // DrawDialog makes one pass for each layer from 0 to 3. A kind given a higher number here
    // would not be drawn until that loop is extended.
    switch (kind) {
        case WindowKind::GroupBox:
            return 0;
        case WindowKind::Static:
        case WindowKind::CheckBox:
            return 1;
        case WindowKind::Edit:
        case WindowKind::Button:
            return 2;
        default:
            return 3;
    }
}

void DrawDialog(WindowHandle dialog, const WindowState& state) {
    FramedWindow(state.rect, state.text, IsActive(dialog),
                 (state.style & platform::WS_SYSMENU) != 0);
    for (int layer = 0; layer <= 3; ++layer) {
        // Within a layer the controls keep the order of ChildrenOf. A control without state, or a
        // hidden one, is passed over.
        for (WindowHandle control : model::ChildrenOf(dialog)) {
            const std::optional<WindowState> child = model::StateOf(control);
            if (!child || !child->visible || Layer(child->kind) != layer) {
                continue;
            }
            if (child->kind == WindowKind::GroupBox) {
                DrawGroupBox(*child, ControlAttributes(*child, state.enabled));
            } else {
                DrawControl(control, *child, state.enabled);
            }
        }
    }
}

std::string_view IconMark(unsigned style) {
    // Masking lets the icon be recognised whatever other flags the style carries. Any other icon
    // value gives an empty mark, which draws nothing.
    switch (style & 0xF0u) {
        case platform::MB_ICONEXCLAMATION:
            return "[!]";
        case platform::MB_ICONHAND:
            return "[X]";
        default:
            return {};
    }
}

const char* ButtonLabel(int answer) {
    return answer == platform::IDOK       ? "OK"
           : answer == platform::IDCANCEL ? "Cancel"
           : answer == platform::IDYES    ? "Yes"
           : answer == platform::IDNO     ? "No"
           : answer == 3                  ? "Abort"
           : answer == 4                  ? "Retry"
           : answer == 5                  ? "Ignore"
                                          : "?";
}

void DrawMessageBox(WindowHandle box, const WindowState& state) {
    const Rect& rect = state.rect;
    FramedWindow(rect, state.text, IsActive(box), false);
    const int room = std::max(0, rect.width - 4);
    const std::string_view icon = IconMark(state.boxStyle);
    PutText(rect.y + 1, rect.x + 2, icon, Of(Look::Mark), room);
    const std::string& text = state.boxText;
    int row = rect.y + 2;
    std::size_t start = 0;
    while (start <= text.size() && row < rect.y + rect.height - 2) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        PutText(row, rect.x + 2, line, Of(Look::Window), room);
        ++row;
        start = end + 1;
    }
    for (int i = 0; i < static_cast<int>(state.buttons.size()); ++i) {
        const Rect button = model::MessageBoxButtonRect(box, i);
        const int answer = state.buttons[static_cast<std::size_t>(i)];
        DrawButtonFace(button.y, button, ButtonLabel(answer), Of(Look::Window),
                       state.focusedButton == i);
    }
}

void DrawKeyLine() {
    const int row = LINES - 1;
    Fill(row, 0, COLS, Of(Look::KeyLine));
    PutText(row, 0, Renderer::KeyLine(COLS), Of(Look::KeyLine), COLS);
}

// The keys that apply where the keyboard's input goes now, most useful first.
std::vector<std::string_view> KeysForFocus() {
    const WindowHandle active = model::ActiveWindow();
    const std::optional<WindowState> window = model::StateOf(active);
    if (!window) {
        return {};
    }
    if (window->kind == WindowKind::MessageBox) {
        const std::vector<int>& buttons = window->buttons;
        const bool escapeCloses =
            buttons.size() == 1 ||
            std::find(buttons.begin(), buttons.end(), platform::IDCANCEL) != buttons.end();
        // OK and Cancel have no mnemonic; the other answers have theirs.
        const bool lettersAnswer = std::any_of(buttons.begin(), buttons.end(), [](int answer) {
            return answer != platform::IDOK && answer != platform::IDCANCEL;
        });
        std::vector<std::string_view> keys = {"Enter Press"};
        if (escapeCloses) {
            keys.emplace_back("Esc Close");
        }
        keys.emplace_back("Tab Next button");
        if (lettersAnswer) {
            keys.emplace_back("Letter Press");
        }
        return keys;
    }
    if (window->kind != WindowKind::Dialog) {
        const model::MenuNavigation menu = model::MenuNavigationOf(active);
        if (menu.popupOpen) {
            return {"Enter Choose", "Up/Down Item", "Esc Back", "Left/Right Menu"};
        }
        if (menu.active) {
            return {"Down/Enter Open", "Esc Leave", "Left/Right Menu", "Letter Open"};
        }
        return {"F10 Menu", "Alt+letter Open menu"};
    }
    const std::optional<WindowState> focus = model::StateOf(FocusedControl());
    const WindowKind kind = focus ? focus->kind : WindowKind::Dialog;
    if (kind == WindowKind::ComboBox && focus->droppedDown) {
        return {"Up/Down Choose", "Enter/F4/Esc Close list"};
    }
    std::vector<std::string_view> keys;
    switch (kind) {
        case WindowKind::ComboBox:
            keys = {"Up/Down Change", "F4 List"};
            break;
        case WindowKind::CheckBox:
            keys = {"Space Check"};
            break;
        case WindowKind::Button:
            keys = {"Enter Press"};
            break;
        default:
            break;
    }
    if (kind != WindowKind::Button) {
        keys.push_back("Enter OK");
    }
    keys.insert(keys.end(), {"Esc Cancel", "Tab Next"});
    if (kind == WindowKind::Edit) {
        keys.push_back("Ctrl+X/C/V Cut/Copy/Paste");
    }
    keys.push_back("Alt+letter Go to");
    if (kind == WindowKind::Edit) {
        keys.push_back("Ctrl+Z Undo");
    }
    return keys;
}

void DrawTooSmall() {
    const std::string lines[] = {
        "The terminal is too small for kestrel.",
        "It needs at least " + std::to_string(TerminalScreen::minimumColumns) + " x " +
            std::to_string(TerminalScreen::minimumRows) + " cells.",
        "Please enlarge it.",
    };
    int row = 0;
    // Lines are cut at the terminal's width and rows below its end are dropped by PutCell, so the
    // notice can be drawn at any size.
    for (const std::string& line : lines) {
        PutText(row++, 0, line, A_NORMAL, COLS);
    }
}

struct Cell {
    int column = 0;
    int row = 0;
};

// Where what has the keyboard stands: the caret of an edit field, the mark
// of a check box, the first letter of a button's label, the text of a combo
// box or its highlighted entry, the highlighted item of a menu, the close
// mark while it stands for the highlighted system menu. None while nothing
// in the active window has the keyboard.
std::optional<Cell> KeyboardCell() {
    const WindowHandle active = model::ActiveWindow();
    const std::optional<WindowState> window = model::StateOf(active);
    if (!window) {
        return std::nullopt;
    }
    if (window->kind == WindowKind::TopLevel) {
        const model::MenuNavigation menu = model::MenuNavigationOf(active);
        if (menu.active && menu.barItem >= 0) {
            const Rect item = model::MenuBarItemRect(active, menu.barItem);
            if (menu.popupOpen && menu.popupItem >= 0) {
                const Rect popup = model::MenuPopupRect(active, menu.barItem);
                return Cell{popup.x + 1, popup.y + menu.popupItem};
            }
            return Cell{item.x + 1, item.y};
        }
        if (menu.active && menu.systemMenu) {
            return Cell{CloseMarkColumn(window->rect) + 1, window->rect.y};
        }
        return std::nullopt;
    }
    if (window->kind == WindowKind::MessageBox) {
        if (window->focusedButton < 0 ||
            window->focusedButton >= static_cast<int>(window->buttons.size())) {
            return std::nullopt;
        }
        const Rect button = model::MessageBoxButtonRect(active, window->focusedButton);
        const char* label =
            ButtonLabel(window->buttons[static_cast<std::size_t>(window->focusedButton)]);
        return Cell{FaceColumn(button, label) + 2, button.y};
    }
    const WindowHandle focus = FocusedControl();
    const std::optional<WindowState> state = model::StateOf(focus);
    if (!state || !state->enabled || platform::GetParent(focus) != active) {
        return std::nullopt;
    }
    const Rect& rect = state->rect;
    switch (state->kind) {
        case WindowKind::Edit: {
            const int offset =
                std::min(static_cast<int>(state->caret) - static_cast<int>(state->firstVisible),
                         rect.width - 1);
            return Cell{rect.x + std::max(0, offset), rect.y};
        }
        case WindowKind::CheckBox:
            return Cell{rect.x + 1, rect.y};
        case WindowKind::Button:
            return Cell{FaceColumn(rect, state->text) + 2, rect.y};
        case WindowKind::ComboBox:
            if (state->droppedDown && state->highlighted >= 0) {
                return Cell{rect.x + 1, rect.y + 1 + state->highlighted};
            }
            return Cell{rect.x + 1, rect.y};
        default:
            return std::nullopt;
    }
}

// Shows the terminal's cursor where the keyboard's input goes, so that a
// screen reader or magnifier that follows the cursor follows the focus;
// hides it while nothing has the keyboard.
void PlaceCursor() {
    if (const std::optional<Cell> cell = KeyboardCell()) {
        move(cell->row, cell->column);
        curs_set(1);
        return;
    }
    curs_set(0);
}

}  // namespace

void Renderer::Draw() {
    if (!TerminalScreen::Active()) {
        return;
    }
    // erase clears ncurses' own copy of the screen, and refresh sends the terminal just the cells
    // that differ, so repainting everything costs little output.
    erase();
    if (!TerminalScreen::LargeEnough(TerminalScreen::CurrentScreenSize())) {
        DrawTooSmall();
        // This path returns before PlaceCursor, so it must hide the cursor and refresh by itself.
        curs_set(0);
        refresh();
        return;
    }
    for (WindowHandle window : model::TopLevelWindows()) {
        const std::optional<WindowState> state = model::StateOf(window);
        if (!state || !state->visible) {
            continue;
        }
        switch (state->kind) {
            case WindowKind::TopLevel:
                DrawMainWindow(window, *state);
                break;
            case WindowKind::Dialog:
                DrawDialog(window, *state);
                break;
            case WindowKind::MessageBox:
                DrawMessageBox(window, *state);
                break;
            default:
                break;
        }
    }
    DrawKeyLine();
    // Writing a cell moves ncurses' cursor, so this must follow the drawing and come right before
    // refresh, which leaves the terminal's cursor where it was placed last.
    PlaceCursor();
    refresh();
}

std::string Renderer::KeyLine(int columns) {
    constexpr std::string_view separator = "  ";
    const std::size_t room = static_cast<std::size_t>(std::max(0, columns));
    std::string line = " ";
    for (const std::string_view keys : KeysForFocus()) {
        // Space for closeKeys is held back before a hint is accepted. After the leading blank,
        // "Enter OK" brings the line to 1 + 8 + 2 = 11, and it is added if 11 plus the length of
        // closeKeys is within the columns. On a terminal narrower than closeKeys the line is still
        // longer than columns, and DrawKeyLine cuts it.
        const std::size_t length = line.size() + keys.size() + separator.size();
        if (length + closeKeys.size() > room) {
            break;
        }
        line.append(keys).append(separator);
    }
    return line.append(closeKeys);
}

namespace {

// A dialog's control as the room of its texts is judged: where it lies, at
// the dialog's scale or at one being tried.
struct PlacedControl {
    WindowKind kind = WindowKind::Static;
    bool visible = false;
    std::string text;
    Rect rect;
};

// See Renderer::TextRoom.
int TextRoomAmong(const std::vector<PlacedControl>& controls, std::size_t index,
                  const Rect& dialog) {
    const PlacedControl& text = controls[index];
    const int row = text.rect.y;
    const int column = text.rect.x;
    // The first cell to the right that something else takes on the text's
    // row: the dialog's frame, another control, a group box's frame.
    int stop = dialog.x + dialog.width - 1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const PlacedControl& other = controls[i];
        if (i == index || !other.visible || row < other.rect.y ||
            row >= other.rect.y + other.rect.height) {
            continue;
        }
        const int left = other.rect.x;
        const int right = other.rect.x + other.rect.width - 1;
        int taken = left;
        if (other.kind == WindowKind::GroupBox) {
            const bool edgeRow = row == other.rect.y || row == other.rect.y + other.rect.height - 1;
            taken = edgeRow ? std::max(left, column + 1) : left > column ? left : right;
        }
        if (taken > column && taken <= right) {
            stop = std::min(stop, taken);
        }
    }
    return std::max(0, stop - 1 - column);
}

std::vector<PlacedControl> PlacedControls(WindowHandle dialog) {
    std::vector<PlacedControl> controls;
    for (WindowHandle child : model::ChildrenOf(dialog)) {
        const std::optional<WindowState> state = model::StateOf(child);
        controls.push_back(
            state ? PlacedControl{state->kind, state->visible, state->text, state->rect}
                  : PlacedControl{});
    }
    return controls;
}

// How many cells a text of the dialog lacks where the controls lie (0 when
// it shows whole): the caption (index -1), a group box's title or a button's
// face within its control, a label or a check box up to whatever stands next
// on its row.
int Shortfall(const std::string& caption, bool closable, const Rect& dialog,
              const std::vector<PlacedControl>& controls, int index) {
    if (index < 0) {
        const int captionRoom = CaptionRoom(dialog.width, closable);
        return std::max(0, static_cast<int>(caption.size()) - captionRoom);
    }
    const std::size_t i = static_cast<std::size_t>(index);
    const PlacedControl& control = controls[i];
    if (!control.visible || control.text.empty()) {
        return 0;
    }
    const int length = LabelLength(control.text);
    switch (control.kind) {
        case WindowKind::Static:
            return std::max(0, length - TextRoomAmong(controls, i, dialog));
        case WindowKind::CheckBox:
            return std::max(0, checkBoxMarkWidth + length - TextRoomAmong(controls, i, dialog));
        case WindowKind::GroupBox:
            return std::max(0, length - (control.rect.width - 4));
        case WindowKind::Button:
            return std::max(0, length + 4 - control.rect.width);
        default:
            return 0;
    }
}

// The first text of the dialog that does not show whole where the controls
// lie (-1 the caption), or none.
std::optional<int> FirstCutText(const std::string& caption, bool closable, const Rect& dialog,
                                const std::vector<PlacedControl>& controls) {
    for (int i = -1; i < static_cast<int>(controls.size()); ++i) {
        if (Shortfall(caption, closable, dialog, controls, i) > 0) {
            return i;
        }
    }
    return std::nullopt;
}

bool TextsShowWhole(const std::string& caption, bool closable, const Rect& dialog,
                    const std::vector<PlacedControl>& controls) {
    return !FirstCutText(caption, closable, dialog, controls);
}

void Place(std::vector<PlacedControl>& controls, const std::vector<Rect>& layout) {
    for (std::size_t i = 0; i < controls.size() && i + 1 < layout.size(); ++i) {
        controls[i].rect = layout[i + 1];
    }
}

bool OnScreen(const Rect& rect, int columns, int rows) {
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= columns &&
           rect.y + rect.height <= rows;
}

}  // namespace

int Renderer::TextRoom(WindowHandle control) {
    const WindowHandle dialog = platform::GetParent(control);
    const std::optional<WindowState> parent = model::StateOf(dialog);
    const std::vector<WindowHandle> children = model::ChildrenOf(dialog);
    const auto found = std::find(children.begin(), children.end(), control);
    if (!parent || found == children.end()) {
        return 0;
    }
    return TextRoomAmong(PlacedControls(dialog), static_cast<std::size_t>(found - children.begin()),
                         parent->rect);
}

namespace {

// The dialog at four units to a column with the fewest extra columns, each
// where the text it is for needs it, that show every text whole and keep the
// dialog within the screen's columns, standing further left where its place
// is too far right; none when the screen cannot hold that. An extra column
// goes to the rightmost template edge that still gives the first cut text
// more room: for a label, at the field after it, so that fields aligned in
// the template stay aligned.
std::optional<model::DialogMapping> CompactWidening(WindowHandle dialog, const WindowState& state,
                                                    int columns, int rows) {
    const std::vector<Rect> units = model::DialogTemplateOf(dialog);
    std::vector<PlacedControl> controls = PlacedControls(dialog);
    if (units.size() != controls.size() + 1) {
        return std::nullopt;
    }
    std::vector<int> edges{units[0].width};
    for (std::size_t i = 1; i < units.size(); ++i) {
        edges.push_back(units[i].x);
        edges.push_back(units[i].x + units[i].width);
    }
    std::sort(edges.begin(), edges.end(), std::greater<>());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    const bool closable = (state.style & platform::WS_SYSMENU) != 0;
    model::DialogMapping mapping{smallestScale, {}, 0};
    std::vector<Rect> layout = model::DialogLayoutAt(dialog, mapping);
    Place(controls, layout);
    while (const std::optional<int> cut = FirstCutText(state.text, closable, layout[0], controls)) {
        if (layout[0].width >= columns) {
            return std::nullopt;
        }
        const int start = *cut < 0 ? 0 : units[static_cast<std::size_t>(*cut) + 1].x;
        const int lacking = Shortfall(state.text, closable, layout[0], controls, *cut);
        bool widened = false;
        for (int edge : edges) {
            if (edge <= start) {
                break;
            }
            model::DialogMapping tried = mapping;
            tried.extraColumnsAt.push_back(edge);
            const std::vector<Rect> triedLayout = model::DialogLayoutAt(dialog, tried);
            std::vector<PlacedControl> triedControls = controls;
            Place(triedControls, triedLayout);
            if (Shortfall(state.text, closable, triedLayout[0], triedControls, *cut) < lacking) {
                mapping = tried;
                layout = triedLayout;
                controls = triedControls;
                widened = true;
                break;
            }
        }
        if (!widened) {
            return std::nullopt;
        }
    }
    mapping.leftBy = std::max(0, layout[0].x + layout[0].width - columns);
    layout[0].x -= mapping.leftBy;
    if (!OnScreen(layout[0], columns, rows)) {
        return std::nullopt;
    }
    return mapping;
}

}  // namespace

void Renderer::ScaleDialogs(int columns, int rows) {
    for (WindowHandle dialog : model::TopLevelWindows()) {
        const std::optional<WindowState> state = model::StateOf(dialog);
        if (!state || model::DialogScale(dialog) == 0) {
            continue;
        }
        std::vector<PlacedControl> controls = PlacedControls(dialog);
        const bool closable = (state->style & platform::WS_SYSMENU) != 0;
        int chosen = smallestScale;
        bool whole = false;
        for (int scale = smallestScale; scale <= largestScale && !whole; ++scale) {
            const std::vector<Rect> layout = model::DialogLayoutAt(dialog, scale);
            if (layout.size() != controls.size() + 1 ||
                (scale > smallestScale && !OnScreen(layout[0], columns, rows))) {
                break;
            }
            chosen = scale;
            Place(controls, layout);
            whole = TextsShowWhole(state->text, closable, layout[0], controls);
        }
        // The smallest screen keeps the template's layout as it is.
        if (!whole && columns > TerminalScreen::minimumColumns) {
            if (const std::optional<model::DialogMapping> compact =
                    CompactWidening(dialog, *state, columns, rows)) {
                model::SetDialogMapping(dialog, *compact);
                continue;
            }
        }
        model::SetDialogScale(dialog, chosen);
    }
}

bool Renderer::IsCloseMark(int column, int row) {
    const WindowHandle active = model::ActiveWindow();
    const std::optional<WindowState> state = model::StateOf(active);
    if (!state || (state->style & platform::WS_SYSMENU) == 0 ||
        state->kind == WindowKind::MessageBox) {
        return false;
    }
    const int markColumn = CloseMarkColumn(state->rect);
    return row == state->rect.y && column >= markColumn &&
           column < markColumn + static_cast<int>(closeMark.size());
}

}  // namespace terminal
