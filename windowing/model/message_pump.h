#pragma once

#include "platform.h"

namespace model {

struct ModelWindow;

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
    // message is the message taken for Message and Quit; after the other
    // results it holds nothing to be read.
    static PumpResult PumpOne(platform::Message& message);

    // The loop of a modal window (a dialog, a message box): pumps, offers
    // each message to the dialog manager's keyboard handling for the window,
    // then translates and dispatches what it does not take, until
    // finished(window) holds. Also ends when the window is gone, when input
    // runs out, or on WM_QUIT, which is posted again for the loop outside.
    // True when finished ended it.
    static bool RunModal(platform::WindowHandle window,
                         bool (*finished)(const ModelWindow& window));
};

}  // namespace model
