// The part of model.h's interface that only tests use: the records of what
// was shown and the fault injection. It stands in windowing_model_testing,
// so that the programs built on the model do not carry it.

#include "model.h"
#include "model_state.h"

namespace model {

const std::vector<MessageBoxRecord>& MessageBoxes() {
    return State().messageBoxes;
}

const std::vector<int>& DialogResults() {
    return State().dialogResults;
}

void FailNextAllocations(int count) {
    State().failingAllocations = count > 0 ? count : 0;
}

void FailDialogCreation(bool fail) {
    State().failDialogCreation = fail;
}

}  // namespace model
