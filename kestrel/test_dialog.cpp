/*
 * Runs a dialog of six sample fields and three option controls. The constructor makes the child
 * objects and records a failure in the status; the later methods rely on its success and use the
 * pointers directly. SetUp attaches the validators and sets the option controls to match them.
 * After that, notifications from the option controls replace or remove validators, or switch the
 * fields' checks on Tab.
 */
#include "test_dialog.h"

#include <memory>
#include <typeinfo>

#include "case_validator.h"
#include "char_set.h"
#include "filter_validator.h"
#include "picture_validator.h"
#include "range_validator.h"
#include "required_validator.h"
#include "sorted_string_list.h"
#include "string_lookup_validator.h"

namespace {

constexpr std::uint16_t SampleTextBufferSize = 20;
constexpr std::uint16_t ChangeCaseTextLimit = 10;
// The order must follow the values of CaseMode, because HandleChangeCase casts the selected index
// to it: entry 1, "Lower", becomes CaseMode::Lower.
constexpr const char* ChangeCaseEntries[] = {"Upper", "Lower", "Mixed"};

std::unique_ptr<Validator> MakeNameLookup() {
    auto names = std::make_unique<SortedStringList>(8, 8);
    for (const char* name : {"Mickey", "Donald", "Goofy"}) {
        static_cast<void>(names->Add(ShortString(name)));
    }
    // The list moves into the validator, so each call has to build a new one.
    return std::make_unique<StringLookupValidator>(std::move(names));
}

}  // namespace

TestDialog::TestDialog(WindowObject* parent, const char* templateName)
    : DialogWindow(parent, templateName) {
    bool made = true;
    for (std::size_t i = 0; i < sampleFields.size(); ++i) {
        // The id follows the index, so sampleFields[0] is item 101 and sampleFields[5] is item
        // 106; the dialog template must use the same ids.
        sampleFields[i] = AddChild<ValidatedEdit>(101 + static_cast<int>(i), SampleTextBufferSize);
        // Failures accumulate, so a later field that is made cannot hide an earlier one that was
        // not.
        made = made && sampleFields[i] != nullptr;
    }
    validateDataBox = AddChild<CheckBoxControl>(ValidateDataId);
    validateOnTabBox = AddChild<CheckBoxControl>(ValidateOnTabId);
    changeCaseBox = AddChild<ComboBoxControl>(ChangeCaseId, ChangeCaseTextLimit);
    if (!made || validateDataBox == nullptr || validateOnTabBox == nullptr ||
        changeCaseBox == nullptr) {
        status = WindowStatus::MemoryLow;
    }
}

// Can be called again at any time: each field destroys the validator it held before taking the new
// one.
void TestDialog::AttachSampleValidators() {
    sampleFields[0]->AttachValidator(std::make_unique<FilterValidator>(CharSet{'.', {'0', '9'}}));
    sampleFields[1]->AttachValidator(std::make_unique<RangeValidator>(1, 50));
    sampleFields[2]->AttachValidator(MakeNameLookup());
    sampleFields[3]->AttachValidator(
        std::make_unique<PictureValidator>(ShortString("##:## {a,p}m"), true));
    sampleFields[4]->AttachValidator(std::make_unique<RequiredValidator>());
    sampleFields[5]->AttachValidator(std::make_unique<CaseValidator>(CaseMode::Upper));
}

void TestDialog::SetUp() {
    DialogWindow::SetUp();
    AttachSampleValidators();
    validateDataBox->SetChecked(true);
    validateOnTabBox->SetChecked(true);
    for (const char* entry : ChangeCaseEntries) {
        changeCaseBox->AddEntry(entry);
    }
    // Entry 0 is "Upper", which agrees with the case validator just attached to the last field.
    changeCaseBox->Select(0);
}

void TestDialog::HandleChildNotification(int childId, unsigned code) {
    switch (childId) {
        // The check boxes are handled whatever the code, since their handlers read the box's
        // present state and repeating them does no harm to it. Only the list needs the code.
        case ValidateDataId:
            HandleValidateData();
            return;
        case ValidateOnTabId:
            HandleValidateOnTab();
            return;
        case ChangeCaseId:
            HandleChangeCase(code);
            return;
    }
    DialogWindow::HandleChildNotification(childId, code);
}

void TestDialog::HandleValidateData() {
    const bool on = validateDataBox->IsChecked();
    platform::EnableWindow(validateOnTabBox->Handle(), on);
    platform::EnableWindow(changeCaseBox->Handle(), on);
    if (on) {
        AttachSampleValidators();
    } else {
        ForEachSampleField([](ValidatedEdit& field) { field.AttachValidator(nullptr); });
    }
}

void TestDialog::HandleValidateOnTab() {
    const bool on = validateOnTabBox->IsChecked();
    ForEachSampleField([on](ValidatedEdit& field) { field.SetValidateOnTab(on); });
}

void TestDialog::HandleChangeCase(unsigned code) {
    // A combo box also notifies of other events, such as its list opening, and those must not
    // replace the validator.
    if (code != platform::CBN_SELCHANGE) {
        return;
    }
    const int selected = changeCaseBox->Selected();
    // Only 0 to 2 have a CaseMode, so an index outside them, such as a negative one for no
    // selection, leaves the present validator in place.
    if (selected < 0 || selected > 2) {
        return;
    }
    sampleFields[5]->AttachValidator(
        std::make_unique<CaseValidator>(static_cast<CaseMode>(selected)));
}

template <class Action>
void TestDialog::ForEachSampleField(Action action) {
    for (const auto& child : Children()) {
        WindowObject& object = *child;
        // The typeid of a reference to a polymorphic object is that of its actual class, so the
        // match makes the static_cast valid. A dynamic_cast would also let derived classes
        // through.
        if (typeid(object) == typeid(ValidatedEdit)) {
            action(static_cast<ValidatedEdit&>(object));
        }
    }
}
