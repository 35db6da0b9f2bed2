#pragma once

#include "model.h"
#include "platform.h"

namespace model {

struct ModelWindow;

// Turns one user input into the messages the platform would produce, queued
// behind earlier input messages. Only the active window and its children take
// input; a disabled target drops it.
//
// A key gives WM_KEYDOWN and WM_KEYUP (WM_SYSKEYDOWN and WM_SYSKEYUP with Alt),
// framed by the Shift key's WM_KEYDOWN/WM_KEYUP and the Alt key's
// WM_SYSKEYDOWN/WM_KEYUP when they are held; a typed character gives WM_CHAR.
// Keyboard messages go to the window that has the focus when each is taken
// from the queue, so a key released after the focus moved reaches the new
// focus; while no window of the active one has the focus, they go to the
// active window, WM_KEYDOWN and WM_KEYUP as WM_SYSKEYDOWN and WM_SYSKEYUP.
class InputTranslator {
public:
    static void Handle(const Input& input);

    // The deepest enabled, visible window at the screen cell inside top, or
    // none when the cell is outside it or the window there is disabled.
    static WindowHandle HitTest(WindowHandle top, int column, int row);

    // Sends a keyboard message just taken from the queue where it goes now
    // (see above): to the focus window when it lies in the active window,
    // else to the active window itself; false when that window takes no
    // input and the message is dropped.
    static bool RouteKeyboardMessage(platform::Message& message);
    // Whether the window and every parent up to its top-level window are
    // enabled and visible.
    static bool TakesInput(WindowHandle window);

private:
    static void HandleKey(const Input& input);
    static void HandleCharacter(const Input& input);
    static void ClickCell(WindowHandle top, int column, int row);
    static void HandleClickWindow(const Input& input);
    static void HandleMenu(const Input& input);
    static void HandleClose();
    static void QueueClick(ModelWindow& window, int column, int row);
};

}  // namespace model
