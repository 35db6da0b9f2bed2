/*
 * Runs two validators on their own, with no dialog or field around them. A test hands a validator
 * a ShortString and looks at the answer, at the text afterwards and at the public options and
 * status. The partial check takes the text by reference and may rewrite it, which is how a case
 * change reaches the caller, so the tests read the text back after the call. The complete check
 * and the transfer are then asked about that same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "case_validator.h"
#include "recording_message_box.h"
#include "required_validator.h"

namespace {

TEST(RequiredValidatorTest, RefusesOnlyTheEmptyFinishedText) {
    RequiredValidator validator;
    EXPECT_EQ(validator.status, ValidatorStatus::Ready);
    EXPECT_EQ(validator.options, 0u);
    // A single blank counts as input: the text is refused for being empty, not for looking empty.
    const struct {
        const char* text;
        bool complete;
    } rows[] = {{"", false}, {" ", true}, {"x", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ShortString text(row.text);
        // The partial check accepts even the empty text and leaves it alone; only the complete
        // check tells the rows apart.
        EXPECT_TRUE(validator.CheckPartial(text, false));
        EXPECT_EQ(text.View(), row.text);
        EXPECT_EQ(validator.CheckComplete(text), row.complete);
    }
}

TEST(RequiredValidatorTest, ValidateShowsItsMessageOnce) {
    RequiredValidator validator;
    // Boxes recorded earlier would upset the count of one below.
    RecordedMessageBoxes().clear();
    // The accepted text goes first and must add no box, so the one record can only come from the
    // empty text.
    EXPECT_TRUE(validator.Validate(ShortString(" ")));
    EXPECT_FALSE(validator.Validate(ShortString("")));
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0],
              (RecordedMessageBox{nullptr, "Input has not be specified for a required field.",
                                  "Validator", 0x0030}));
}

TEST(CaseValidatorTest, KeepsItsModeInTheOptions) {
    // The value 200, cast in rather than named, must set no option bit, just as Mixed sets none.
    const struct {
        CaseMode mode;
        std::uint16_t options;
    } rows[] = {{CaseMode::Upper, CaseOption::Upper},
                {CaseMode::Lower, CaseOption::Lower},
                {CaseMode::Mixed, 0},
                {static_cast<CaseMode>(200), 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        CaseValidator validator(row.mode);
        EXPECT_EQ(validator.options, row.options);
        EXPECT_EQ(validator.status, ValidatorStatus::Ready);
    }
}

// The text is the whole field after a keystroke; only its last character
// is converted.
TEST(CaseValidatorTest, ConvertsTheLastCharacter) {
    // The characters { ` [ @ are the direct neighbours of a-z and A-Z, so a range check that is
    // off by one shows up here: ` less 0x20 would turn into @. The bytes 0xE9 and 0xC9 lie outside
    // ASCII and stay as they are.
    const struct {
        CaseMode mode;
        const char* text;
        const char* after;
    } rows[] = {
        {CaseMode::Upper, "a", "A"},       {CaseMode::Upper, "ABc", "ABC"},
        {CaseMode::Upper, "AxBC", "AxBC"},  // typed between A and B: x keeps its case
        {CaseMode::Upper, "z{", "z{"},     {CaseMode::Upper, "`", "`"},
        {CaseMode::Lower, "A", "a"},       {CaseMode::Lower, "aB", "ab"},
        {CaseMode::Lower, "ab1", "ab1"},   {CaseMode::Lower, "ab.", "ab."},
        {CaseMode::Lower, "Z[", "Z["},     {CaseMode::Lower, "@", "@"},
        {CaseMode::Mixed, "aB", "aB"},     {CaseMode::Mixed, "Ab", "Ab"},
        {CaseMode::Upper, "\xe9", "\xe9"}, {CaseMode::Lower, "\xc9", "\xc9"},
        {CaseMode::Upper, "", ""},         {CaseMode::Lower, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " mode " + std::to_string(static_cast<int>(row.mode)));
        CaseValidator validator(row.mode);
        ShortString text(row.text);
        EXPECT_TRUE(validator.CheckPartial(text, true));
        EXPECT_EQ(text.View(), row.after);
        EXPECT_TRUE(validator.CheckComplete(text));
        // The 7 is a marker: a transfer that answers 0 must also leave the buffer untouched.
        std::int32_t buffer = 7;
        EXPECT_EQ(validator.TransferValue(text, &buffer, TransferDirection::TextToBuffer), 0u);
        EXPECT_EQ(buffer, 7);
    }
}

TEST(CaseValidatorTest, UpperDecidesWhenBothBitsAreSet) {
    CaseValidator validator(CaseMode::Lower);
    // The bit is added after construction, so the check has to follow the current options and not
    // the mode once passed in. If Lower won, "ab" would stay "ab".
    validator.options |= CaseOption::Upper;
    ShortString text("ab");
    EXPECT_TRUE(validator.CheckPartial(text, false));
    EXPECT_EQ(text.View(), "aB");
}

// Typing at the end of the field, one character at a time, as the field
// hands each new text to the partial check.
TEST(CaseValidatorTest, TypingAtTheEndShowsTheConvertedText) {
    const struct {
        CaseMode mode;
        const char* typed;
        const char* shown;
    } rows[] = {
        {CaseMode::Upper, "abc", "ABC"},
        {CaseMode::Lower, "AB", "ab"},
        {CaseMode::Lower, "A1.", "a1."},
        {CaseMode::Mixed, "aBc", "aBc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.typed) + " mode " +
                     std::to_string(static_cast<int>(row.mode)));
        CaseValidator validator(row.mode);
        ShortString text;
        // The converted text is kept for the next round, so "abc" passes through "A", "AB" and
        // "ABC", with one new character converted each time.
        for (const char* typed = row.typed; *typed != '\0'; ++typed) {
            ASSERT_TRUE(text.Append(*typed));
            EXPECT_TRUE(validator.CheckPartial(text, false));
        }
        EXPECT_EQ(text.View(), row.shown);
    }
}

}  // namespace
