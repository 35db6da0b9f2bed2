// The seam over the real Win32 API (ANSI entry points). Each operation is a
// thin pass-through; the only real work is giving the seam's control
// messages, numbered as on 16-bit Windows, their Win32 numbers.

#include <iterator>
#include <vector>

#include "platform.h"
#include "win32_testing.h"

// The seam's constants bear the names of <windows.h>'s macros, which would
// replace them in this file: the ones needed here are taken before it.
namespace seam {
// Outgoing control messages start from these numbers: SendWindowMessage and PostWindowMessage pass
// them to Translate, which looks them up in a table chosen by the target's window class. Sent
// messages have their answer converted back by TranslateAnswer. Messages coming from
// GetNextMessage already bear Win32 numbers and are handed on unchanged.
constexpr unsigned FirstControlMessage = platform::WM_USER;
constexpr unsigned EditGetSelection = platform::EM_GETSEL;
constexpr unsigned EditSetSelection = platform::EM_SETSEL;
constexpr unsigned EditGetLineCount = platform::EM_GETLINECOUNT;
constexpr unsigned EditLimitText = platform::EM_LIMITTEXT;
constexpr unsigned EditCanUndo = platform::EM_CANUNDO;
constexpr unsigned EditUndo = platform::EM_UNDO;
constexpr unsigned ButtonGetCheck = platform::BM_GETCHECK;
constexpr unsigned ButtonSetCheck = platform::BM_SETCHECK;
constexpr unsigned ComboLimitText = platform::CB_LIMITTEXT;
constexpr unsigned ComboAddString = platform::CB_ADDSTRING;
constexpr unsigned ComboGetSelection = platform::CB_GETCURSEL;
constexpr unsigned ComboSetSelection = platform::CB_SETCURSEL;
}  // namespace seam

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

HWND ToWin32(platform::WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}
platform::WindowHandle FromWin32(HWND window) {
    return reinterpret_cast<platform::WindowHandle>(window);
}
// A null name gives the module of the running executable, so window classes, menus, dialog
// templates and the program's icon are looked up in the same place.
HINSTANCE ProgramInstance() {
    return GetModuleHandleA(nullptr);
}

// The seam's procedures have the same shape and calling convention as
// WNDPROC and DLGPROC on x64.
WNDPROC ToWin32(platform::WindowProcedure procedure) {
    return reinterpret_cast<WNDPROC>(procedure);
}

// The message loop keeps the whole MSG (time, cursor position) of the
// message it handed out, for the dialog manager and TranslateMessage.
thread_local MSG lastMessage{};

MSG ToWin32(const platform::Message& message) {
    // The saved MSG is used only if all four fields still agree. A nested loop that calls
    // GetNextMessage replaces it, and the outer message is then rebuilt below.
    if (lastMessage.hwnd == ToWin32(message.window) && lastMessage.message == message.message &&
        lastMessage.wParam == message.word && lastMessage.lParam == message.value) {
        return lastMessage;
    }
    MSG msg{};
    msg.hwnd = ToWin32(message.window);
    msg.message = message.message;
    msg.wParam = message.word;
    msg.lParam = message.value;
    // GetMessageTime gives the time of the last message this thread retrieved, the nearest value
    // to hand. The cursor position stays zero in a rebuilt message.
    msg.time = GetMessageTime();
    return msg;
}

// --- The control messages ----------------------------------------------------

struct Translation {
    unsigned seam;
    UINT win32;
};

// There is one table for each class because 16-bit Windows numbered control messages from WM_USER
// separately for each: WM_USER + 1 was EM_SETSEL to an edit control but BM_SETCHECK to a button. A
// single table could not tell them apart.
constexpr Translation EditMessages[] = {
    {seam::EditGetSelection, EM_GETSEL},       {seam::EditSetSelection, EM_SETSEL},
    {seam::EditGetLineCount, EM_GETLINECOUNT}, {seam::EditLimitText, EM_LIMITTEXT},
    {seam::EditCanUndo, EM_CANUNDO},           {seam::EditUndo, EM_UNDO},
};
constexpr Translation ButtonMessages[] = {
    {seam::ButtonGetCheck, BM_GETCHECK},
    {seam::ButtonSetCheck, BM_SETCHECK},
};
constexpr Translation ComboBoxMessages[] = {
    {seam::ComboLimitText, CB_LIMITTEXT},
    {seam::ComboAddString, CB_ADDSTRING},
    {seam::ComboGetSelection, CB_GETCURSEL},
    {seam::ComboSetSelection, CB_SETCURSEL},
};

// The range runs from first up to, but not including, last, so tables of different lengths can
// share one type.
struct ControlClass {
    const char* name;
    const Translation* first;
    const Translation* last;
};
const ControlClass ControlClasses[] = {
    {"Edit", std::begin(EditMessages), std::end(EditMessages)},
    {"Button", std::begin(ButtonMessages), std::end(ButtonMessages)},
    {"ComboBox", std::begin(ComboBoxMessages), std::end(ComboBoxMessages)},
};

// A message as Win32 numbers it for the window it goes to.
struct Win32Message {
    UINT message;
    WPARAM word;
    LPARAM value;
};

// A 16-bit position of EM_SETSEL: 0xFFFF is -1, as it was there.
LPARAM SelectionPosition(unsigned position) {
    // Widening 0xFFFF unchanged would make it the ordinary position 65535. As -1 it keeps its
    // special meaning: start 0 with end 0xFFFF becomes 0 and -1, which selects the whole text.
    return position == 0xFFFFu ? -1 : static_cast<LPARAM>(position);
}

Win32Message Translate(HWND window, unsigned message, platform::WordParam word,
                       platform::LongParam value) {
    // Only the 0x100 numbers from FirstControlMessage up can need translating. Everything else
    // leaves here without the cost of asking for the window's class.
    if (message < seam::FirstControlMessage || message >= seam::FirstControlMessage + 0x100) {
        return {message, word, value};
    }
    // If the class name cannot be read, the buffer stays empty, matches no table, and the message
    // goes out unchanged.
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    for (const ControlClass& control : ControlClasses) {
        // Windows compares class names without regard to case, so this does too.
        if (lstrcmpiA(className, control.name) != 0) {
            continue;
        }
        for (const Translation* t = control.first; t != control.last; ++t) {
            if (t->seam != message) {
                continue;
            }
            if (t->win32 == EM_SETSEL) {
                // The seam packs both ends into the value, as 16-bit Windows did;
                // Win32 takes them as the two parameters.
                return {EM_SETSEL,
                        static_cast<WPARAM>(SelectionPosition(platform::SelectionStart(value))),
                        SelectionPosition(platform::SelectionEnd(value))};
            }
            return {t->win32, word, value};
        }
    }
    // Reached for a window of another class, such as the program's own, and for a number that its
    // class's table lacks. A private message in this range therefore arrives as it was sent.
    return {message, word, value};
}

platform::MessageResult TranslateAnswer(const Win32Message& sent, LRESULT answer) {
    // A selection from 3 to 5 comes back as 0x00050003. The answer -1 is Win32's sign that the
    // positions do not fit in 16 bits, and it is kept whole rather than masked into a pair.
    if (sent.message == EM_GETSEL && answer != -1) {
        // Start and end in the low and high words, as the seam has them.
        return answer & 0xFFFFFFFF;
    }
    return answer;
}

// --- Faults that the tests ask for ------------------------------------------

int failingAllocations = 0;
bool dialogsFail = false;
std::vector<int> dialogResults;
void (*programEndHandler)(int) = nullptr;

}  // namespace

namespace win32 {

// The count replaces what is left of an earlier one. After a call with 2, the next two calls of
// AllocateMemory return null and the third allocates again; 0 ends the failures.
void FailNextAllocations(int count) {
    failingAllocations = count;
}
void FailDialogCreation(bool fail) {
    dialogsFail = fail;
}
// This refers to the live list, which grows as further dialogs end and is not emptied here. A
// nested dialog's result stands before that of the dialog that opened it.
const std::vector<int>& DialogResults() {
    return dialogResults;
}
void SetProgramEndHandler(void (*handler)(int exitCode)) {
    programEndHandler = handler;
}

}  // namespace win32

namespace platform {

// --- Window classes and windows ---------------------------------------------

bool RegisterWindowClass(const WindowClass& windowClass) {
    WNDCLASSA settings{};
    settings.style = windowClass.style;
    settings.lpfnWndProc = ToWin32(windowClass.procedure);
    settings.hInstance = ProgramInstance();
    // The stock icons are the system's; the program's own comes from its
    // module, and where it has none (the players that run the same windows)
    // the class takes the stock application icon, as before.
    settings.hIcon = windowClass.icon == platform::ProgramIcon
                         ? LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(windowClass.icon))
                         : LoadIconA(nullptr, MAKEINTRESOURCEA(windowClass.icon));
    // This also catches a stock icon that could not be loaded.
    if (settings.hIcon == nullptr) {
        settings.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    }
    settings.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(windowClass.cursor));
    // Win32 accepts a system colour index plus one in place of a brush handle, so the number is
    // cast rather than looked up. With 0 the window has no background brush and must paint its own
    // background.
    settings.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(windowClass.background));
    settings.lpszClassName = windowClass.name;
    // Registering a class twice counts as success, but the first registration stays in force, with
    // its procedure and icon. The error code is read only after a failure, before another call can
    // change it.
    return RegisterClassA(&settings) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

WindowHandle CreateWindowOfClass(const char* className, const char* title, std::uint32_t style,
                                 int x, int y, int width, int height, WindowHandle parent,
                                 MenuHandle menu) {
    // For a child window Win32 reads the menu argument as the control's id.
    return FromWin32(CreateWindowExA(0, className, title, style, x, y, width, height,
                                     ToWin32(parent), reinterpret_cast<HMENU>(menu),
                                     ProgramInstance(), nullptr));
}

bool DestroyWindow(WindowHandle window) {
    return ::DestroyWindow(ToWin32(window)) != FALSE;
}

bool ShowWindow(WindowHandle window, int showState) {
    // The result tells whether the window was visible before, not whether the call succeeded.
    return ::ShowWindow(ToWin32(window), showState) != FALSE;
}

bool IsWindow(WindowHandle window) {
    return window != nullptr && ::IsWindow(ToWin32(window)) != FALSE;
}

MenuHandle LoadMenuResource(const char* name) {
    return reinterpret_cast<MenuHandle>(LoadMenuA(ProgramInstance(), name));
}

MessageResult DefaultWindowProcedure(WindowHandle window, unsigned message, WordParam word,
                                     LongParam value) {
    return DefWindowProcA(ToWin32(window), message, word, value);
}

// --- Binding objects to windows ---------------------------------------------

namespace {
constexpr const char* BoundObjectProperty = "windowing.object";
}

void BindWindowObject(WindowHandle window, void* object) {
    // Only the pointer is stored, so the caller keeps ownership of the object. Binding again
    // replaces the earlier pointer, and binding null removes the entry, which Win32 expects before
    // the window is destroyed.
    if (object != nullptr) {
        SetPropA(ToWin32(window), BoundObjectProperty, object);
    } else {
        RemovePropA(ToWin32(window), BoundObjectProperty);
    }
}

void* BoundWindowObject(WindowHandle window) {
    return window != nullptr ? GetPropA(ToWin32(window), BoundObjectProperty) : nullptr;
}

WindowProcedure SubclassWindow(WindowHandle window, WindowProcedure procedure) {
    // The previous procedure that comes back may be a special handle instead of a real address.
    // Call it through CallWindowProcedure, never directly.
    return reinterpret_cast<WindowProcedure>(
        SetWindowLongPtrA(ToWin32(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

MessageResult CallWindowProcedure(WindowProcedure procedure, WindowHandle window, unsigned message,
                                  WordParam word, LongParam value) {
    return CallWindowProcA(ToWin32(procedure), ToWin32(window), message, word, value);
}

// --- Messages ----------------------------------------------------------------

MessageResult SendWindowMessage(WindowHandle window, unsigned message, WordParam word,
                                LongParam value) {
    if (window == nullptr) {
        return 0;
    }
    const Win32Message sent = Translate(ToWin32(window), message, word, value);
    return TranslateAnswer(sent,
                           SendMessageA(ToWin32(window), sent.message, sent.word, sent.value));
}

bool PostWindowMessage(WindowHandle window, unsigned message, WordParam word, LongParam value) {
    // PostMessageA would take a null window as a request to post to the thread itself, so null is
    // turned away first.
    if (window == nullptr) {
        return false;
    }
    // The translation must happen now, since the message loop dispatches what it retrieves without
    // translating it. The answer of a posted message is not available to the caller.
    const Win32Message posted = Translate(ToWin32(window), message, word, value);
    return PostMessageA(ToWin32(window), posted.message, posted.word, posted.value) != FALSE;
}

void PostQuit(int exitCode) {
    PostQuitMessage(exitCode);
}

bool GetNextMessage(Message& message) {
    MSG msg{};
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    // GetMessageA has three outcomes: -1 for an error, 0 for WM_QUIT and anything else for a
    // message. Testing only for nonzero would keep the loop running on errors.
    if (got == -1) {
        // The loop cannot go on; end it as WM_QUIT would, with a failure.
        message = {nullptr, WM_QUIT, 1, 0};
        return false;
    }
    // Saved before the caller sees the message, so that HandleDialogMessage, TranslateKeyMessage
    // and DispatchToWindow can recover the full MSG from it.
    lastMessage = msg;
    message = {FromWin32(msg.hwnd), msg.message, msg.wParam, msg.lParam};
    return got != 0;
}

bool HandleDialogMessage(WindowHandle dialog, const Message& message) {
    MSG msg = ToWin32(message);
    // True means the dialog manager has already processed the message; the caller must not
    // translate or dispatch it again.
    return IsDialogMessageA(ToWin32(dialog), &msg) != FALSE;
}

void TranslateKeyMessage(const Message& message) {
    const MSG msg = ToWin32(message);
    TranslateMessage(&msg);
}

MessageResult DispatchToWindow(const Message& message) {
    const MSG msg = ToWin32(message);
    return DispatchMessageA(&msg);
}

// --- Modal dialogs -----------------------------------------------------------

int RunDialogFromTemplate(const char* templateName, WindowHandle owner, DialogProcedure procedure,
                          LongParam initialValue) {
    // -1 is also what DialogBoxParamA returns when it cannot create a dialog. This forced failure
    // adds nothing to dialogResults, while a real one is recorded below.
    if (dialogsFail) {
        return -1;
    }
    // This blocks until the dialog ends and runs Win32's own message loop, so the dialog's
    // messages do not pass through GetNextMessage. The initial value reaches the procedure as the
    // last parameter of WM_INITDIALOG.
    const INT_PTR result = DialogBoxParamA(ProgramInstance(), templateName, ToWin32(owner),
                                           reinterpret_cast<DLGPROC>(procedure), initialValue);
    dialogResults.push_back(static_cast<int>(result));
    return static_cast<int>(result);
}

bool EndDialog(WindowHandle dialog, int result) {
    // The dialog is only marked to end here; it closes after its procedure returns to the dialog
    // manager.
    return ::EndDialog(ToWin32(dialog), result) != FALSE;
}

WindowHandle GetDialogItem(WindowHandle dialog, int id) {
    return FromWin32(GetDlgItem(ToWin32(dialog), id));
}

// --- Focus, enabling, relations ---------------------------------------------

WindowHandle SetFocus(WindowHandle window) {
    return FromWin32(::SetFocus(ToWin32(window)));
}

WindowHandle GetFocus() {
    return FromWin32(::GetFocus());
}

bool EnableWindow(WindowHandle window, bool enable) {
    // The result is true if the window was disabled before the call, whichever state is asked for.
    return ::EnableWindow(ToWin32(window), enable ? TRUE : FALSE) != FALSE;
}

bool IsWindowEnabled(WindowHandle window) {
    return ::IsWindowEnabled(ToWin32(window)) != FALSE;
}

WindowHandle GetParent(WindowHandle window) {
    // For a top-level popup window, such as a dialog, Win32 gives the owner here instead of a
    // parent.
    return FromWin32(::GetParent(ToWin32(window)));
}

int GetDlgCtrlID(WindowHandle window) {
    return ::GetDlgCtrlID(ToWin32(window));
}

// --- Control text ------------------------------------------------------------

int ReadWindowText(WindowHandle window, char* buffer, int bufferSize) {
    return GetWindowTextA(ToWin32(window), buffer, bufferSize);
}

bool WriteWindowText(WindowHandle window, const char* text) {
    return SetWindowTextA(ToWin32(window), text) != FALSE;
}

// --- Message boxes -----------------------------------------------------------

int ShowMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned style) {
    return MessageBoxA(ToWin32(owner), text, caption, style);
}

// --- Formatting --------------------------------------------------------------

int FormatText(char* buffer, std::size_t bufferSize, const char* format,
               std::initializer_list<long> arguments) {
    // Without room for even the terminator, nothing may be written.
    if (buffer == nullptr || bufferSize == 0) {
        return 0;
    }
    std::size_t written = 0;
    const auto put = [&](const char* text) {
        // One place is kept for the terminator. With a 16-byte buffer, "Error code = " takes 13
        // places and -32768 adds only "-3", which makes 15.
        for (; *text != '\0' && written + 1 < bufferSize; ++text) {
            buffer[written++] = *text;
        }
    };
    const long* argument = arguments.begin();
    // Arguments left over at the end are ignored.
    const auto next = [&]() -> long { return argument != arguments.end() ? *argument++ : 0; };
    // wsprintfA's "%d" takes a 32-bit int on Win32; the seam's "%d" is the
    // 16-bit value it was, so each argument is cut to its size first.
    char number[16];
    for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        const char plain[2] = {*p, '\0'};
        if (*p != '%') {
            put(plain);
        } else if (p[1] == '%') {
            put("%");
            ++p;
        } else if (p[1] == 'd') {
            // 32768 is 0x8000 in 16 bits and prints as -32768; 65535 prints as -1.
            wsprintfA(number, "%d", static_cast<int>(static_cast<std::int16_t>(next() & 0xFFFF)));
            put(number);
            ++p;
        } else if (p[1] == 'l' && p[2] == 'd') {
            // The longest number, -2147483648, needs 11 characters and a terminator, which fits
            // the 16-byte array.
            wsprintfA(number, "%ld", static_cast<long>(static_cast<std::int32_t>(next())));
            put(number);
            p += 2;
        } else {
            // An unknown code consumes no argument. The percent sign is copied alone and the next
            // turn copies the letter after it, so "%x" stays as it is; a percent sign at the very
            // end is kept too.
            put(plain);
        }
    }
    buffer[written] = '\0';
    return static_cast<int>(written);
}

// --- Memory and program end -------------------------------------------------

void* AllocateMemory(std::size_t size) {
    if (failingAllocations > 0) {
        --failingAllocations;
        return nullptr;
    }
    // GMEM_FIXED makes the result a usable pointer that needs no locking, and its contents are not
    // cleared. A size of 0 asks for one byte, leaving null to mean failure.
    return GlobalAlloc(GMEM_FIXED, size != 0 ? size : 1);
}

void ReleaseMemory(void* block) {
    if (block != nullptr) {
        GlobalFree(block);
    }
}

void EndProgram(int exitCode) {
    // The handler runs first, and the process ends only if it returns; one that leaves by an
    // exception keeps the process alive.
    if (programEndHandler != nullptr) {
        programEndHandler(exitCode);
    }
    ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace platform
