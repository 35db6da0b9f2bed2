#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dialog_window.h"
#include "short_string.h"
#include "validator.h"
#include "window_object.h"

// A single-line edit field bound to a dialog item that carries one
// validator and applies it: to each typed character, to caret-moving keys,
// on Tab, when the focus leaves the field, when the dialog asks whether it
// may close, and in the dialog's data exchange. The field owns its validator.
class EditControl : public WindowObject {
public:
    // Binds to the dialog item with the id, with no validator. The user may
    // type at most textBufferSize - 1 characters.
    EditControl(WindowObject* parent, int id, std::uint16_t textBufferSize);
    // Destroys the validator with the field.
    ~EditControl() override;

    // Destroys the attached validator, if any, then holds the given one
    // (none detaches).
    void AttachValidator(std::unique_ptr<Validator> validator);
    Validator* AttachedValidator() const { return validator_.get(); }

    // The complete check: true without a validator or with more than one
    // line; otherwise Validator::Validate of the text when report is true
    // (showing the error once on a refusal), else Validator::CheckComplete.
    bool CheckText(bool report);

    // The close query: a refused text in an enabled field shows its error,
    // takes the focus and answers false. A disabled field is not checked.
    bool ReadyToClose() override;

    // Moves the value between the control and buffer through the validator's
    // transfer, or as plain text when the validator does not handle it.
    // Answers the number of bytes the value takes in the buffer.
    std::uint16_t ExchangeData(void* buffer, ExchangeDirection direction);

    // Limits typing to textBufferSize - 1 characters.
    void OnBound() override;

    // Shows the validator's error for an error deferred to the dialog.
    void ShowDeferredError() override;

    std::uint16_t textBufferSize;

protected:
    platform::MessageResult HandleMessage(unsigned message, platform::WordParam word,
                                          platform::LongParam value) override;

    // WM_CHAR: the typing check.
    virtual platform::MessageResult HandleChar(platform::WordParam word, platform::LongParam value);
    // WM_KEYDOWN: Tab's complete check and the end-of-text check.
    virtual platform::MessageResult HandleKeyDown(platform::WordParam word,
                                                  platform::LongParam value);
    // WM_GETDLGCODE: asks for Tab while the text is refused.
    virtual platform::MessageResult HandleDialogCodeQuery(platform::WordParam word,
                                                          platform::LongParam value);
    // WM_KILLFOCUS: the focus-loss check, deferring its error to the dialog.
    virtual platform::MessageResult HandleFocusLost(platform::WordParam word,
                                                    platform::LongParam value);

private:
    struct Selection {
        unsigned start;
        unsigned end;
    };

    // The control's text, at most maxLength characters of it.
    ShortString ReadText(std::size_t maxLength) const;
    // How many characters the typing and complete checks read.
    std::size_t CheckedLength() const;
    void WriteText(const ShortString& text);
    Selection ReadSelection() const;
    void WriteSelection(Selection selection);
    bool HasMoreThanOneLine() const;
    std::uint16_t PlainExchange(void* buffer, ExchangeDirection direction);

    std::unique_ptr<Validator> validator_;

    // What the last dialog-code query read and answered. The dialog manager
    // asks the field just before it hands the field the key it asks about,
    // and the control's text cannot change without a message to the
    // control, each of which passes through the field first: so the reading
    // holds for the next message the field gets, and for no other.
    struct QueryReading {
        // Reads the field's text straight into the reading (no copy of the
        // whole ShortString is made on the way).
        QueryReading(const EditControl& field, platform::WordParam queriedKey)
            : text(field.ReadText(field.CheckedLength())), key(queriedKey) {}
        ShortString text;
        bool accepted = false;
        platform::WordParam key;
    };
    std::optional<QueryReading> query_;
    // Set by the query; every message to the field moves it to
    // queryHolds_, which the key's handler takes (and any other message
    // clears).
    bool queryPending_ = false;
    bool queryHolds_ = false;
    // True, once, for the key the last query was about when that key is the
    // message being handled.
    bool TakeQueryFor(platform::WordParam key);
};
