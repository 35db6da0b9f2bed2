/*
 * Ties the screen, the key source and the input together: Start and Stop switch the terminal's
 * mode and the model's input source as a pair, with started_ making repeated calls harmless.
 */
#include "terminal_front_end.h"

#include "model.h"
#include "renderer.h"

namespace terminal {

TerminalFrontEnd::TerminalFrontEnd() : input_(keys_, [] { Renderer::Draw(); }) {}

TerminalFrontEnd::~TerminalFrontEnd() {
    Stop();
}

bool TerminalFrontEnd::Start() {
    if (started_) {
        return true;
    }
    if (!screen_.Start()) {
        return false;
    }
    started_ = true;
    KeyboardMouseInput::UpdateScreenSize();
    model::SetInputSource(&input_);
    return true;
}

void TerminalFrontEnd::Stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    // The model was given a plain pointer to input_, so it is cleared before the member can be
    // destroyed.
    model::SetInputSource(nullptr);
    TerminalScreen::Restore();
}

}  // namespace terminal
