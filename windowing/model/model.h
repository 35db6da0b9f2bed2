#pragma once

// The in-process model of the windowing platform: windows, controls, focus,
// a message queue, modal dialogs from resource scripts, the dialog manager,
// menus and message boxes, all in memory. It implements every operation of
// platform.h; this header adds what tests and front-ends need to feed it
// input and look at it.
//
// Input comes from an InputSource. Whenever the program waits for a message
// (its message loop, a modal dialog's loop, an open message box) and no posted
// message is queued, the model asks the source for the next user input and
// turns it into the messages the real platform would produce. When the source
// has nothing more, every waiting loop ends: GetNextMessage answers false, a
// modal dialog ends with -1, an open message box answers 0, and InputRanOut()
// tells so.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace model {

using platform::WindowHandle;

// One action of a user.
struct Input {
    enum class Kind {
        Key,          // a key press (and release): key with the shift/alt state
        Character,    // a typed character (8-bit code), as the keyboard produces it
        Click,        // a left mouse click at a screen cell
        ClickWindow,  // a left click in the middle of a window (scripted tests)
        Answer,       // press the button `answer` of the open message box
        Menu,         // choose menu item `command` of the active window's menu
        Close,        // the system menu's Close of the active window
        Nothing,      // no input: the waiting loop looks at its queue and its end again
    };
    // A key is pressed and released, or only pressed, or only released.
    enum class Stroke { PressAndRelease, Press, Release };
    Kind kind = Kind::Key;
    Stroke stroke = Stroke::PressAndRelease;
    unsigned key = 0;  // virtual-key code
    bool shift = false;
    bool alt = false;
    unsigned char character = 0;
    // Screen cell for Click; for ClickWindow the cell inside the window, where
    // -1 stands for the middle of the window.
    int x = 0;
    int y = 0;
    WindowHandle window = nullptr;  // target of ClickWindow
    int answer = 0;                 // IDOK, IDCANCEL, IDYES, IDNO for Answer
    unsigned command = 0;           // menu command for Menu
};

Input KeyPress(unsigned key, bool shift = false, bool alt = false);
Input TypedCharacter(unsigned char character);
Input ClickAt(int x, int y);
Input ClickOn(WindowHandle window);  // in the middle of the window
Input ClickOn(WindowHandle window, int column, int row);
Input AnswerBox(int answer);
Input ChooseMenu(unsigned command);
Input CloseActiveWindow();
Input NoInput();

class InputSource {
public:
    virtual ~InputSource() = default;
    // The next user input, waiting for it if need be; none when input has
    // ended for good.
    virtual std::optional<Input> NextInput() = 0;
};

// Feeds a fixed list of inputs, with checks run in between: a check runs
// when the program next waits for input, after everything before it has been
// handled. For tests: it is in windowing_model_testing.
class ScriptedInput : public InputSource {
public:
    ScriptedInput& Then(Input input);
    ScriptedInput& Type(std::string_view characters);  // one Character input each
    ScriptedInput& Check(std::function<void()> check);
    std::optional<Input> NextInput() override;
    bool Finished() const;

private:
    struct Step {
        std::optional<Input> input;
        std::function<void()> check;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

// Starts a fresh model: no windows, no queue, no records, no input source,
// no resources; memory available.
void Reset();

void SetInputSource(InputSource* source);

// The screen, in character cells (80 x 25 after Reset). A top-level window
// made with CW_USEDEFAULT covers the whole screen; a main window that covers
// the whole screen when its size changes keeps covering it, while dialogs and
// message boxes stay where they were placed.
void SetScreenSize(int columns, int rows);
bool InputRanOut();

// Resource scripts (.rc text) holding DIALOG/DIALOGEX and MENU templates.
// Answers false, registering nothing, when the script cannot be read; error
// then tells why.
bool LoadResourceScript(std::string_view script, std::string* error = nullptr);

// Every message box shown, in order, with the answer it gave. MessageBoxes,
// DialogResults and the fault injection below are for tests: they are in
// windowing_model_testing.
struct MessageBoxRecord {
    WindowHandle owner = nullptr;
    std::string text;
    std::string caption;
    unsigned style = 0;
    int answer = 0;
    WindowHandle focusBefore = nullptr;  // the focus window when the box opened
};
const std::vector<MessageBoxRecord>& MessageBoxes();

// The answer of every RunDialogFromTemplate call, in order.
const std::vector<int>& DialogResults();

// Fault injection for tests.
void FailNextAllocations(int count);  // the next count AllocateMemory requests fail
void FailDialogCreation(bool fail);   // RunDialogFromTemplate answers -1 while set

// Called by platform::EndProgram before the process ends (std::_Exit).
void SetProgramEndHandler(std::function<void(int exitCode)> handler);

// --- Looking at the model (tests and front-ends) ---------------------------

enum class WindowKind {
    TopLevel,
    Dialog,
    MessageBox,
    Edit,
    Button,
    CheckBox,
    GroupBox,
    Static,
    ComboBox
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;  // screen cells
};

struct WindowState {
    WindowKind kind = WindowKind::TopLevel;
    std::string className;
    std::string text;
    std::uint32_t style = 0;
    int id = 0;
    bool enabled = true;
    bool visible = true;
    WindowHandle parent = nullptr;
    WindowHandle owner = nullptr;
    Rect rect;
    // Edit controls.
    unsigned selectionStart = 0, selectionEnd = 0, limit = 0;
    unsigned caret = 0;         // the end of the selection that moves, where the caret stands
    unsigned firstVisible = 0;  // the first character shown in the control's cells
    // Check boxes.
    int check = 0;
    // Combo boxes.
    std::vector<std::string> entries;
    int selected = -1;
    bool droppedDown = false;
    int highlighted = -1;  // the entry under the keyboard while dropped down
    // Message boxes.
    unsigned boxStyle = 0;
    std::string boxText;       // the message, with its line feeds; the caption is text
    std::vector<int> buttons;  // IDOK ... in order
    int focusedButton = -1;    // the index of the button that holds the focus, -1 for none
};

std::optional<WindowState> StateOf(WindowHandle window);
// Children in creation order.
std::vector<WindowHandle> ChildrenOf(WindowHandle window);
// Top-level windows, dialogs and message boxes, bottom to top.
std::vector<WindowHandle> TopLevelWindows();
WindowHandle ActiveWindow();
// The control of a dialog by id, searching the topmost dialog when dialog is none.
WindowHandle FindControl(int id, WindowHandle dialog = nullptr);

// Menus of top-level windows.
struct MenuItemState {
    std::string text;  // with its & mnemonic marker
    unsigned command = 0;
    std::vector<MenuItemState> items;  // of a pop-up
};
std::vector<MenuItemState> MenuOf(WindowHandle window);
// The menu bar while the user navigates it: the open pop-up (-1 when only the
// bar is selected or the menu is not in use) and the highlighted items. The
// window's system menu stands between the bar's last item and its first:
// while it is highlighted, systemMenu holds and barItem is -1 (popupOpen then
// tells that its pop-up is open, whose items the model does not show).
struct MenuNavigation {
    bool active = false;
    int barItem = -1;
    bool popupOpen = false;
    int popupItem = -1;
    bool systemMenu = false;
};
MenuNavigation MenuNavigationOf(WindowHandle window);

// Where the model places what a front-end draws, in screen cells. A menu bar
// is the row below its window's title row; an open pop-up lies below its bar
// item, one row per item, with one row between them for the pop-up's frame.
// A message box shows its text lines from its third row, two columns in, and
// its buttons on the row above its bottom edge. A dropped-down combo box
// lists its entries one per row below its box.
// Each answers an empty rect when there is no such item.
Rect MenuBarItemRect(WindowHandle window, int barItem);
Rect MenuPopupRect(WindowHandle window, int barItem);
Rect MessageBoxButtonRect(WindowHandle box, int index);

// A dialog made from a template lies where its template places it, in dialog
// units converted to cells: columnsPer32Units / 32 columns per unit across
// (8 when the dialog is made: four units to a column, which is what the
// smallest screen holds) and always eight units to a row. A front-end with
// room to spare may widen a dialog so that its texts fit: at a wider scale,
// or with extra columns, one at each of extraColumnsAt's positions (dialog
// units across the dialog's client area; from there rightwards everything
// lies one column further right, so that what the template nests stays
// nested), and it may stand the dialog leftBy columns left of its place to
// keep it on the screen.
struct DialogMapping {
    int columnsPer32Units = 8;
    std::vector<int> extraColumnsAt;
    int leftBy = 0;
    bool operator==(const DialogMapping&) const = default;
};
int DialogScale(WindowHandle dialog);  // 0 for a window that is no such dialog
// The dialog's mapping; none for a window that is no such dialog.
std::optional<DialogMapping> DialogMappingOf(WindowHandle dialog);
// Where the template places the dialog (relative to its owner's client area)
// and its children (relative to the dialog's), in dialog units, in
// ChildrenOf's order; a child not made from the template has an empty rect.
// Empty for a window that is no such dialog.
std::vector<Rect> DialogTemplateOf(WindowHandle dialog);
// Where the dialog and its children (in ChildrenOf's order) would lie at the
// scale or mapping: the dialog's rect first, then one per child. Empty for a
// window that is no such dialog.
std::vector<Rect> DialogLayoutAt(WindowHandle dialog, int columnsPer32Units);
std::vector<Rect> DialogLayoutAt(WindowHandle dialog, const DialogMapping& mapping);
// Lays the dialog and its children out at the scale or mapping; each edit
// control keeps its caret in view. Does nothing for a window that is no such
// dialog, or for a scale below 1.
void SetDialogScale(WindowHandle dialog, int columnsPer32Units);
void SetDialogMapping(WindowHandle dialog, const DialogMapping& mapping);

// Called after every handled input and whenever a loop is about to wait, so
// that a front-end can redraw.
void SetChangeHandler(std::function<void()> handler);

// The text on the clipboard that edit controls cut, copy and paste with
// (empty after Reset). A front-end that receives a paste from outside puts
// its text here and then types Ctrl+V, so that the paste takes the path of a
// paste made with the keyboard.
void SetClipboardText(std::string text);
const std::string& ClipboardText();

}  // namespace model
