/*
 * Builds keyboard and mouse INPUT records and injects them with SendInput. Chord assembles its
 * sequence from Key; passing the whole vector to Send in one call keeps other input from slipping
 * in between.
 */
#include "queued_input.h"

#include <iterator>

namespace queued_input {

namespace {

// These keys share scan codes with the numeric keypad, and the extended flag is what tells them
// apart.
bool IsExtended(unsigned key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_DELETE:
        case VK_INSERT:
        case VK_PRIOR:
        case VK_NEXT:
            return true;
        default:
            return false;
    }
}

}  // namespace

INPUT Key(unsigned key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(key);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(key) ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

INPUT Character(wchar_t character, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = character;
    // The character travels in the scan code with the virtual key left at 0; one beyond U+FFFF
    // needs two records, one for each surrogate.
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

INPUT MouseAt(POINT point, DWORD buttons) {
    // Absolute positions are in 65536ths of the screen.
    const LONG width = GetSystemMetrics(SM_CXSCREEN);
    const LONG height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Adding half the width rounds to nearest: x = 960 on a 1920-pixel screen gives 32768.
    input.mi.dx = (point.x * 65535 + width / 2) / width;
    input.mi.dy = (point.y * 65535 + height / 2) / height;
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    return input;
}

std::vector<INPUT> Chord(unsigned key, bool shift, bool alt, bool control) {
    std::vector<INPUT> inputs;
    const unsigned modifiers[] = {shift ? VK_SHIFT : 0u, control ? VK_CONTROL : 0u,
                                  alt ? VK_MENU : 0u};
    for (const unsigned modifier : modifiers) {
        if (modifier != 0) {
            inputs.push_back(Key(modifier, false));
        }
    }
    inputs.push_back(Key(key, false));
    inputs.push_back(Key(key, true));
    // Modifiers come up in reverse order: shift and control go down in that order, and control is
    // released before shift.
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        if (*modifier != 0) {
            inputs.push_back(Key(*modifier, true));
        }
    }
    return inputs;
}

void Send(const std::vector<INPUT>& inputs) {
    SendInput(static_cast<UINT>(inputs.size()), const_cast<INPUT*>(inputs.data()), sizeof(INPUT));
}

}  // namespace queued_input
