#pragma once

#include <array>

#include "check_box_control.h"
#include "combo_box_control.h"
#include "dialog_window.h"
#include "validated_edit.h"

// The dialog in which the user tries the validators: six sample fields, each
// with its own validator, and three option controls that switch all
// validation, switch the checks on Tab and on focus loss, and choose the
// case conversion of the last field.
class TestDialog : public DialogWindow {
public:
    static constexpr int ValidateDataId = 110;
    static constexpr int ValidateOnTabId = 111;
    static constexpr int ChangeCaseId = 112;

    // Makes the nine child objects in this order: the fields 101 to 106 (20
    // bytes of text each), the check boxes 110 and 111 and the list 112.
    // The status is -2 when one of them cannot be made.
    TestDialog(WindowObject* parent, const char* templateName);

    // Attaches a new set of the six sample validators, fields 101 to 106.
    void AttachSampleValidators();

    std::array<ValidatedEdit*, 6> sampleFields{};
    CheckBoxControl* validateDataBox = nullptr;
    CheckBoxControl* validateOnTabBox = nullptr;
    ComboBoxControl* changeCaseBox = nullptr;

protected:
    // After the dialog base's set-up: the validators, both boxes checked and
    // the Change Case list filled with "Upper" selected.
    void SetUp() override;
    void HandleChildNotification(int childId, unsigned code) override;

private:
    // "Validate Data": validators on and the other options enabled, or every
    // sample field's validator removed and the other options disabled.
    void HandleValidateData();
    // "Validate on Tab": each sample field's switch follows the box.
    void HandleValidateOnTab();
    // A new selection in the list gives field 106 a new case validator.
    void HandleChangeCase(unsigned code);

    // The child objects whose class is exactly ValidatedEdit, in creation order.
    template <class Action>
    void ForEachSampleField(Action action);
};
