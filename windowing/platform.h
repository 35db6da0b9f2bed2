#pragma once

// The windowing platform as the class library and kestrel's logic see it.
//
// The operations are shaped after the 16-bit Windows user-interface services
// so that a backend over the real Win32 API is a thin pass-through. Every
// backend (the in-process model, the terminal front-end over the model, the
// real Win32 API) implements exactly these declarations; which one a program
// uses is decided at link time.
//
// The names differ from the Windows API's own where the real headers define
// a macro of that name (SendMessage, PostMessage, MessageBox, DialogBoxParam,
// LoadMenu, SetWindowText, GetWindowText, CreateWindow, DefWindowProc ...),
// so that a Win32 backend can include <windows.h> after this header. The
// constants keep their Windows names, which <windows.h> defines as macros:
// such a backend takes the ones it needs before including it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace platform {

struct WindowTag;
using WindowHandle = WindowTag*;  // none is nullptr
struct MenuTag;
using MenuHandle = MenuTag*;

using WordParam = std::uintptr_t;
using LongParam = std::intptr_t;
using MessageResult = std::intptr_t;

using WindowProcedure = MessageResult (*)(WindowHandle window, unsigned message, WordParam word,
                                          LongParam value);

// A modal dialog's procedure: answers nonzero when it handled the message.
using DialogProcedure = MessageResult (*)(WindowHandle dialog, unsigned message, WordParam word,
                                          LongParam value);

// Window messages.
inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_SETFOCUS = 0x0007;   // word: the window that lost the focus
inline constexpr unsigned WM_KILLFOCUS = 0x0008;  // word: the window that receives the focus
inline constexpr unsigned WM_ENABLE = 0x000A;
inline constexpr unsigned WM_SETTEXT = 0x000C;  // value: const char*
inline constexpr unsigned WM_GETTEXT = 0x000D;  // word: buffer size, value: char*
inline constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_GETDLGCODE = 0x0087;
inline constexpr unsigned WM_KEYDOWN = 0x0100;  // word: virtual-key code
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;  // word: character code 0 to 255
inline constexpr unsigned WM_SYSKEYDOWN = 0x0104;
inline constexpr unsigned WM_SYSKEYUP = 0x0105;
inline constexpr unsigned WM_SYSCHAR = 0x0106;
inline constexpr unsigned WM_INITDIALOG = 0x0110;   // value: the creation parameter
inline constexpr unsigned WM_COMMAND = 0x0111;      // word: id | code << 16, value: control
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;   // word: SC_ command
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;  // value: x | y << 16, client cells
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
// The clipboard messages of an edit control: cut, copy, paste and clear act on
// the selection; WM_UNDO takes back the last change (a second one redoes it).
inline constexpr unsigned WM_CUT = 0x0300;
inline constexpr unsigned WM_COPY = 0x0301;
inline constexpr unsigned WM_PASTE = 0x0302;
inline constexpr unsigned WM_CLEAR = 0x0303;
inline constexpr unsigned WM_UNDO = 0x0304;
inline constexpr unsigned WM_USER = 0x0400;

// Edit control messages. EM_GETSEL answers start | end << 16, where end is the
// position just after the selection; EM_SETSEL takes start | end << 16 in
// value and clamps positions past the end of the text.
inline constexpr unsigned EM_GETSEL = 0x0400;
inline constexpr unsigned EM_SETSEL = 0x0401;
inline constexpr unsigned EM_GETLINECOUNT = 0x040A;
inline constexpr unsigned EM_LIMITTEXT = 0x0415;  // word: the most characters the user may type
inline constexpr unsigned EM_CANUNDO = 0x0416;    // answers 1 when there is a change to undo
inline constexpr unsigned EM_UNDO = 0x0417;       // as WM_UNDO

// Button messages (check boxes). 1 means checked; setting sends no notification.
inline constexpr unsigned BM_GETCHECK = 0x0400;
inline constexpr unsigned BM_SETCHECK = 0x0401;

// Combo box messages. Entries keep their insertion order; CB_GETCURSEL
// answers -1 when nothing is selected; setting sends no notification.
inline constexpr unsigned CB_LIMITTEXT = 0x0401;
inline constexpr unsigned CB_ADDSTRING = 0x0403;  // value: const char*; answers the index
inline constexpr unsigned CB_GETCURSEL = 0x0407;
inline constexpr unsigned CB_SETCURSEL = 0x040E;  // word: the index, or -1 for none

// Notification codes, in the high word of WM_COMMAND's word parameter.
inline constexpr unsigned BN_CLICKED = 0;
inline constexpr unsigned CBN_SELCHANGE = 1;

// Answers to WM_GETDLGCODE.
inline constexpr MessageResult DLGC_WANTARROWS = 0x0001;
inline constexpr MessageResult DLGC_WANTTAB = 0x0002;
inline constexpr MessageResult DLGC_WANTALLKEYS = 0x0004;
inline constexpr MessageResult DLGC_HASSETSEL = 0x0008;
inline constexpr MessageResult DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr MessageResult DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr MessageResult DLGC_RADIOBUTTON = 0x0040;
inline constexpr MessageResult DLGC_WANTCHARS = 0x0080;
inline constexpr MessageResult DLGC_STATIC = 0x0100;
inline constexpr MessageResult DLGC_BUTTON = 0x2000;

// Virtual-key codes.
inline constexpr unsigned VK_BACK = 0x08;
inline constexpr unsigned VK_TAB = 0x09;
inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_SHIFT = 0x10;
inline constexpr unsigned VK_MENU = 0x12;  // Alt
inline constexpr unsigned VK_ESCAPE = 0x1B;
inline constexpr unsigned VK_SPACE = 0x20;
inline constexpr unsigned VK_END = 0x23;
inline constexpr unsigned VK_HOME = 0x24;
inline constexpr unsigned VK_LEFT = 0x25;
inline constexpr unsigned VK_UP = 0x26;
inline constexpr unsigned VK_RIGHT = 0x27;
inline constexpr unsigned VK_DOWN = 0x28;
inline constexpr unsigned VK_DELETE = 0x2E;
inline constexpr unsigned VK_F4 = 0x73;
inline constexpr unsigned VK_F10 = 0x79;

// System commands.
inline constexpr WordParam SC_CLOSE = 0xF060;

// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t DS_SETFONT = 0x00000040;
inline constexpr std::uint32_t DS_MODALFRAME = 0x00000080;
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x00000000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr std::uint32_t BS_CHECKBOX = 0x00000002;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = 0x00000003;
inline constexpr std::uint32_t BS_GROUPBOX = 0x00000007;
inline constexpr std::uint32_t CBS_SIMPLE = 0x00000001;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x00000003;
inline constexpr std::uint32_t CBS_SORT = 0x00000100;
inline constexpr std::uint32_t ES_LEFT = 0x00000000;
inline constexpr std::uint32_t ES_MULTILINE = 0x00000004;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x00000080;
inline constexpr std::uint32_t SS_LEFT = 0x00000000;
inline constexpr std::uint32_t SS_CENTER = 0x00000001;
inline constexpr std::uint32_t SS_RIGHT = 0x00000002;

// Window class styles and stock resources.
inline constexpr unsigned CS_VREDRAW = 0x0001;
inline constexpr unsigned CS_HREDRAW = 0x0002;
inline constexpr int IDI_APPLICATION = 32512;
// The program's own icon: icon resource 1 of its module, the one Explorer
// shows for the program file. A program without it gets IDI_APPLICATION.
inline constexpr int ProgramIcon = 1;
inline constexpr int IDC_ARROW = 32512;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
inline constexpr int SW_SHOWNORMAL = 1;

// Message box styles and answers.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr WordParam MakeCommandWord(unsigned id, unsigned code) {
    return (id & 0xFFFFu) | (static_cast<WordParam>(code & 0xFFFFu) << 16);
}
inline constexpr unsigned CommandId(WordParam word) {
    return word & 0xFFFFu;
}
inline constexpr unsigned CommandCode(WordParam word) {
    return (word >> 16) & 0xFFFFu;
}
inline constexpr LongParam MakeSelection(unsigned start, unsigned end) {
    return static_cast<LongParam>((start & 0xFFFFu) | ((end & 0xFFFFu) << 16));
}
inline constexpr unsigned SelectionStart(MessageResult selection) {
    return selection & 0xFFFFu;
}
inline constexpr unsigned SelectionEnd(MessageResult selection) {
    return (selection >> 16) & 0xFFFFu;
}

// --- Window classes and windows ---------------------------------------------

struct WindowClass {
    const char* name;
    unsigned style;  // CS_ bits
    int icon;        // IDI_ stock icon, or ProgramIcon
    int cursor;      // IDC_ stock cursor
    int background;  // COLOR_ index + 1
    WindowProcedure procedure;
};

// Registers a window class; false when the platform refuses it. Registering
// a name again is allowed and answers true.
bool RegisterWindowClass(const WindowClass& windowClass);

// Creates a window of a registered class (none when it cannot be made). The
// class's procedure receives WM_CREATE before this returns.
WindowHandle CreateWindowOfClass(const char* className, const char* title, std::uint32_t style,
                                 int x, int y, int width, int height, WindowHandle parent,
                                 MenuHandle menu);

// Destroys the window and its children (each receives WM_DESTROY, children
// after their parent). Destroying the main window of the message loop ends it.
bool DestroyWindow(WindowHandle window);

bool ShowWindow(WindowHandle window, int showState);
bool IsWindow(WindowHandle window);

// Loads a menu resource by name, without regard to case; none when missing.
MenuHandle LoadMenuResource(const char* name);

// The platform's ordinary processing of a message for a window of our own
// class (the system menu's Close gives WM_CLOSE; WM_CLOSE destroys the window).
MessageResult DefaultWindowProcedure(WindowHandle window, unsigned message, WordParam word,
                                     LongParam value);

// --- Binding objects to windows ---------------------------------------------

// Ties an object of the class library to a window; none unbinds.
void BindWindowObject(WindowHandle window, void* object);
// The object bound to the window, or none.
void* BoundWindowObject(WindowHandle window);

// Replaces the window's procedure and answers the previous one, which then
// stands for the window's ordinary processing.
WindowProcedure SubclassWindow(WindowHandle window, WindowProcedure procedure);
MessageResult CallWindowProcedure(WindowProcedure procedure, WindowHandle window, unsigned message,
                                  WordParam word, LongParam value);

// --- Messages ----------------------------------------------------------------

// Calls the window's procedure at once and answers its result; 0 for no window.
MessageResult SendWindowMessage(WindowHandle window, unsigned message, WordParam word = 0,
                                LongParam value = 0);

// Queues the message; it is handled after the message in progress. False when
// the window does not exist.
bool PostWindowMessage(WindowHandle window, unsigned message, WordParam word = 0,
                       LongParam value = 0);

// Queues WM_QUIT, which ends the message loop with exitCode.
void PostQuit(int exitCode);

struct Message {
    WindowHandle window = nullptr;
    unsigned message = 0;
    WordParam word = 0;
    LongParam value = 0;
};

// Waits for the next message. False when it is WM_QUIT; message.word then
// holds the exit code.
bool GetNextMessage(Message& message);

// The dialog manager's keyboard handling for the modeless dialog window:
// true when the message was taken (and handled) as a dialog key.
bool HandleDialogMessage(WindowHandle dialog, const Message& message);

// Turns key presses into character messages, queued after this one.
void TranslateKeyMessage(const Message& message);

// Hands the message to its window's procedure.
MessageResult DispatchToWindow(const Message& message);

// --- Modal dialogs -----------------------------------------------------------

// Creates a modal dialog from the named template (names match without regard
// to case), owned by owner, which is disabled while the dialog runs. The
// controls are created in template order, then the dialog procedure receives
// WM_INITDIALOG with initialValue. Runs the dialog until EndDialog and answers
// the value given to it; -1 when the dialog cannot be made.
int RunDialogFromTemplate(const char* templateName, WindowHandle owner, DialogProcedure procedure,
                          LongParam initialValue);

// Ends the modal dialog: RunDialogFromTemplate returns result once the
// message in progress is handled.
bool EndDialog(WindowHandle dialog, int result);

// The dialog's control with the template id, or none.
WindowHandle GetDialogItem(WindowHandle dialog, int id);

// --- Focus, enabling, relations ---------------------------------------------

// Moves the focus: the window that had it receives WM_KILLFOCUS naming window,
// then window receives WM_SETFOCUS naming the previous one. Answers the
// previous focus window.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();

// A disabled window takes no input and sends no notification. Answers whether
// the window was disabled before.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);

WindowHandle GetParent(WindowHandle window);
int GetDlgCtrlID(WindowHandle window);

// --- Control text ------------------------------------------------------------

// Copies at most bufferSize - 1 characters and a NUL; answers the number
// copied.
int ReadWindowText(WindowHandle window, char* buffer, int bufferSize);
bool WriteWindowText(WindowHandle window, const char* text);

// --- Message boxes -----------------------------------------------------------

// Shows a modal message box and answers the button pressed (IDOK, IDCANCEL,
// IDYES, IDNO), or 0 when no box can be shown. While the box is open it holds
// the focus; the focus comes back when it closes.
int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned style);

// --- Formatting --------------------------------------------------------------

// Formats like wvsprintf: "%d" takes the next argument as a 16-bit signed
// value, "%ld" as a 32-bit signed value, "%%" is a percent sign; other text is
// copied. Writes at most bufferSize - 1 characters and a NUL; answers the
// number of characters written.
int FormatText(char* buffer, std::size_t bufferSize, const char* format,
               std::initializer_list<long> arguments);

// --- Memory and program end -------------------------------------------------

// Global memory: none when the request cannot be met.
void* AllocateMemory(std::size_t size);
void ReleaseMemory(void* block);

// Ends the program at once with exitCode; no exit routines run.
[[noreturn]] void EndProgram(int exitCode);

}  // namespace platform
