/*
 * Keeps posted messages and input messages in two first-in, first-out queues and the quit request
 * in a slot beside them, so that a late posted message still overtakes waiting input.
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
    // The null window is a placeholder; the keyboard flag tells the taker to address the message.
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

std::optional<platform::Message> MessageQueue::TakeMessage(bool* keyboard) {
    if (keyboard != nullptr) {
        *keyboard = false;
    }
    if (!posted_.empty()) {
        platform::Message message = posted_.front();
        posted_.pop_front();
        return message;
    }
    if (input_.empty()) {
        return std::nullopt;
    }
    const InputMessage taken = input_.front();
    input_.pop_front();
    if (keyboard != nullptr) {
        *keyboard = taken.keyboard;
    }
    return taken.message;
}

std::optional<int> MessageQueue::TakeQuit() {
    // Copied before the reset, so a second call finds none until PostQuit runs again.
    std::optional<int> result = quit_;
    quit_.reset();
    return result;
}

}  // namespace model
