#pragma once

// Real user input for the tests of the Windows build: keys, characters and
// mouse presses as SendInput queues them, exactly as the keyboard and the
// mouse would.

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

namespace queued_input {

// A key's press or release, flagged as an extended key where the keyboard
// has it apart from the numeric keypad (the arrows, Home, End, Delete ...).
INPUT Key(unsigned key, bool up);

// A character typed as itself, whatever the keyboard layout.
INPUT Character(wchar_t character, bool up);

// The pointer moved to a point of the screen, in pixels, with the button
// flags given (MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP or none).
INPUT MouseAt(POINT point, DWORD buttons = 0);

// A key pressed and released with its modifiers held around it.
std::vector<INPUT> Chord(unsigned key, bool shift, bool alt, bool control = false);

void Send(const std::vector<INPUT>& inputs);

}  // namespace queued_input
