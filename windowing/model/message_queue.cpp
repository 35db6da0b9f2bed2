#include "message_queue.h"

namespace model {

void MessageQueue::Post(const platform::Message& message) {
    posted_.push_back(message);
}

void MessageQueue::PostInput(const platform::Message& message) {
    input_.push_back(message);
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

std::optional<platform::Message> MessageQueue::TakeMessage() {
    std::deque<platform::Message>& from = !posted_.empty() ? posted_ : input_;
    if (from.empty()) {
        return std::nullopt;
    }
    platform::Message message = from.front();
    from.pop_front();
    return message;
}

std::optional<int> MessageQueue::TakeQuit() {
    std::optional<int> result = quit_;
    quit_.reset();
    return result;
}

}  // namespace model
