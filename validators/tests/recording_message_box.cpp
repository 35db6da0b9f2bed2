#include "recording_message_box.h"

std::vector<RecordedMessageBox>& RecordedMessageBoxes() {
    static std::vector<RecordedMessageBox> boxes;
    return boxes;
}

// The validators' default message hook is the platform's message box; these
// tests link this recorder in place of a windowing backend.
int platform::ShowMessageBox(WindowHandle owner, const char* text, const char* caption,
                             unsigned style) {
    RecordedMessageBoxes().push_back({owner, text, caption, style});
    return IDOK;
}
