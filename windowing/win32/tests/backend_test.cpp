// The Win32 backend's own work, checked on the real controls under Wine: the
// seam's control messages reach each class under its Win32 number and the
// answers come back in the seam's form; formatting keeps the seam's rule;
// memory failures can be injected. Exits with 0 when every row held.

#include <cstdio>
#include <cstring>
#include <string>

#include "format_text_cases.h"
#include "platform.h"
#include "win32_testing.h"

namespace {

// Check adds to this count and main reads it after the last check, so a failed row never ends the
// run early.
int failures = 0;

// Prints failures only and then returns, so the checks after a failed one still run. The text in
// what is built before the call whether or not the check holds.
void Check(bool held, const std::string& what) {
    if (!held) {
        ++failures;
        std::printf("FAIL %s\n", what.c_str());
    }
}

// Adds WS_CHILD itself, so callers pass only the styles of the control's class. The control is not
// destroyed by the test that makes it: it goes with its parent, which main destroys at the end.
platform::WindowHandle MakeControl(const char* className, std::uint32_t style,
                                   platform::WindowHandle parent) {
    return platform::CreateWindowOfClass(className, "", platform::WS_CHILD | style, 0, 0, 120, 80,
                                         parent, nullptr);
}

// The steps share one edit control and build on each other: the undo needs the cut before it, and
// the last reads need the text set past the limit.
void CheckEditMessages(platform::WindowHandle parent) {
    using platform::MakeSelection;
    const platform::WindowHandle edit = MakeControl("Edit", platform::ES_AUTOHSCROLL, parent);
    platform::WriteWindowText(edit, "abcdef");
    // The text has six characters, so 6 is the largest end the edit can answer. That is why both
    // 99 and 0xFFFF come back as 6.
    const struct {
        platform::LongParam selection;
        unsigned start;
        unsigned end;
    } rows[] = {
        {MakeSelection(1, 4), 1, 4},
        {MakeSelection(4, 1), 1, 4},       // reversed: the edit orders the ends
        {MakeSelection(2, 99), 2, 6},      // past the end: clamped
        {MakeSelection(0, 0xFFFF), 0, 6},  // -1 as the end: to the end
    };
    for (const auto& row : rows) {
        platform::SendWindowMessage(edit, platform::EM_SETSEL, 0, row.selection);
        const platform::MessageResult selection =
            platform::SendWindowMessage(edit, platform::EM_GETSEL);
        char what[64];
        std::snprintf(what, sizeof what, "EM_SETSEL 0x%08lx gives %u %u",
                      static_cast<long>(row.selection), platform::SelectionStart(selection),
                      platform::SelectionEnd(selection));
        Check(platform::SelectionStart(selection) == row.start &&
                  platform::SelectionEnd(selection) == row.end,
              what);
    }
    // Cutting 0 to 3 takes "abc" and leaves "def", so the undo has a change to take back and only
    // a real undo brings all six characters back.
    platform::SendWindowMessage(edit, platform::EM_SETSEL, 0, MakeSelection(0, 3));
    platform::SendWindowMessage(edit, platform::WM_CUT);
    Check(platform::SendWindowMessage(edit, platform::EM_CANUNDO) == 1, "EM_CANUNDO after a cut");
    platform::SendWindowMessage(edit, platform::EM_UNDO);
    char undone[16] = "";
    platform::ReadWindowText(edit, undone, sizeof undone);
    Check(std::strcmp(undone, "abcdef") == 0, std::string("EM_UNDO gives back \"") + undone + "\"");
    Check(platform::SendWindowMessage(edit, platform::EM_GETLINECOUNT) == 1,
          "EM_GETLINECOUNT of one line");
    platform::SendWindowMessage(edit, platform::EM_LIMITTEXT, 3);
    // The undo left "abcdef" in the control. Without emptying it first, a WM_SETTEXT that did
    // nothing would still pass the comparison below.
    platform::WriteWindowText(edit, "");
    // The limit binds what the user types, not what the program sets.
    Check(platform::WriteWindowText(edit, "abcdef"), "WM_SETTEXT past the limit");
    char text[16] = "";
    Check(
        platform::ReadWindowText(edit, text, sizeof text) == 6 && std::strcmp(text, "abcdef") == 0,
        "the text set past the limit");
    // A buffer of 4 holds three characters and the closing zero. The answer counts the characters
    // copied, 3, not the 6 in the control.
    Check(platform::ReadWindowText(edit, text, 4) == 3 && std::strcmp(text, "abc") == 0,
          "ReadWindowText cut to its buffer");
}

void CheckButtonMessages(platform::WindowHandle parent) {
    const platform::WindowHandle box = MakeControl("Button", platform::BS_AUTOCHECKBOX, parent);
    Check(platform::SendWindowMessage(box, platform::BM_GETCHECK) == 0,
          "a new check box is unchecked");
    platform::SendWindowMessage(box, platform::BM_SETCHECK, 1);
    Check(platform::SendWindowMessage(box, platform::BM_GETCHECK) == 1, "BM_SETCHECK 1 checks it");
}

// The list is made without a sorting style, so an index is the place in the order of adding.
void CheckComboBoxMessages(platform::WindowHandle parent) {
    const platform::WindowHandle list = MakeControl("ComboBox", platform::CBS_DROPDOWNLIST, parent);
    // The text's address travels in the message's second parameter, hence the cast.
    const auto add = [list](const char* text) {
        return platform::SendWindowMessage(list, platform::CB_ADDSTRING, 0,
                                           reinterpret_cast<platform::LongParam>(text));
    };
    // && runs the calls from left to right and stops at the first wrong index, so the order of
    // adding is fixed: "Upper" is 0, "Lower" 1 and "Mixed" 2.
    Check(add("Upper") == 0 && add("Lower") == 1 && add("Mixed") == 2,
          "CB_ADDSTRING answers each index in insertion order");
    Check(platform::SendWindowMessage(list, platform::CB_GETCURSEL) == -1, "no selection is -1");
    Check(platform::SendWindowMessage(list, platform::CB_SETCURSEL, 2) == 2, "CB_SETCURSEL 2");
    Check(platform::SendWindowMessage(list, platform::CB_GETCURSEL) == 2, "CB_GETCURSEL after it");
    // Three entries give the indexes 0 to 2, so 2 above is the last valid choice and 7 lies past
    // the end.
    Check(platform::SendWindowMessage(list, platform::CB_SETCURSEL, 7) == -1,
          "CB_SETCURSEL out of range answers -1");
    // Setting -1 clears the selection, and Win32 answers -1 for that too, although nothing failed.
    Check(platform::SendWindowMessage(list, platform::CB_SETCURSEL,
                                      static_cast<platform::WordParam>(-1)) == -1,
          "CB_SETCURSEL -1");
}

void CheckFormatting() {
    for (const auto& row : format_text_cases::Rows) {
        char buffer[64];
        // The filling shows a write past the end: with a bufferSize of 8, the bytes 0 to 7 belong
        // to FormatText and byte 8 must still be 'Z'. Each row's bufferSize must therefore stay
        // below 64.
        std::memset(buffer, 'Z', sizeof buffer);
        const int written = platform::FormatText(buffer, row.bufferSize, row.format, row.arguments);
        Check(std::strcmp(buffer, row.expected) == 0 &&
                  written == static_cast<int>(std::strlen(row.expected)) &&
                  buffer[row.bufferSize] == 'Z',
              std::string("FormatText \"") + row.format + "\" gives \"" + buffer + "\"");
    }
}

void CheckMemory() {
    // The count is used up by the requests that follow, so the order matters: the first request
    // fails and the second is met. Only the second gives a block to release.
    win32::FailNextAllocations(1);
    Check(platform::AllocateMemory(16) == nullptr, "an injected failure");
    void* block = platform::AllocateMemory(16);
    Check(block != nullptr, "the next request is met");
    platform::ReleaseMemory(block);
}

}  // namespace

int main() {
    // The background is a system colour's index plus one, the form Win32 takes in place of a
    // brush.
    const platform::WindowClass settings{
        "BackendTestWindow",        0,
        platform::IDI_APPLICATION,  platform::IDC_ARROW,
        platform::COLOR_WINDOW + 1, &platform::DefaultWindowProcedure};
    Check(platform::RegisterWindowClass(settings), "registering a class");
    // Registering a class again must succeed, because WindowObject::Create registers its class
    // each time it makes a window.
    Check(platform::RegisterWindowClass(settings), "registering it again");
    const platform::WindowHandle parent =
        platform::CreateWindowOfClass(settings.name, "Backend test", platform::WS_OVERLAPPEDWINDOW,
                                      0, 0, 300, 200, nullptr, nullptr);
    Check(parent != nullptr, "a window of the class");
    // Only the address of object matters here: it is a pointer to recognise when it is read back.
    int object = 0;
    platform::BindWindowObject(parent, &object);
    Check(platform::BoundWindowObject(parent) == &object, "the bound object");
    platform::BindWindowObject(parent, nullptr);
    Check(platform::BoundWindowObject(parent) == nullptr, "unbound");

    CheckEditMessages(parent);
    CheckButtonMessages(parent);
    CheckComboBoxMessages(parent);
    CheckFormatting();
    CheckMemory();
    platform::DestroyWindow(parent);
    std::printf("%s\n", failures == 0 ? "all rows held" : "FAILED");
    return failures == 0 ? 0 : 1;
}
