#pragma once

#include <cstdint>

#include "platform.h"
#include "short_string.h"

enum class ValidatorStatus : std::uint16_t {
    Ready = 0,       // the validator is usable
    SetupError = 1,  // the validator's own definition is unusable
};

// Bits of Validator::options. Derived validators may keep settings of their
// own in the bits that are not defined here.
struct ValidatorOption {
    // While text is typed, literal characters that come next may be appended.
    static constexpr std::uint16_t FillLiterals = 0x0001;
    // The validator moves the value to and from the data buffer itself.
    static constexpr std::uint16_t OwnTransfer = 0x0002;
    // Typed text is amended or refused only while typing happens at its end.
    static constexpr std::uint16_t CheckAtEnd = 0x0004;
};

enum class TransferDirection : std::uint8_t {
    QuerySize = 0,     // only the size of the value in the buffer is asked for
    BufferToText = 1,  // set the text from the value in the buffer
    TextToBuffer = 2,  // store the value of the text into the buffer
};

// Shows a modal message box: owner window (may be none), text, caption and
// style bits; answers the identifier of the button pressed.
using MessageHookFunction = int (*)(platform::WindowHandle owner, const char* text,
                                    const char* caption, unsigned style);

// The one replaceable function through which every validator, and the
// application's error box, shows a message. It starts out as the platform's
// modal message box.
extern MessageHookFunction ValidatorMessageHook;

// Caption and style of every validator message: an OK button and the
// exclamation-mark icon, no owner window.
inline constexpr const char* ValidatorCaption = "Validator";
inline constexpr unsigned ValidatorMessageStyle = 0x0030;

// Shows text through ValidatorMessageHook with no owner, the caption
// "Validator" and the style 0x0030, ignoring the answer.
void ShowValidatorMessage(const char* text);

// The base of every validator. It decides whether the text of one edit field
// is acceptable. Validators never fail by raising: a refused value is a false
// answer, and the only thing the user sees is what ShowError displays.
class Validator {
public:
    Validator() = default;
    Validator(const Validator&) = delete;
    Validator& operator=(const Validator&) = delete;

    // Releases what the validator owns; the base owns nothing.
    virtual ~Validator() = default;

    // Tells the user why the current value was refused. The base shows nothing.
    virtual void ShowError() {}

    // Called while the user types, with the whole text as it would be after
    // the keystroke. True if the text is acceptable as far as it goes; the
    // validator may amend the text in place, and a true suppressFill forbids
    // amending by literal filling. The base accepts without change.
    virtual bool CheckPartial(ShortString& text, bool suppressFill);

    // Called when the value is finished. True if the text is an acceptable
    // final value; never changes the text. The base accepts.
    virtual bool CheckComplete(const ShortString& text);

    // Answers the number of bytes the value takes in buffer and, for
    // TextToBuffer or BufferToText, moves the value. 0 means the validator
    // does not handle the transfer, and the caller moves the plain text.
    // The base answers 0 and touches nothing.
    virtual std::uint16_t TransferValue(ShortString& text, void* buffer,
                                        TransferDirection direction);

    // CheckComplete; on a refusal shows the error once and answers false.
    bool Validate(const ShortString& text);

    ValidatorStatus status = ValidatorStatus::Ready;
    std::uint16_t options = 0;
};
