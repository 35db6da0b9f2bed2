#pragma once

#include <cstdint>

#include "window_object.h"

// A drop-down list bound to a dialog item. It has no behaviour of its own
// beyond the platform control's; the dialog fills it and reads its choice.
class ComboBoxControl : public WindowObject {
public:
    // textLimit counts the terminating NUL: the control is limited to
    // textLimit - 1 characters when bound.
    ComboBoxControl(WindowObject* parent, int id, std::uint16_t textLimit)
        : WindowObject(parent, id), textLimit_(textLimit) {}

    void OnBound() override;

    // Adds an entry at the end of the list; answers its index.
    int AddEntry(const char* text);
    // Selects the entry (-1 for none) without notifying the parent.
    void Select(int index);
    // The selected entry's index, -1 when none is selected.
    int Selected() const;

private:
    std::uint16_t textLimit_;
};
