#include "terminal_front_end.h"

#include "model.h"
#include "renderer.h"
#include "terminal_signals.h"

namespace terminal {

namespace {

// After a stop the terminal is taken again before anything is drawn on it,
// and each dialog takes the room the screen has now.
void Draw() {
    const TerminalSignals::Deferral deferral;
    TerminalScreen::TakeBack();
    if (TerminalScreen::Active()) {
        const TerminalScreen::Size size = TerminalScreen::CurrentScreenSize();
        Renderer::ScaleDialogs(size.columns, Renderer::ModelRows(size.rows));
    }
    Renderer::Draw();
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd() : input_(keys_, Draw) {}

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
    TerminalSignals::Install();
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
