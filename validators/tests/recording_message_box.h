#pragma once

#include <string>
#include <vector>

#include "platform.h"

// Stands in for the platform's message box in the validator tests: every box
// is recorded, and each answers IDOK.
struct RecordedMessageBox {
    platform::WindowHandle owner;
    std::string text;
    std::string caption;
    unsigned style;

    friend bool operator==(const RecordedMessageBox&, const RecordedMessageBox&) = default;
};

// The boxes shown since the last Clear.
std::vector<RecordedMessageBox>& RecordedMessageBoxes();
