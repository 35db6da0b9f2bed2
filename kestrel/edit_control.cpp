/*
 * Applies a validator to the text of an edit control by stepping in around the control's own
 * handling of messages. A typed character is first let into the control, then the resulting text
 * is read back, checked, and either rewritten or replaced by the text from before. Complete checks
 * run on Tab, on focus loss and on the close query, and the data exchange lets the validator
 * convert the value. HandleMessage also tracks whether a dialog-code query came directly before
 * the current message, so that the key's handler can reuse what the query read.
 */
#include "edit_control.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "deferred_field_error.h"

using platform::LongParam;
using platform::MessageResult;
using platform::WindowHandle;
using platform::WordParam;

namespace {

constexpr unsigned Backspace = 8;

// True when the window, or a window up its chain of parents, belongs to one
// of the program's window objects.
bool BelongsToProgram(WindowHandle window) {
    // The window itself is tested first, then its parents. A null handle gives false, so focus
    // that goes to no window starts no check.
    for (; window != nullptr; window = platform::GetParent(window)) {
        if (WindowObject::FromHandle(window) != nullptr) {
            return true;
        }
    }
    return false;
}

TransferDirection ToTransferDirection(ExchangeDirection direction) {
    switch (direction) {
        case ExchangeDirection::ControlToBuffer:
            return TransferDirection::TextToBuffer;
        case ExchangeDirection::BufferToControl:
            return TransferDirection::BufferToText;
        default:
            return TransferDirection::QuerySize;
    }
}

}  // namespace

EditControl::EditControl(WindowObject* parent, int id, std::uint16_t bufferSize)
    : WindowObject(parent, id), textBufferSize(bufferSize) {}

EditControl::~EditControl() {
    AttachValidator(nullptr);
}

void EditControl::AttachValidator(std::unique_ptr<Validator> validator) {
    // A reading made with the old validator must not answer for the new one.
    queryPending_ = queryHolds_ = false;
    validator_.reset();
    validator_ = std::move(validator);
}

void EditControl::OnBound() {
    // With a size of 0, textBufferSize - 1u would wrap to the largest unsigned value, so no limit
    // is sent.
    if (textBufferSize != 0) {
        platform::SendWindowMessage(Handle(), platform::EM_LIMITTEXT, textBufferSize - 1u);
    }
}

void EditControl::ShowDeferredError() {
    if (validator_ != nullptr) {
        validator_->ShowError();
    }
}

bool EditControl::CheckText(bool report) {
    if (validator_ == nullptr || HasMoreThanOneLine()) {
        return true;
    }
    const ShortString text = ReadText(CheckedLength());
    return report ? validator_->Validate(text) : validator_->CheckComplete(text);
}

bool EditControl::ReadyToClose() {
    const bool childrenReady = WindowObject::ReadyToClose();
    // Children are asked first, and their refusal skips this check, so the user does not get this
    // field's error on top.
    if (childrenReady && platform::IsWindowEnabled(Handle()) && !CheckText(true)) {
        platform::SetFocus(Handle());
        return false;
    }
    return childrenReady;
}

std::uint16_t EditControl::ExchangeData(void* buffer, ExchangeDirection direction) {
    if (validator_ == nullptr || HasMoreThanOneLine()) {
        return PlainExchange(buffer, direction);
    }
    // The text is read for every direction, as TransferValue takes it by reference and may either
    // use or replace it.
    ShortString text = ReadText(textBufferSize == 0 ? 0 : textBufferSize - 1u);
    const TransferDirection transferDirection = ToTransferDirection(direction);
    const std::uint16_t size = validator_->TransferValue(text, buffer, transferDirection);
    // A size of 0 means that the validator leaves the transfer to the plain text exchange.
    if (size == 0) {
        return PlainExchange(buffer, direction);
    }
    if (transferDirection == TransferDirection::BufferToText) {
        WriteText(text);
    }
    return size;
}

// The buffer must have room for textBufferSize bytes, the NUL included. A size query leaves it
// untouched, so null will do there.
std::uint16_t EditControl::PlainExchange(void* buffer, ExchangeDirection direction) {
    if (direction == ExchangeDirection::ControlToBuffer) {
        platform::ReadWindowText(Handle(), static_cast<char*>(buffer), textBufferSize);
    } else if (direction == ExchangeDirection::BufferToControl) {
        platform::WriteWindowText(Handle(), static_cast<const char*>(buffer));
    }
    return textBufferSize;
}

MessageResult EditControl::HandleMessage(unsigned message, WordParam word, LongParam value) {
    // The mark lives for one message: a query sets queryPending_, the next message turns it into
    // queryHolds_, and the one after that finds both false.
    queryHolds_ = std::exchange(queryPending_, false);
    switch (message) {
        case platform::WM_CHAR:
            return HandleChar(word, value);
        case platform::WM_KEYDOWN:
            return HandleKeyDown(word, value);
        case platform::WM_GETDLGCODE:
            return HandleDialogCodeQuery(word, value);
        case platform::WM_KILLFOCUS:
            return HandleFocusLost(word, value);
    }
    return WindowObject::HandleMessage(message, word, value);
}

MessageResult EditControl::HandleChar(WordParam word, LongParam value) {
    // The query just before found a validator and a single line, and read
    // the text as it still is.
    const bool queried = TakeQueryFor(word);
    if (validator_ == nullptr || word == Backspace || (!queried && HasMoreThanOneLine())) {
        return DefaultProcessing(platform::WM_CHAR, word, value);
    }
    const ShortString oldText = queried ? query_->text : ReadText(CheckedLength());
    const bool wasAtEnd = ReadSelection().end == oldText.Length();

    // The control inserts the character first, so the check sees the real outcome, including a
    // replaced selection or a character the length limit kept out.
    const MessageResult result = DefaultProcessing(platform::WM_CHAR, word, value);

    ShortString text = ReadText(CheckedLength());
    Selection selection = ReadSelection();
    const bool isAtEnd = selection.end == text.Length();

    if ((validator_->options & ValidatorOption::CheckAtEnd) != 0 && !(wasAtEnd && isAtEnd)) {
        // Typing away from the end is left alone; once the caret stands at
        // the end the whole text is checked, but neither amended nor undone.
        if (isAtEnd && !validator_->CheckPartial(text, false)) {
            validator_->ShowError();
        }
        return result;
    }

    // CheckPartial may change text, for instance by filling in or changing case, so an accepted
    // text is written back as well.
    if (validator_->CheckPartial(text, false)) {
        WriteText(text);
        // A caret at or past the old end follows text that the validator lengthened.
        if (text.Length() > oldText.Length()) {
            // If "1" becomes "12" by typing and the validator makes it "12:", the caret at 2 is
            // past the old length 1 and moves to 3. A caret inside the old text stays put.
            if (selection.start >= oldText.Length()) {
                selection.start = static_cast<unsigned>(text.Length());
            }
            if (selection.end >= oldText.Length()) {
                selection.end = static_cast<unsigned>(text.Length());
            }
        }
    } else {
        WriteText(oldText);
    }
    // Replacing the whole text does not keep the caret, so the selection is set last.
    WriteSelection(selection);
    return result;
}

MessageResult EditControl::HandleKeyDown(WordParam word, LongParam value) {
    if (word == platform::VK_TAB) {
        // The query just before checked this very text with this validator,
        // and nothing has run since: its answer stands, and a refusal is
        // reported as Validator::Validate reports it.
        bool accepted = true;
        if (TakeQueryFor(word)) {
            accepted = query_->accepted;
            if (!accepted) {
                validator_->ShowError();
            }
        } else {
            accepted = CheckText(true);
        }
        // The Tab is swallowed here, so the control does not process it.
        if (!accepted) {
            return 0;
        }
    }
    if (validator_ == nullptr || (validator_->options & ValidatorOption::CheckAtEnd) == 0 ||
        HasMoreThanOneLine()) {
        return DefaultProcessing(platform::WM_KEYDOWN, word, value);
    }
    const bool wasAtEnd = ReadSelection().end == ReadText(ShortString::MaxLength).Length();

    const MessageResult result = DefaultProcessing(platform::WM_KEYDOWN, word, value);

    // Only a key that brings the caret to the end is checked. One pressed with the caret already
    // there would repeat the error. Changes CheckPartial makes go to a local copy and are dropped.
    if (!wasAtEnd) {
        ShortString text = ReadText(ShortString::MaxLength);
        if (ReadSelection().end == text.Length() && !validator_->CheckPartial(text, false)) {
            validator_->ShowError();
        }
    }
    return result;
}

MessageResult EditControl::HandleDialogCodeQuery(WordParam word, LongParam value) {
    MessageResult answer = DefaultProcessing(platform::WM_GETDLGCODE, word, value);
    // CheckText(false), keeping what it read for the key asked about (a
    // query without a message asks about none).
    if (validator_ == nullptr || HasMoreThanOneLine()) {
        return answer;
    }
    QueryReading& reading = query_.emplace(*this, word);
    reading.accepted = validator_->CheckComplete(reading.text);
    // Set after the reads and the check, since messages they send to the field would use the mark
    // up.
    queryPending_ = value != 0;
    if (!reading.accepted) {
        // Asks the dialog manager to hand Tab to the field instead of moving the focus, which lets
        // HandleKeyDown report the refusal.
        answer |= platform::DLGC_WANTTAB;
    }
    return answer;
}

bool EditControl::TakeQueryFor(WordParam key) {
    // The exchange runs first, so the mark is spent even when the key differs. A true result also
    // guarantees that query_ and validator_ can be dereferenced.
    return std::exchange(queryHolds_, false) && query_.has_value() && query_->key == key &&
           validator_ != nullptr;
}

MessageResult EditControl::HandleFocusLost(WordParam word, LongParam value) {
    const auto newFocus = reinterpret_cast<WindowHandle>(word);
    const int newFocusId = platform::GetDlgCtrlID(newFocus);
    // Moving to OK or Cancel skips the check, so a refused text does not get in the way of
    // pressing either button.
    const bool checkApplies = focusCheckArmed && BelongsToProgram(newFocus) &&
                              newFocusId != platform::IDOK && newFocusId != platform::IDCANCEL;
    if (checkApplies && !CheckText(false)) {
        DefaultProcessing(platform::WM_KILLFOCUS, word, value);
        // Disarmed before the error is shown, so that further focus changes do not post a second
        // one. The message is posted, not sent, to let the current focus change finish first; its
        // word parameter names the field.
        focusCheckArmed = false;
        platform::PostWindowMessage(Parent()->Handle(), DeferredFieldError,
                                    reinterpret_cast<WordParam>(Handle()), 0);
        return 0;
    }
    return DefaultProcessing(platform::WM_KILLFOCUS, word, value);
}

ShortString EditControl::ReadText(std::size_t maxLength) const {
    // The read writes the text and its NUL; the rest of the buffer is not
    // looked at, so it is not cleared first.
    std::array<char, ShortString::MaxLength + 1> buffer;
    // Gives an empty text if the read writes nothing.
    buffer[0] = '\0';
    const std::size_t length = std::min(maxLength, ShortString::MaxLength);
    platform::ReadWindowText(Handle(), buffer.data(), static_cast<int>(length + 1));
    return ShortString::FromCString(buffer.data(), length);
}

std::size_t EditControl::CheckedLength() const {
    // Without this test, 0 - 1u would wrap and the minimum would be MaxLength - 1. A size of 20
    // gives 19.
    if (textBufferSize == 0) {
        return 0;
    }
    return std::min<std::size_t>(textBufferSize - 1u, ShortString::MaxLength - 1);
}

void EditControl::WriteText(const ShortString& text) {
    // CopyTo writes the characters and their NUL, all that is read of it.
    std::array<char, ShortString::MaxLength + 1> buffer;
    text.CopyTo(buffer.data(), buffer.size());
    platform::WriteWindowText(Handle(), buffer.data());
}

EditControl::Selection EditControl::ReadSelection() const {
    const MessageResult selection = platform::SendWindowMessage(Handle(), platform::EM_GETSEL);
    return {platform::SelectionStart(selection), platform::SelectionEnd(selection)};
}

void EditControl::WriteSelection(Selection selection) {
    // Both ends travel packed in the long parameter, the counterpart of the packed result that
    // ReadSelection takes apart.
    platform::SendWindowMessage(Handle(), platform::EM_SETSEL, 0,
                                platform::MakeSelection(selection.start, selection.end));
}

bool EditControl::HasMoreThanOneLine() const {
    return platform::SendWindowMessage(Handle(), platform::EM_GETLINECOUNT) > 1;
}
