// Waits for a message box of another program, tells what it shows and
// answers it with a real key press.
//
//   message_box_answerer OUTPUT KEY [SECONDS]
//
// Waits up to SECONDS (default 30) for a visible top-level window of the
// message-box class "#32770" whose thread answers a sent message, and
// appends one line to OUTPUT:
//   caption TAB text TAB style
// (a line feed, carriage return or tab in the text written as \n, \r, \t)
// where style (0x%04X) is the number of the buttons shown (0 OK, 1 OK and Cancel, 4
// Yes and No), plus 0x10 for a stop icon and 0x1000 for a system-modal
// (topmost) box, in hexadecimal. Then it brings the box to the front and,
// once the box is in front, presses KEY through SendInput: Y, N, Enter or
// Escape; again only if the box goes to the back before it is gone. Without
// a box in time it appends "no box" and exits 1; with KEY "none" it only
// reports. Exits 0 once the box has gone, 1 when it is still there after
// SECONDS.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct found_box {
    HWND window = nullptr;
};

BOOL CALLBACK find_message_box(HWND window, LPARAM found) {
    char class_name[16] = {};
    GetClassNameA(window, class_name, sizeof class_name);
    if (IsWindowVisible(window) && std::string(class_name) == "#32770") {
        reinterpret_cast<found_box*>(found)->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND message_box_window() {
    found_box found;
    EnumWindows(find_message_box, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

std::string window_text(HWND window) {
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 2, '\0');
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// The text as it fits on one line of the output.
std::string one_line(const std::string& text) {
    std::string line;
    for (const char character : text) {
        switch (character) {
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            case '\t':
                line += "\\t";
                break;
            default:
                line += character;
        }
    }
    return line;
}

struct box_contents {
    std::string text;
    std::vector<std::string> buttons;
    bool icon = false;
};

BOOL CALLBACK read_child(HWND child, LPARAM contents_pointer) {
    auto& contents = *reinterpret_cast<box_contents*>(contents_pointer);
    if (!IsWindowVisible(child)) {
        return TRUE;
    }
    char class_name[32] = {};
    GetClassNameA(child, class_name, sizeof class_name);
    const std::string kind = class_name;
    const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
    if (kind == "Button") {
        contents.buttons.push_back(window_text(child));
    } else if (kind == "Static") {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            contents.icon = SendMessageA(child, STM_GETICON, 0, 0) != 0;
        } else if (!window_text(child).empty()) {
            contents.text = window_text(child);
        }
    }
    return TRUE;
}

unsigned style_of(HWND box, const box_contents& contents) {
    unsigned style = 0;
    std::string buttons;
    for (const std::string& button : contents.buttons) {
        buttons += button + "|";
    }
    if (buttons == "OK|Cancel|") {
        style = 1;
    } else if (buttons == "&Yes|&No|") {
        style = 4;
    } else if (buttons != "OK|") {
        style = 0xF;  // buttons this reader does not know
    }
    if (contents.icon) {
        style |= 0x10;
    }
    if ((GetWindowLongPtrA(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        style |= 0x1000;
    }
    return style;
}

void press(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = key;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: message_box_answerer OUTPUT KEY [SECONDS]\n");
        return 2;
    }
    const std::string key_name = argv[2];
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
    WORD key = 0;
    if (key_name == "Y" || key_name == "N") {
        key = static_cast<WORD>(key_name[0]);
    } else if (key_name == "Enter") {
        key = VK_RETURN;
    } else if (key_name == "Escape") {
        key = VK_ESCAPE;
    } else if (key_name != "none") {
        std::fprintf(stderr, "message_box_answerer: unknown key %s\n", argv[2]);
        return 2;
    }
    FILE* output = std::fopen(argv[1], "ab");
    if (output == nullptr) {
        std::fprintf(stderr, "message_box_answerer: cannot open %s\n", argv[1]);
        return 2;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    const auto time_left = [deadline] {
        const ULONGLONG now = GetTickCount64();
        return now < deadline ? static_cast<UINT>(deadline - now) : 0u;
    };
    HWND box = nullptr;
    while (box == nullptr && time_left() > 0) {
        box = message_box_window();
        if (box == nullptr) {
            Sleep(20);
        }
    }
    // A box is shown only once its controls are made and filled in; its
    // thread must also answer a sent message, so that it takes messages and
    // a key pressed will be read.
    DWORD_PTR ignored = 0;
    if (box == nullptr ||
        SendMessageTimeoutA(box, WM_NULL, 0, 0, SMTO_NORMAL, time_left(), &ignored) == 0) {
        std::fprintf(output, "no box\n");
        std::fclose(output);
        return 1;
    }
    box_contents contents;
    EnumChildWindows(box, read_child, reinterpret_cast<LPARAM>(&contents));
    std::fprintf(output, "%s\t%s\t0x%04X\n", window_text(box).c_str(),
                 one_line(contents.text).c_str(), style_of(box, contents));
    std::fclose(output);
    if (key == 0) {
        return 0;
    }
    // The key goes to the window in front; pressed while another is there, it
    // would answer nothing or something else.
    bool pressed = false;
    while (IsWindow(box) && time_left() > 0) {
        if (GetForegroundWindow() != box) {
            SetForegroundWindow(box);
            pressed = false;
        } else if (!pressed) {
            press(key);
            pressed = true;
        }
        Sleep(20);
    }
    return IsWindow(box) ? 1 : 0;
}
