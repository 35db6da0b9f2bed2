/*
 * Supplies the single step that waiting loops share and the loop for modal windows built on it.
 * PumpOne takes queued messages first, then a pending quit, and only then asks the input source,
 * whose input the translator turns into new messages for a later step. RunModal repeats that step.
 */
#include "message_pump.h"

#include "dialog_manager.h"
#include "input_translator.h"
#include "model_state.h"

namespace model {

PumpResult MessagePump::PumpOne(platform::Message& message) {
    ModelState& state = State();
    // A message for a window that is gone, or keyboard input that no window
    // takes, is dropped.
    bool keyboard = false;
    while (state.queue.TakeMessage(message, keyboard)) {
        // A message without a window passes unless it is keyboard input, which must first be
        // routed to one.
        if (keyboard ? InputTranslator::RouteKeyboardMessage(message)
                     : message.window == nullptr || Find(message.window) != nullptr) {
            return PumpResult::Message;
        }
    }
    if (std::optional<int> exitCode = state.queue.TakeQuit()) {
        message = {nullptr, platform::WM_QUIT, static_cast<platform::WordParam>(*exitCode), 0};
        return PumpResult::Quit;
    }
    // Once input has run out the flag stays set, so outer loops end too without asking the source
    // again.
    if (state.inputRanOut || state.inputSource == nullptr) {
        state.inputRanOut = true;
        return PumpResult::RanOut;
    }
    if (state.changeHandler) {
        state.changeHandler();
    }
    std::optional<Input> input = State().inputSource->NextInput();
    if (!input) {
        State().inputRanOut = true;
        return PumpResult::RanOut;
    }
    InputTranslator::Handle(*input);
    return PumpResult::InputHandled;
}

bool MessagePump::RunModal(platform::WindowHandle window,
                           bool (*finished)(const ModelWindow& window)) {
    // The window is looked up anew each round because a dispatched message may have destroyed it.
    while (const ModelWindow* modal = Find(window)) {
        if (finished(*modal)) {
            return true;
        }
        platform::Message message;
        const PumpResult step = PumpOne(message);
        if (step == PumpResult::RanOut) {
            return false;
        }
        if (step == PumpResult::Quit) {
            State().queue.PostQuit(static_cast<int>(message.word));
            return false;
        }
        if (step == PumpResult::Message && !DialogManager::HandleKeyboard(window, message)) {
            platform::TranslateKeyMessage(message);
            platform::DispatchToWindow(message);
        }
    }
    return false;
}

}  // namespace model
