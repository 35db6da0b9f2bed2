#pragma once

#include "platform.h"

namespace model {

enum class PumpResult {
    Message,       // a message to handle was taken from the queue
    Quit,          // WM_QUIT was taken; the message's word holds the exit code
    RanOut,        // the input source has nothing more
    InputHandled,  // an input was taken that produced no message of its own
};

// One step of any waiting loop (the program's message loop, a modal dialog,
// a message box): a posted message first, then a message that earlier input
// produced, then WM_QUIT, and only then the next user input.
class MessagePump {
public:
    static PumpResult PumpOne(platform::Message& message);
};

}  // namespace model
