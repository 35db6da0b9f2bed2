#include "model.h"

namespace model {

ScriptedInput& ScriptedInput::Then(Input input) {
    steps_.push_back({input, nullptr});
    return *this;
}

ScriptedInput& ScriptedInput::Type(std::string_view characters) {
    for (char c : characters) {
        // One step per byte: "abc" takes three calls of NextInput.
        Then(TypedCharacter(static_cast<unsigned char>(c)));
    }
    return *this;
}

ScriptedInput& ScriptedInput::Check(std::function<void()> check) {
    steps_.push_back({std::nullopt, std::move(check)});
    return *this;
}

std::optional<Input> ScriptedInput::NextInput() {
    while (next_ < steps_.size()) {
        // next_ moves on before the check runs, so a check that itself leads to NextInput goes on
        // with the following step and does not run again.
        const Step step = steps_[next_++];
        if (step.input) {
            return step.input;
        }
        // A copy runs, so a check may add steps to this script.
        if (step.check) {
            step.check();
        }
    }
    return std::nullopt;
}

// Trailing checks count as steps: this stays false after the last input until another NextInput
// runs them.
bool ScriptedInput::Finished() const {
    return next_ >= steps_.size();
}

}  // namespace model
