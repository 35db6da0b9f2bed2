/*
 * Routes the dialog-code query and the focus-loss message by one bit of the style word, read
 * afresh at each message. With the bit set they reach EditControl's handlers; with it clear they
 * go straight to DefaultProcessing, so those handlers never run.
 */
#include "validated_edit.h"

using platform::LongParam;
using platform::MessageResult;
using platform::WordParam;

ValidatedEdit::ValidatedEdit(WindowObject* parent, int id, std::uint16_t bufferSize)
    : EditControl(parent, id, bufferSize) {
    style |= ValidateOnTabBit;
}

void ValidatedEdit::SetValidateOnTab(bool on) {
    if (on) {
        style |= ValidateOnTabBit;
    } else {
        // Clears this bit alone; the other style bits keep their values.
        style &= ~ValidateOnTabBit;
    }
}

MessageResult ValidatedEdit::HandleDialogCodeQuery(WordParam word, LongParam value) {
    if (ValidatesOnTab()) {
        return EditControl::HandleDialogCodeQuery(word, value);
    }
    return DefaultProcessing(platform::WM_GETDLGCODE, word, value);
}

MessageResult ValidatedEdit::HandleFocusLost(WordParam word, LongParam value) {
    if (ValidatesOnTab()) {
        return EditControl::HandleFocusLost(word, value);
    }
    return DefaultProcessing(platform::WM_KILLFOCUS, word, value);
}
