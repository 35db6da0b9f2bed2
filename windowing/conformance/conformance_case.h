#pragma once

// The conformance cases: what a user or a program does to one of the
// conformance dialogs and what can then be seen through the platform seam.
// The same case runs on every backend; a backend's runner only delivers the
// user's input and tells the player when the program is waiting for more.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace conformance {

using platform::WindowHandle;

// One action of a user, as a runner delivers it.
struct UserInput {
    enum class Kind {
        Key,        // press and release the virtual key, with Shift and Alt held as given
        Character,  // type the character (its code as the keyboard layout produces it)
        Click,      // a left click in the middle of the control
    };
    enum class Stroke { PressAndRelease, Press, Release };  // of a key
    Kind kind = Kind::Key;
    Stroke stroke = Stroke::PressAndRelease;
    unsigned key = 0;
    bool shift = false;
    bool alt = false;
    unsigned char character = 0;
    int control = 0;  // template id of the control clicked
    int entry = 0;    // when not 0, the entry of the control's open list clicked (from 1)
};

// The names of the message categories that a case records.
enum Record : unsigned {
    RecordFocus = 1,        // WM_SETFOCUS / WM_KILLFOCUS of the controls and the dialog
    RecordKeys = 2,         // key and character messages of the controls
    RecordCommands = 4,     // WM_COMMAND received by the dialog
    RecordPosted = 8,       // the message of post() received by a control
    RecordSelection = 16,   // an edit's selection when its WM_SETFOCUS arrives
    RecordClicks = 32,      // only the BN_CLICKED commands received by the dialog
    RecordFocusNames = 64,  // with RecordFocus, the window each focus message names
    RecordEnable = 128,     // WM_ENABLE received by the dialog
};

class CasePlayer;

// One step of a case: either a user's input or the program's calls.
struct Step {
    std::optional<UserInput> input;
    std::function<void(CasePlayer&)> call;
};

struct Case {
    std::string label;   // the row as written in its table
    std::string dialog;  // template name
    std::vector<Step> steps;
    // What is seen after the last step; it may run after the dialog has
    // ended, when a step ends it.
    std::function<std::string(CasePlayer&)> observe;
    std::string expected;
    std::string wineExpected;  // where Wine departs from documented Win32; empty when not
    unsigned record = 0;       // Record bits
};

// Turns a script into steps. Tokens are separated by spaces.
//
// A user's input is a key name (Left Right Up Down Home End Del Back Tab
// Enter Esc Space F4 F10, or a single letter or digit for its key), optionally
// preceded by S- for Shift and A- for Alt ("S-Left", "A-Down", "A-N") and by
// D- or U- for only its press or only its release ("D-Space"); 'c types the
// character c; #7F types the character of that hexadecimal code; @102 clicks
// control 102, and @104/2 the second entry of the open list of control 104.
//
// A program's call is written name(arguments) without spaces, ids being
// template ids and "dlg" the dialog:
//   settext(101,abc)    filltext(101,300) (that many a's)
//   trysettext(104,abc) (WM_SETTEXT, recording "settext=" and its answer)
//   setsel(101,4,1)     limit(101,3)        check(102,1)
//   add(104,Apple)      cursel(104,2)       focus(107)   focus(dlg)
//   enable(102,0)       show(101,0)         destroy(101)
//   post(101)           (posts WM_USER + 0x100)
//   undo(101)           (sends WM_UNDO)     emundo(101) (sends EM_UNDO)
//   wanttab(101)        (adds DLGC_WANTTAB to the control's answer)
//   box(dlg) box(0)     (shows a message box with that owner, MB_OK)
//   box(dlg,4)          (a message box of that style: MB_YESNO)
//   boxdefault()        (records "default=" and the ids of the buttons of the
//                       box holding the focus that look default)
//   menuwindow()        (shows a window with the menu CONFMENU, which takes
//                       the keys from then on and records its commands
//                       as "menu:cmd(id)" and "menu:syscmd(SC_ command)")
//   ownerwindow()       (shows the window "top" with the edit "child")
//   inner()             (runs the dialog INNER owned by "top", see
//                       RunInnerDialog; focus(top) and focus(child) work)
//   end()               (EndDialog)
//   note()              (records "focus=" and the focused window)
//   clear()             (forgets what was recorded)
// An unknown token is a programmer error and stops the run.
std::vector<Step> ParseSteps(std::string_view script);

// What a runner provides: delivering input, and starting the idle calls.
class Backend {
public:
    virtual ~Backend() = default;
    // Makes the platform ready for a fresh case.
    virtual void Prepare() {}
    // Queues the user's input for the running program.
    virtual void Deliver(const UserInput& input, CasePlayer& player) = 0;
    // The dialog of the case has been created; from now on the backend calls
    // CasePlayer::Idle whenever the program waits for input.
    virtual void DialogStarted(CasePlayer& player) = 0;
    // The case is over; no more idle calls.
    virtual void DialogFinished(CasePlayer& player) = 0;
};

// Plays one case: runs its dialog, takes its steps one per idle call, and
// keeps what was observed and recorded.
class CasePlayer {
public:
    CasePlayer(const Case& playedCase, Backend& backend);

    // Runs the dialog until the case is over; answers the observation.
    std::string Play();

    // The backend calls this whenever the program waits for input: it takes
    // the next step, or observes and ends the dialog after the last one.
    // Answers false once nothing more is to come.
    bool Idle();

    // Hands a user's input to the backend at once (for a call that posts
    // messages and then lets the user act).
    void Deliver(const UserInput& input);

    WindowHandle Dialog() const { return dialog_; }
    WindowHandle Item(int id) const;
    // A window named for an observation: its template id, "dlg" for the
    // dialog, "0" for none, "?" and its id for a control of a window other
    // than the dialog (a message box's button: "?1"), "?" for any other
    // window.
    std::string Name(WindowHandle window) const;
    // What was recorded so far, one entry per message, separated by spaces.
    std::string Log() const;
    void Note(std::string entry);
    bool Finished() const { return finished_; }
    void ClearLog() { log_.clear(); }
    // Adds bits to the control's WM_GETDLGCODE answer.
    void AddDialogCode(WindowHandle control, platform::MessageResult bits);
    // Shows a top-level window with the menu CONFMENU beside the dialog; it
    // records the commands it gets and goes when the case ends.
    void OpenMenuWindow();
    // Shows a top-level window "top" with an edit "child" (id 301) beside the
    // dialog; it goes when the case ends.
    void OpenOwnerWindow();
    // Runs the dialog INNER owned by "top": Enter or Escape end it, noting
    // "inner:end" before EndDialog and "inner:ended" after, and then
    // "inner=" and its result.
    void RunInnerDialog();
    WindowHandle OwnerWindow() const { return ownerWindow_; }
    WindowHandle OwnerChild() const { return ownerChild_; }

private:
    static platform::MessageResult DialogProcedure(WindowHandle dialog, unsigned message,
                                                   platform::WordParam word,
                                                   platform::LongParam value);
    static platform::MessageResult RecordingProcedure(WindowHandle window, unsigned message,
                                                      platform::WordParam word,
                                                      platform::LongParam value);
    static platform::MessageResult MenuWindowProcedure(WindowHandle window, unsigned message,
                                                       platform::WordParam word,
                                                       platform::LongParam value);
    void StartRecording();
    static platform::MessageResult OwnerWindowProcedure(WindowHandle window, unsigned message,
                                                        platform::WordParam word,
                                                        platform::LongParam value);
    static platform::MessageResult InnerDialogProcedure(WindowHandle dialog, unsigned message,
                                                        platform::WordParam word,
                                                        platform::LongParam value);
    void CloseWindows();
    // "set" or "kill", with the other window's name when the case asks.
    std::string FocusEntry(unsigned message, platform::WordParam other) const;
    void Finish();

    const Case& case_;
    Backend& backend_;
    WindowHandle dialog_ = nullptr;
    std::size_t next_ = 0;
    bool finished_ = false;
    bool observed_ = false;
    std::string observation_;
    std::vector<std::string> log_;
    WindowHandle menuWindow_ = nullptr;
    WindowHandle ownerWindow_ = nullptr;
    WindowHandle ownerChild_ = nullptr;
    WindowHandle inner_ = nullptr;
    struct Subclassed {
        WindowHandle window;
        platform::WindowProcedure previous;
        platform::MessageResult extraCode = 0;
    };
    std::vector<Subclassed> subclassed_;
};

// A failed case: its label, what was expected and what was seen.
struct Failure {
    std::string label;
    std::string expected;
    std::string actual;
};

// Plays each case; answers the cases whose observation differs.
std::vector<Failure> PlayCases(const std::vector<Case>& cases, Backend& backend);

// Common observations.
std::string EditState(CasePlayer& player, int id);  // "text|start,end"
std::string FocusName(CasePlayer& player);          // Name(GetFocus())

}  // namespace conformance
