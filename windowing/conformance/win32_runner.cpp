// Plays the conformance tables on the Win32 backend with real queued input:
// keys and clicks go through SendInput, and a thread timer, whose message
// comes only when nothing else is queued, tells when the program waits.
// Exits with 1 when a row fails, or at once when the program stops coming
// back to wait for input; --print shows what every row observed.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// The seam's constants bear the names of <windows.h>'s macros, so its header
// comes first; below, the names are Win32's.
#include "conformance_tables.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "queued_input.h"

namespace {

using conformance::CasePlayer;
using conformance::UserInput;

CasePlayer* running = nullptr;
UINT_PTR timer = 0;
// A click moves the pointer first and presses the button one wait later; the
// press and the release carry the position too, so that a late report of the
// pointer from the display cannot move them elsewhere.
bool buttonPending = false;
POINT buttonAt{};

// The time of the program's last wait for input, read by the watch.
std::atomic<ULONGLONG> lastWait{0};
constexpr ULONGLONG GiveUpAfter = 60000;  // milliseconds

// A row whose program never waits for input again would hold the run until
// the test's time limit: the watch names the row and ends the run instead.
void WatchForWaits(const std::atomic<const char*>& row) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const ULONGLONG since = GetTickCount64() - lastWait.load();
        if (since > GiveUpAfter) {
            std::printf("FAIL %s\n  the program has not waited for input for %llu s\n", row.load(),
                        since / 1000);
            std::fflush(stdout);
            ExitProcess(1);
        }
    }
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    lastWait = GetTickCount64();
    if (buttonPending) {
        buttonPending = false;
        queued_input::Send({queued_input::MouseAt(buttonAt, MOUSEEVENTF_LEFTDOWN),
                            queued_input::MouseAt(buttonAt, MOUSEEVENTF_LEFTUP)});
        return;
    }
    if (running != nullptr) {
        running->Idle();
    }
}

class Win32Backend : public conformance::Backend {
public:
    void Deliver(const UserInput& input, CasePlayer& player) override {
        std::vector<INPUT> inputs;
        switch (input.kind) {
            case UserInput::Kind::Key: {
                const bool press = input.stroke != UserInput::Stroke::Release;
                const bool release = input.stroke != UserInput::Stroke::Press;
                if (press && input.shift) {
                    inputs.push_back(queued_input::Key(VK_SHIFT, false));
                }
                if (press && input.alt) {
                    inputs.push_back(queued_input::Key(VK_MENU, false));
                }
                if (press) {
                    inputs.push_back(queued_input::Key(input.key, false));
                }
                if (release) {
                    inputs.push_back(queued_input::Key(input.key, true));
                }
                if (release && input.alt) {
                    inputs.push_back(queued_input::Key(VK_MENU, true));
                }
                if (release && input.shift) {
                    inputs.push_back(queued_input::Key(VK_SHIFT, true));
                }
                break;
            }
            case UserInput::Kind::Character: {
                const char narrow = static_cast<char>(input.character);
                wchar_t wide = 0;
                MultiByteToWideChar(1252, 0, &narrow, 1, &wide, 1);
                inputs.push_back(queued_input::Character(wide, false));
                inputs.push_back(queued_input::Character(wide, true));
                break;
            }
            case UserInput::Kind::Click: {
                const HWND control = reinterpret_cast<HWND>(player.Item(input.control));
                RECT rect{};
                GetWindowRect(control, &rect);
                LONG middle = (rect.top + rect.bottom) / 2;
                if (input.entry > 0) {
                    // The open list lies below the box, one item height per entry.
                    const auto itemHeight =
                        static_cast<LONG>(SendMessageA(control, CB_GETITEMHEIGHT, 0, 0));
                    middle = rect.bottom + 1 + (input.entry - 1) * itemHeight + itemHeight / 2;
                }
                buttonAt = {(rect.left + rect.right) / 2, middle};
                inputs.push_back(queued_input::MouseAt(buttonAt));
                buttonPending = true;
                break;
            }
        }
        queued_input::Send(inputs);
    }

    void DialogStarted(CasePlayer& player) override {
        running = &player;
        SetForegroundWindow(reinterpret_cast<HWND>(player.Dialog()));
        timer = SetTimer(nullptr, 0, 10, &OnTimer);
    }

    void DialogFinished(CasePlayer&) override {
        if (timer != 0) {
            KillTimer(nullptr, timer);
            timer = 0;
        }
        running = nullptr;
        buttonPending = false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const bool print = argc > 1 && std::strcmp(argv[1], "--print") == 0;
    const char* only = argc > 2 ? argv[2] : nullptr;
    // Under Wine, the rows where Wine departs from the documented behaviour
    // expect what Wine does.
    const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    Win32Backend backend;
    std::atomic<const char*> row{"(before the first row)"};
    lastWait = GetTickCount64();
    std::thread(WatchForWaits, std::cref(row)).detach();
    int failed = 0;
    int played = 0;
    for (const conformance::Table& table : conformance::AllTables()) {
        if (only != nullptr && std::strcmp(only, table.name) != 0) {
            continue;
        }
        const std::vector<conformance::Case> cases = conformance::CasesOf(table);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            row = cases[i].label.c_str();
            lastWait = GetTickCount64();
            backend.Prepare();
            conformance::CasePlayer player(cases[i], backend);
            const std::string actual = player.Play();
            const std::string& expected =
                wine && !cases[i].wineExpected.empty() ? cases[i].wineExpected : cases[i].expected;
            ++played;
            if (print) {
                std::printf("                {\"%s\", \"%s\", \"%s\"},\n", table.rows[i].setup,
                            table.rows[i].actions, actual.c_str());
            } else if (actual != expected) {
                ++failed;
                std::printf("FAIL %s\n  expected: %s\n  actual:   %s\n", cases[i].label.c_str(),
                            expected.c_str(), actual.c_str());
            }
            std::fflush(stdout);
        }
    }
    std::printf("%d of %d conformance rows passed on Win32\n", played - failed, played);
    return failed == 0 ? 0 : 1;
}
