#pragma once

#include <cstdint>

#include "edit_control.h"

// The edit field of the test dialog: an EditControl whose Tab and
// focus-loss checks can be switched off. With the switch off the field never
// asks for the Tab key and never checks on focus loss; its checks while
// typing, on key presses and on closing are unchanged.
class ValidatedEdit : public EditControl {
public:
    // The switch lives in this bit of the inherited style word.
    static constexpr std::uint32_t ValidateOnTabBit = 0x1000;

    // A new field validates on Tab.
    ValidatedEdit(WindowObject* parent, int id, std::uint16_t textBufferSize);

    void SetValidateOnTab(bool on);
    bool ValidatesOnTab() const { return (style & ValidateOnTabBit) != 0; }

protected:
    platform::MessageResult HandleDialogCodeQuery(platform::WordParam word,
                                                  platform::LongParam value) override;
    platform::MessageResult HandleFocusLost(platform::WordParam word,
                                            platform::LongParam value) override;
};
