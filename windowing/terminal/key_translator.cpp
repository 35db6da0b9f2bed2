#include "key_translator.h"

#include "curses_include.h"

namespace terminal {

namespace {

using model::KeyPress;

// xterm-style terminals report F4 with Alt as function key 4 + 48.
constexpr int altFunctionKeyOffset = 48;

}  // namespace

std::vector<model::Input> KeyTranslator::FromKey(int key) {
    switch (key) {
        case '\t':
            return {KeyPress(platform::VK_TAB)};
        case KEY_BTAB:
            return {KeyPress(platform::VK_TAB, true)};
        case '\r':
        case '\n':
        case KEY_ENTER:
            return {KeyPress(platform::VK_RETURN)};
        case ' ':
            return {KeyPress(platform::VK_SPACE), model::TypedCharacter(' ')};
        case KEY_LEFT:
            return {KeyPress(platform::VK_LEFT)};
        case KEY_RIGHT:
            return {KeyPress(platform::VK_RIGHT)};
        case KEY_UP:
            return {KeyPress(platform::VK_UP)};
        case KEY_DOWN:
            return {KeyPress(platform::VK_DOWN)};
        case KEY_HOME:
            return {KeyPress(platform::VK_HOME)};
        case KEY_END:
            return {KeyPress(platform::VK_END)};
        case KEY_SLEFT:
            return {KeyPress(platform::VK_LEFT, true)};
        case KEY_SRIGHT:
            return {KeyPress(platform::VK_RIGHT, true)};
        case KEY_SR:
            return {KeyPress(platform::VK_UP, true)};
        case KEY_SF:
            return {KeyPress(platform::VK_DOWN, true)};
        case KEY_SHOME:
            return {KeyPress(platform::VK_HOME, true)};
        case KEY_SEND:
            return {KeyPress(platform::VK_END, true)};
        case KEY_DC:
            return {KeyPress(platform::VK_DELETE)};
        case KEY_SDC:
            return {KeyPress(platform::VK_DELETE, true)};
        case KEY_BACKSPACE:
        case 0x7F:
        case 0x08:
            return {KeyPress(platform::VK_BACK)};
        case KEY_F(4):
            return {KeyPress(platform::VK_F4)};
        case KEY_F(10):
            return {KeyPress(platform::VK_F10)};
        case KEY_F(4 + altFunctionKeyOffset):
            return {KeyPress(platform::VK_F4, false, true)};
        case closeKey:
            return {model::CloseActiveWindow()};
        default:
            return {};
    }
}

std::vector<model::Input> KeyTranslator::FromAltKey(int key) {
    if (key >= 'a' && key <= 'z') {
        return {KeyPress(static_cast<unsigned>(key - 'a' + 'A'), false, true)};
    }
    if (key >= 'A' && key <= 'Z') {
        return {KeyPress(static_cast<unsigned>(key), true, true)};
    }
    if (key >= '0' && key <= '9') {
        return {KeyPress(static_cast<unsigned>(key), false, true)};
    }
    if (key == KEY_F(4)) {
        return {KeyPress(platform::VK_F4, false, true)};
    }
    return {};
}

}  // namespace terminal
