/*
 * Reads and sets the bound control's check state by message; an answer other than 1 counts as
 * unchecked.
 */
#include "check_box_control.h"

bool CheckBoxControl::IsChecked() const {
    return platform::SendWindowMessage(Handle(), platform::BM_GETCHECK) == 1;
}

void CheckBoxControl::SetChecked(bool checked) {
    platform::SendWindowMessage(Handle(), platform::BM_SETCHECK, checked ? 1 : 0);
}
