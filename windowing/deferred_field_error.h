#pragma once

#include "platform.h"

// The message a field posts to its dialog when its text is refused as the
// focus leaves it. The word parameter is the field's window; the value is 0.
inline constexpr unsigned DeferredFieldError = platform::WM_USER + 400;

// Program-wide switch, initially true: while false, no field checks its text
// when it loses the focus. A failed focus-loss check clears it; the dialog's
// handling of DeferredFieldError sets it again.
extern bool focusCheckArmed;
