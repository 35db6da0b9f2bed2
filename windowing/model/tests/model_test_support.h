#pragma once

// Shared helpers of the model's tests: a fresh model per test, a window class
// that records its messages, and subclassing that records a control's.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model.h"
#include "platform.h"

namespace model_test {

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

struct Received {
    WindowHandle window;
    unsigned message;
    WordParam word;
    LongParam value;
    bool operator==(const Received&) const = default;
};

inline std::vector<Received> received;
inline std::map<WindowHandle, platform::WindowProcedure> previousProcedures;

// Records the messages the test cares about, then hands every message on.
inline bool Interesting(unsigned message) {
    switch (message) {
        case platform::WM_SETFOCUS:
        case platform::WM_KILLFOCUS:
        case platform::WM_COMMAND:
        case platform::WM_DESTROY:
        case platform::WM_CHAR:
        case platform::WM_KEYDOWN:
        case platform::WM_SYSKEYDOWN:
        case platform::WM_USER:
        case platform::WM_USER + 1:
        case platform::WM_CLOSE:
            return true;
        default:
            return false;
    }
}

inline MessageResult RecordingProcedure(WindowHandle window, unsigned message, WordParam word,
                                        LongParam value) {
    if (Interesting(message)) {
        received.push_back({window, message, word, value});
    }
    const auto found = previousProcedures.find(window);
    if (found != previousProcedures.end()) {
        return platform::CallWindowProcedure(found->second, window, message, word, value);
    }
    return platform::DefaultWindowProcedure(window, message, word, value);
}

// What the window itself received, leaving out what the others did (such as
// a parent's notifications).
inline std::vector<Received> ReceivedBy(WindowHandle window) {
    std::vector<Received> result;
    for (const Received& entry : received) {
        if (entry.window == window) {
            result.push_back(entry);
        }
    }
    return result;
}

inline void Record(WindowHandle window) {
    previousProcedures[window] = platform::SubclassWindow(window, &RecordingProcedure);
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::Reset();
        received.clear();
        previousProcedures.clear();
        model::SetInputSource(&input);
    }
    void TearDown() override { model::Reset(); }

    // A visible top-level window of a recording class.
    WindowHandle MakeMainWindow() {
        platform::RegisterWindowClass({"Recorder", 0, platform::IDI_APPLICATION,
                                       platform::IDC_ARROW, platform::COLOR_WINDOW + 1,
                                       &RecordingProcedure});
        WindowHandle window = platform::CreateWindowOfClass(
            "Recorder", "Main", platform::WS_OVERLAPPEDWINDOW, platform::CW_USEDEFAULT, 0,
            platform::CW_USEDEFAULT, 0, nullptr, nullptr);
        platform::ShowWindow(window, platform::SW_SHOWNORMAL);
        return window;
    }

    WindowHandle MakeChild(WindowHandle parent, const char* className, std::uint32_t style, int id,
                           int x = 0, int y = 0, int width = 10, int height = 1) {
        return platform::CreateWindowOfClass(
            className, "", style | platform::WS_CHILD | platform::WS_VISIBLE, x, y, width, height,
            parent, reinterpret_cast<platform::MenuHandle>(static_cast<std::intptr_t>(id)));
    }

    // Runs the program's message loop until it ends; answers its exit word.
    void RunLoop() {
        platform::Message message;
        while (platform::GetNextMessage(message)) {
            platform::TranslateKeyMessage(message);
            platform::DispatchToWindow(message);
        }
    }

    model::ScriptedInput input;
};

inline std::string TextOf(WindowHandle window) {
    return model::StateOf(window)->text;
}

}  // namespace model_test
