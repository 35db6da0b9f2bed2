/*
 * Wraps the list and text limit messages of a bound combo box, handing the control's answers back
 * as plain indexes.
 */
#include "combo_box_control.h"

void ComboBoxControl::OnBound() {
    // A limit of 0 leaves the control's own limit in place; 20 sends 19, which leaves room for the
    // NUL.
    if (textLimit_ != 0) {
        platform::SendWindowMessage(Handle(), platform::CB_LIMITTEXT, textLimit_ - 1u);
    }
}

int ComboBoxControl::AddEntry(const char* text) {
    return static_cast<int>(platform::SendWindowMessage(
        Handle(), platform::CB_ADDSTRING, 0, reinterpret_cast<platform::LongParam>(text)));
}

void ComboBoxControl::Select(int index) {
    platform::SendWindowMessage(Handle(), platform::CB_SETCURSEL,
                                static_cast<platform::WordParam>(index));
}

int ComboBoxControl::Selected() const {
    return static_cast<int>(platform::SendWindowMessage(Handle(), platform::CB_GETCURSEL));
}
