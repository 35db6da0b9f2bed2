/*
 * Keeps posted messages, input messages and a pending quit code apart, so that TakeMessage can
 * empty the posted ones before it touches input.
 */
#include "message_queue.h"

namespace model {

void MessageQueue::Post(const platform::Message& message) {
    posted_.push_back(message);
}

void MessageQueue::PostInput(const platform::Message& message) {
    input_.push_back({message, false});
}

void MessageQueue::PostKeyboardInput(unsigned message, platform::WordParam word) {
    // The window stays null and the flag tells the pump to find the target when the message is
    // taken.
    input_.push_back({platform::Message{nullptr, message, word, 0}, true});
}

void MessageQueue::PostQuit(int exitCode) {
    if (!quit_) {
        quit_ = exitCode;
    }
}

void MessageQueue::Clear() {
    posted_.clear();
    input_.clear();
    quit_.reset();
}

bool MessageQueue::TakeMessage(platform::Message& message, bool& keyboard) {
    if (!posted_.empty()) {
        message = posted_.front();
        keyboard = false;
        posted_.pop_front();
        return true;
    }
    if (input_.empty()) {
        return false;
    }
    // This refers into the queue, so both fields must be copied out before pop_front.
    const InputMessage& taken = input_.front();
    message = taken.message;
    keyboard = taken.keyboard;
    input_.pop_front();
    return true;
}

std::optional<int> MessageQueue::TakeQuit() {
    std::optional<int> result = quit_;
    quit_.reset();
    return result;
}

}  // namespace model
