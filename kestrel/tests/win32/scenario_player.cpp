// Plays one scenario file against kestrel on the real Windows platform: the
// program runs on this process's main thread as kestrel.exe does, and a
// player thread acts as the user. It types and clicks with queued input
// (SendInput), through the real dialog manager, and reads what it expects
// from the windows themselves. Between steps it waits until the program
// waits for input, as the scenario form asks.
//
// The exit status is 0 when every observation held and the program ended
// with the scenario, 1 otherwise; each failed line is named.

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform.h"
#include "scenario_script.h"
#include "validator_test_app.h"
#include "win32_testing.h"

// After the seam: <windows.h> makes macros of the names of its constants.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "queued_input.h"

namespace {

using scenario::Line;
using scenario::Quoted;
using scenario::WithoutMnemonic;
using namespace std::chrono_literals;

// --- The program's side ----------------------------------------------------

// A window of the program's thread that tells the player whether input or a
// posted message is queued for the thread. It answers whenever the thread
// takes sent messages: in any of its loops (the dialog's, a message box's, a
// menu's), but also while a call of the thread waits for another thread, as
// a message box being made does.
constexpr UINT QueryIdle = WM_APP + 1;
constexpr UINT PendingInput = QS_KEY | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_HOTKEY;

LRESULT CALLBACK ProbeProcedure(HWND window, UINT message, WPARAM word, LPARAM value) {
    if (message == QueryIdle) {
        return HIWORD(GetQueueStatus(PendingInput));
    }
    return DefWindowProcA(window, message, word, value);
}

// The program thread's timer ticks. A thread timer's message comes only when
// the thread retrieves messages with nothing else queued, in any of its
// loops, and never while a call waits for another thread: a tick after the
// input was queued shows that the thread took the input and came back to
// wait, with whatever box the input opened already made.
std::atomic<unsigned> idleTicks = 0;

void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) {
    ++idleTicks;
}

HWND MakeProbe() {
    WNDCLASSA settings{};
    settings.lpfnWndProc = ProbeProcedure;
    settings.hInstance = GetModuleHandleA(nullptr);
    settings.lpszClassName = "KestrelScenarioProbe";
    RegisterClassA(&settings);
    return CreateWindowExA(0, settings.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           settings.hInstance, nullptr);
}

// --- Reading the program's windows ------------------------------------------

constexpr UINT QueryTimeout = 2000;  // milliseconds

// A message to a window of the program's thread; none when it does not answer.
std::optional<LRESULT> Query(HWND window, UINT message, WPARAM word = 0, LPARAM value = 0,
                             UINT timeout = QueryTimeout) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(window, message, word, value, SMTO_NORMAL, timeout, &answer) == 0) {
        return std::nullopt;
    }
    return static_cast<LRESULT>(answer);
}

std::string TextOf(HWND window) {
    char text[512] = "";
    Query(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A named CALLBACK function rather than a lambda: 32-bit Windows calls it
// with the stdcall convention, which a lambda cannot convert to.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> ThreadWindows(DWORD thread) {
    std::vector<HWND> windows;
    EnumThreadWindows(thread, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// The program's dialogs are bound to its dialog objects; a dialog window of
// the thread without one is a message box.
bool IsDialogWindow(HWND window) {
    return ClassOf(window) == "#32770" && IsWindowVisible(window);
}
bool IsProgramDialog(HWND window) {
    return IsDialogWindow(window) &&
           platform::BoundWindowObject(reinterpret_cast<platform::WindowHandle>(window)) != nullptr;
}
bool IsMessageBox(HWND window) {
    return IsDialogWindow(window) && !IsProgramDialog(window);
}

// The box's style, read back from its window: the buttons it has and the
// icon it shows.
unsigned StyleOf(HWND box) {
    const auto has = [box](int id) { return GetDlgItem(box, id) != nullptr; };
    unsigned style = MB_OK;
    if (has(IDYES) && has(IDNO)) {
        style = has(IDCANCEL) ? MB_YESNOCANCEL : MB_YESNO;
    } else if (has(IDRETRY)) {
        style = has(IDABORT) ? MB_ABORTRETRYIGNORE : MB_RETRYCANCEL;
    } else if (has(IDCANCEL)) {
        style = MB_OKCANCEL;
    }
    const struct {
        LPCSTR icon;
        unsigned style;
    } icons[] = {{IDI_HAND, MB_ICONHAND},
                 {IDI_QUESTION, MB_ICONQUESTION},
                 {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                 {IDI_ASTERISK, MB_ICONASTERISK}};
    for (HWND child : ChildrenOf(box)) {
        if (ClassOf(child) != "Static" ||
            (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
            continue;
        }
        const auto shown = Query(child, STM_GETICON);
        for (const auto& icon : icons) {
            if (shown && reinterpret_cast<HICON>(*shown) == LoadIconA(nullptr, icon.icon)) {
                style |= icon.style;
            }
        }
    }
    return style;
}

scenario::BoxSeen RecordOf(HWND box) {
    scenario::BoxSeen record{"", TextOf(box), StyleOf(box)};
    for (HWND child : ChildrenOf(box)) {
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) != SS_ICON) {
            record.text += TextOf(child);
        }
    }
    return record;
}

// --- Input -------------------------------------------------------------------

void PressKey(WORD key, bool shift, bool alt, bool control = false) {
    queued_input::Send(queued_input::Chord(key, shift, alt, control));
}

// A character typed as the keys of the keyboard layout that make it.
bool TypeCharacter(char c) {
    const SHORT keys = VkKeyScanA(c);
    if (keys == -1) {
        return false;
    }
    PressKey(LOBYTE(keys), (HIBYTE(keys) & 1) != 0, (HIBYTE(keys) & 4) != 0,
             (HIBYTE(keys) & 2) != 0);
    return true;
}

POINT CentreOf(const RECT& rect) {
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// --- The player --------------------------------------------------------------

class Player {
public:
    Player(std::string fileName, std::vector<Line> lines, DWORD programThread, HWND probe)
        : lines_(std::move(lines)),
          verdict_(std::move(fileName), lines_),
          programThread_(programThread),
          probe_(probe) {}

    // The player thread: each step in turn, each once the program waits.
    void Play() {
        for (; next_ < lines_.size(); ++next_) {
            const Line& line = lines_[next_];
            if (scenario::IsExitExpectation(line)) {
                WaitForEnd(line);
                return;
            }
            if (!WaitUntilIdle()) {
                if (ended_) {
                    return;
                }
                verdict_.Fail(line.number, "the program did not come back to wait for input");
                Abandon();
            }
            Perform(line);
        }
        WaitUntilIdle();
        if (!ended_) {
            Abandon();
        }
    }

    // The program's thread, when the program has ended: lets the player
    // finish and answers the verdict.
    int Finish(int exitStatus) {
        ended_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        return verdict_.Finish(next_, exitStatus, false);
    }

    void Start() {
        thread_ = std::thread([this] { Play(); });
    }

    // The number of the line the player is at, for the watch.
    int LineNumber() const {
        const std::size_t at = next_;
        return at < lines_.size() ? lines_[at].number : 0;
    }

private:
    // The scenario cannot go on while the program still runs.
    [[noreturn]] void Abandon() {
        verdict_.Finish(next_, 0, true);
        ExitProcess(1);
    }

    void WaitForEnd(const Line& line) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!ended_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        if (!ended_) {
            verdict_.Fail(line.number, "the program did not end");
            Abandon();
        }
    }

    // Waits until the program's thread has come back to wait for input: two
    // timer ticks since the call (the first can come just before a new box
    // is shown), with no input and no posted message queued then; notes the
    // message boxes open then. False when the program ended or never came
    // back.
    bool WaitUntilIdle() {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        const unsigned start = idleTicks;
        while (!ended_ && std::chrono::steady_clock::now() < deadline) {
            if (idleTicks - start >= 2) {
                const auto pending = Query(probe_, QueryIdle, 0, 0, 100);
                if (pending && *pending == 0) {
                    NoteBoxes();
                    return true;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    void NoteBoxes() {
        std::set<HWND> open;
        for (HWND window : ThreadWindows(programThread_)) {
            if (!IsMessageBox(window)) {
                continue;
            }
            open.insert(window);
            if (openBoxes_.count(window) == 0) {
                boxes_.push_back(RecordOf(window));
            }
        }
        openBoxes_ = open;
    }

    HWND TopBox() const {
        for (HWND window : ThreadWindows(programThread_)) {
            if (IsMessageBox(window)) {
                return window;
            }
        }
        return nullptr;
    }

    HWND TopDialog() const {
        for (HWND window : ThreadWindows(programThread_)) {
            if (IsProgramDialog(window)) {
                return window;
            }
        }
        return nullptr;
    }

    void Fail(const Line& line, const std::string& what) { verdict_.Fail(line.number, what); }

    void Perform(const Line& line) {
        const std::vector<std::string>& w = line.words;
        const std::string& verb = w[0];
        if (verb == "expect") {
            Expect(line);
        } else if (verb == "choose") {
            Choose(line);
        } else if (verb == "click" && w.size() == 2) {
            if (HWND control = Control(line, w[1])) {
                ClickOn(control);
            }
        } else if (verb == "type" && w.size() == 2) {
            for (char c : w[1]) {
                if (!TypeCharacter(c)) {
                    Fail(line, "no key types " + Quoted(std::string(1, c)));
                }
            }
        } else if (verb == "press" && w.size() == 2) {
            if (const auto key = scenario::ParseKey(w[1])) {
                PressKey(static_cast<WORD>(key->code), key->shift, key->alt);
            } else {
                Fail(line, "unknown key " + Quoted(w[1]));
            }
        } else if (verb == "pick" && w.size() == 4 && w[2] == "in") {
            Pick(line, w[1], w[3]);
        } else if (verb == "answer" && w.size() == 2) {
            Answer(line, w[1]);
        } else if (verb == "close" && w.size() == 1) {
            // The system menu's Close, by its key.
            PressKey(VK_F4, false, true);
        } else if (line.text == "memory runs low") {
            win32::FailNextAllocations(1);
        } else if (line.text == "dialogs cannot be made") {
            win32::FailDialogCreation(true);
        } else {
            Fail(line, "unknown step");
        }
    }

    // A menu command chosen with the keyboard: Alt and the mnemonic of each
    // item on the way.
    void Choose(const Line& line) {
        HWND window = GetForegroundWindow();
        HMENU menu = window != nullptr ? GetMenu(window) : nullptr;
        bool first = true;
        for (const std::string& item : scenario::MenuPath(line)) {
            const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
            int found = -1;
            char text[128] = "";
            for (int position = 0; position < count; ++position) {
                GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
                if (WithoutMnemonic(text) == item) {
                    found = position;
                    break;
                }
            }
            const char* mark = found >= 0 ? std::strchr(text, '&') : nullptr;
            if (mark == nullptr || mark[1] == '\0') {
                Fail(line, "no menu item with a mnemonic " + Quoted(item));
                return;
            }
            const auto key = static_cast<WORD>(std::toupper(static_cast<unsigned char>(mark[1])));
            PressKey(key, false, first);
            first = false;
            if (!WaitUntilIdle()) {
                Fail(line, "the menu did not open");
                return;
            }
            menu = GetSubMenu(menu, found);
        }
    }

    // A press and release of the left button at a point of the screen. The
    // pointer moves there first and the button goes down once the program
    // has taken the move: sent in one go, the press now and then found the
    // pointer not yet over a list that had just opened, and the click was
    // lost.
    void ClickAt(POINT point) {
        queued_input::Send({queued_input::MouseAt(point)});
        WaitUntilIdle();
        queued_input::Send({queued_input::MouseAt(point, MOUSEEVENTF_LEFTDOWN),
                            queued_input::MouseAt(point, MOUSEEVENTF_LEFTUP)});
    }

    void ClickOn(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        ClickAt(CentreOf(rect));
    }

    void Pick(const Line& line, const std::string& entry, const std::string& target) {
        HWND list = Control(line, target);
        if (list == nullptr) {
            return;
        }
        const auto index = Query(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(entry.c_str()));
        if (!index || *index == CB_ERR) {
            Fail(line, "no entry " + Quoted(entry));
            return;
        }
        // Open the list, then click the entry's row in it.
        ClickOn(list);
        if (!WaitUntilIdle()) {
            Fail(line, "the list did not open");
            return;
        }
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(list, &info);
        RECT row{};
        if (info.hwndList == nullptr || !IsWindowVisible(info.hwndList) ||
            Query(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(*index),
                  reinterpret_cast<LPARAM>(&row)) != 1) {
            Fail(line, "the list is not open");
            return;
        }
        MapWindowPoints(info.hwndList, nullptr, reinterpret_cast<POINT*>(&row), 2);
        ClickAt(CentreOf(row));
    }

    void Answer(const Line& line, const std::string& name) {
        const auto id = scenario::ParseButton(name);
        if (!id) {
            Fail(line, "unknown button " + Quoted(name));
            return;
        }
        HWND box = TopBox();
        HWND button = box != nullptr ? GetDlgItem(box, *id) : nullptr;
        if (button == nullptr) {
            Fail(line, box != nullptr ? "the box has no button " + name : "no box is open");
            return;
        }
        ClickOn(button);
    }

    // A control of the open dialog, by id or by its text.
    HWND Control(const Line& line, const std::string& target) {
        HWND dialog = TopDialog();
        if (dialog != nullptr) {
            if (const auto id = scenario::ParseNumber(target)) {
                if (HWND control = GetDlgItem(dialog, static_cast<int>(*id))) {
                    return control;
                }
            } else {
                for (HWND child : ChildrenOf(dialog)) {
                    const std::string text = TextOf(child);
                    if (text == target || WithoutMnemonic(text) == target) {
                        return child;
                    }
                }
            }
        }
        Fail(line, "no control " + Quoted(target));
        return nullptr;
    }

    void Expect(const Line& line) {
        const std::vector<std::string>& w = line.words;
        const std::string what = w.size() > 1 ? w[1] : "";
        if (what == "text" && w.size() == 4) {
            if (HWND control = Control(line, w[2])) {
                if (const std::string text = TextOf(control); text != w[3]) {
                    Fail(line, "text is " + Quoted(text));
                }
            }
        } else if (what == "selection" && w.size() == 5) {
            if (HWND control = Control(line, w[2])) {
                DWORD start = 0;
                DWORD end = 0;
                Query(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
                const std::string actual = std::to_string(start) + " " + std::to_string(end);
                if (actual != w[3] + " " + w[4]) {
                    Fail(line, "selection is " + actual);
                }
            }
        } else if (what == "focus" && w.size() == 3) {
            ExpectFocus(line, w[2]);
        } else if (what == "box" && w.size() == 7 && w[3] == "caption" && w[5] == "style") {
            scenario::ExpectBox(line, boxes_, boxesSeen_, verdict_);
        } else if (what == "no" && w.size() == 3 && w[2] == "box") {
            scenario::ExpectNoBox(line, boxes_, boxesSeen_, verdict_);
        } else if ((what == "checked" || what == "unchecked") && w.size() == 3) {
            if (HWND control = Control(line, w[2])) {
                const auto check = Query(control, BM_GETCHECK);
                if (check.value_or(-1) != (what == "checked" ? BST_CHECKED : BST_UNCHECKED)) {
                    Fail(line, "check state is " + std::to_string(check.value_or(-1)));
                }
            }
        } else if ((what == "enabled" || what == "disabled") && w.size() == 3) {
            if (HWND control = Control(line, w[2])) {
                const bool enabled = IsWindowEnabled(control) != FALSE;
                if (enabled != (what == "enabled")) {
                    Fail(line, enabled ? "enabled" : "disabled");
                }
            }
        } else if (what == "selected" && w.size() == 4) {
            if (HWND control = Control(line, w[2])) {
                const auto index = Query(control, CB_GETCURSEL);
                const std::string actual = index.value_or(CB_ERR) == CB_ERR
                                               ? std::string("none")
                                               : EntryOf(control, static_cast<int>(*index));
                if (actual != w[3]) {
                    Fail(line, "selected is " + actual);
                }
            }
        } else if (what == "entries" && w.size() >= 3) {
            if (HWND control = Control(line, w[2])) {
                const std::vector<std::string> expected(w.begin() + 3, w.end());
                std::vector<std::string> entries;
                const auto count = Query(control, CB_GETCOUNT).value_or(0);
                for (int index = 0; index < count; ++index) {
                    entries.push_back(EntryOf(control, index));
                }
                if (entries != expected) {
                    Fail(line, "the entries differ");
                }
            }
        } else if (what == "dialog" && w.size() == 3) {
            HWND dialog = TopDialog();
            if (dialog == nullptr) {
                Fail(line, "no dialog is open");
            } else if (const std::string caption = TextOf(dialog); caption != w[2]) {
                Fail(line, "the dialog is " + Quoted(caption));
            }
        } else if (what == "no" && w.size() == 3 && w[2] == "dialog") {
            if (TopDialog() != nullptr) {
                Fail(line, "a dialog is open");
            }
        } else if (what == "result" && w.size() == 3) {
            const std::vector<int>& results = win32::DialogResults();
            if (results.empty()) {
                Fail(line, "no dialog has ended");
            } else if (std::to_string(results.back()) != w[2]) {
                Fail(line, "the result is " + std::to_string(results.back()));
            }
        } else {
            Fail(line, "unknown expectation");
        }
    }

    static std::string EntryOf(HWND list, int index) {
        char text[256] = "";
        const auto length = Query(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
        if (length && *length >= 0 && *length < static_cast<LRESULT>(sizeof text)) {
            Query(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        }
        return text;
    }

    void ExpectFocus(const Line& line, const std::string& target) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(programThread_, &info);
        std::string actual = "none";
        if (HWND focus = info.hwndFocus) {
            HWND root = GetAncestor(focus, GA_ROOT);
            if (IsMessageBox(root)) {
                actual = "box";
            } else {
                actual = std::to_string(focus == root ? 0 : GetDlgCtrlID(focus));
            }
        }
        if (actual != target) {
            Fail(line, "the focus is on " + actual);
        }
    }

    std::vector<Line> lines_;
    scenario::Verdict verdict_;
    DWORD programThread_;
    HWND probe_;
    std::thread thread_;
    std::atomic<std::size_t> next_ = 0;
    std::atomic<bool> ended_ = false;
    std::vector<scenario::BoxSeen> boxes_;
    std::set<HWND> openBoxes_;
    std::size_t boxesSeen_ = 0;
};

Player* player = nullptr;

// A run whose program or player hangs in a call would hold the test until
// its time limit; a whole scenario takes seconds. The watch ends the run
// after 90 s, naming the line it stopped at.
void WatchTheRun(std::string fileName) {
    std::this_thread::sleep_for(90s);
    std::cout << fileName << ":" << player->LineNumber()
              << ": the scenario had not ended after 90 s\n"
              << fileName << ": FAILED\n";
    std::cout.flush();
    ExitProcess(1);
}

void OnProgramEnd(int exitStatus) {
    const int verdict = player->Finish(exitStatus);
    std::cout.flush();
    ExitProcess(static_cast<UINT>(verdict));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kestrel_scenario_player FILE\n";
        return 2;
    }
    auto lines = scenario::ReadScenario(argv[1]);
    if (!lines) {
        return 1;
    }
    HWND probe = MakeProbe();
    if (probe == nullptr) {
        std::cout << "the player's window cannot be made\n";
        return 1;
    }
    Player scenarioPlayer(argv[1], std::move(*lines), GetCurrentThreadId(), probe);
    player = &scenarioPlayer;
    win32::SetProgramEndHandler(OnProgramEnd);
    SetTimer(nullptr, 0, 10, CountTick);
    std::thread(WatchTheRun, std::string(argv[1])).detach();
    scenarioPlayer.Start();
    OnProgramEnd(RunKestrel());
}
