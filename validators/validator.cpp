/*
 * Gives the base validator its permissive answers and the route for error messages: Validate asks
 * the virtual CheckComplete and, on false, calls ShowError, from which a derived class can reach
 * the replaceable hook through ShowValidatorMessage.
 */
#include "validator.h"

MessageHookFunction ValidatorMessageHook = &platform::ShowMessageBox;

void ShowValidatorMessage(const char* text) {
    static_cast<void>(ValidatorMessageHook(nullptr, text, ValidatorCaption, ValidatorMessageStyle));
}

bool Validator::CheckPartial(ShortString& /*text*/, bool /*suppressFill*/) {
    return true;
}

bool Validator::CheckComplete(const ShortString& /*text*/) {
    return true;
}

std::uint16_t Validator::TransferValue(ShortString& /*text*/, void* /*buffer*/,
                                       TransferDirection /*direction*/) {
    return 0;
}

bool Validator::Validate(const ShortString& text) {
    if (CheckComplete(text)) {
        return true;
    }
    ShowError();
    return false;
}
