#pragma once

#include <deque>
#include <optional>

#include "platform.h"

namespace model {

// The thread's message queue: posted messages come before the messages that
// user input produced, and WM_QUIT comes when both are empty.
class MessageQueue {
public:
    void Post(const platform::Message& message);
    void PostInput(const platform::Message& message);
    // Keyboard input: its window is the focus window at the time the message
    // is taken, as a keyboard's messages go to whichever window then has the
    // focus.
    void PostKeyboardInput(unsigned message, platform::WordParam word);
    // Only one WM_QUIT is ever pending; a second request keeps the first code.
    void PostQuit(int exitCode);
    void Clear();

    // Takes the next posted or input message into message; false, leaving
    // both as they were, when both are empty. keyboard tells whether it is
    // keyboard input still to be addressed.
    bool TakeMessage(platform::Message& message, bool& keyboard);
    // The pending WM_QUIT's exit code, consuming it, or none.
    std::optional<int> TakeQuit();

private:
    std::deque<platform::Message> posted_;
    struct InputMessage {
        platform::Message message;
        bool keyboard = false;
    };
    std::deque<InputMessage> input_;
    std::optional<int> quit_;
};

}  // namespace model
