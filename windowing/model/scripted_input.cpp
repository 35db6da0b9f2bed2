/*
 * Builds the input events that drive the model and plays them back in order. The free functions
 * fill in one kind of Input and leave its other fields at their defaults. ScriptedInput queues
 * such inputs with checks between them, and NextInput hands out one input per call, running the
 * checks it passes on the way.
 */
#include "model.h"

namespace model {

Input KeyPress(unsigned key, bool shift, bool alt) {
    Input input;
    input.kind = Input::Kind::Key;
    input.key = key;
    input.shift = shift;
    input.alt = alt;
    return input;
}

Input TypedCharacter(unsigned char character) {
    Input input;
    input.kind = Input::Kind::Character;
    input.character = character;
    return input;
}

Input ClickAt(int x, int y) {
    Input input;
    input.kind = Input::Kind::Click;
    input.x = x;
    input.y = y;
    return input;
}

Input ClickOn(WindowHandle window) {
    return ClickOn(window, -1, -1);
}

Input ClickOn(WindowHandle window, int column, int row) {
    Input input;
    input.kind = Input::Kind::ClickWindow;
    input.window = window;
    input.x = column;
    input.y = row;
    return input;
}

Input AnswerBox(int answer) {
    Input input;
    input.kind = Input::Kind::Answer;
    input.answer = answer;
    return input;
}

Input ChooseMenu(unsigned command) {
    Input input;
    input.kind = Input::Kind::Menu;
    input.command = command;
    return input;
}

Input CloseActiveWindow() {
    Input input;
    input.kind = Input::Kind::Close;
    return input;
}

Input NoInput() {
    Input input;
    input.kind = Input::Kind::Nothing;
    return input;
}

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
