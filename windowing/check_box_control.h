#pragma once

#include "window_object.h"

// A check box bound to a dialog item. It has no behaviour of its own beyond
// the platform control's; the dialog reads and sets its state.
class CheckBoxControl : public WindowObject {
public:
    CheckBoxControl(WindowObject* parent, int id) : WindowObject(parent, id) {}

    bool IsChecked() const;
    // Sets the state without notifying the parent.
    void SetChecked(bool checked);
};
