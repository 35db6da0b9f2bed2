/*
 * Runs tables of inputs through the filter and range validators, the character set the filter uses
 * and the conversions between integers and text, and compares the answers with each row's
 * expectations. The loops put the row into SCOPED_TRACE, so a failed check reports the input
 * behind it. Partial checks are given a ShortString variable that is then compared with the row's
 * text, to show that checking did not edit it. The message test reads a process-wide list of
 * recorded boxes, which has to be emptied before each row.
 */
#include "range_validator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "filter_validator.h"
#include "int32_text.h"
#include "recording_message_box.h"

namespace {

// The empty text passes because it holds no character outside the set. The codes of "/" and ":"
// are 47 and 58, one below "0" (48) and one above "9" (57), so a range bound that is off by one at
// either end fails a row.
TEST(FilterValidatorTest, AdmitsOnlyTheCharactersOfItsSet) {
    FilterValidator validator(CharSet{'.', {'0', '9'}});
    const struct {
        std::string text;
        bool passes;
    } rows[] = {
        {"", true},      {"3.14", true}, {"...", true},
        {"3,14", false}, {"a", false},   {std::string(255, '9'), true},
        {"/", false},    {":", false},  // the neighbours of the digit range
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ShortString text(row.text);
        EXPECT_EQ(validator.CheckPartial(text, false), row.passes);
        EXPECT_EQ(text.View(), row.text);
        EXPECT_EQ(validator.CheckComplete(text), row.passes);
    }
    // One validator serves all rows, so this also shows that refusing a text leaves no mark in its
    // status or options.
    EXPECT_EQ(validator.status, ValidatorStatus::Ready);
    EXPECT_EQ(validator.options, 0u);
}

TEST(CharSetTest, HoldsRangesAndSingleCharacters) {
    // Where char is signed, '\xff' has the value -1, so its row fails if the set uses that value
    // as an index without converting it. Taking 'b' out of the range must leave 'a' and 'c' in
    // place.
    CharSet set{'+', {'a', 'c'}, '\xff'};
    set.Remove('b');
    const struct {
        char c;
        bool member;
    } rows[] = {{'+', true},  {'a', true},    {'b', false}, {'c', true},
                {'d', false}, {'\xff', true}, {'\0', false}};
    for (const auto& row : rows) {
        // The cast prints the code instead of the character, since '\0' and '\xff' are not
        // printable.
        SCOPED_TRACE(static_cast<int>(row.c));
        EXPECT_EQ(set.Contains(row.c), row.member);
    }
}

// The partial column depends on which characters occur, the complete column also on the number
// they form. With bounds 1 to 50, "51" passes while typing because both characters are digits, and
// fails when finished. With bounds -10 to 10, "5-" passes while typing because '-' is admitted,
// and fails when finished because the sign follows the digit.
TEST(RangeValidatorTest, ChecksCharactersWhileTypingAndBoundsWhenFinished) {
    const struct {
        std::int32_t lower;
        std::int32_t upper;
        const char* text;
        bool partial;
        bool complete;
    } rows[] = {
        {1, 50, "", true, false},
        {1, 50, "1", true, true},
        {1, 50, "50", true, true},
        {1, 50, "0", true, false},
        {1, 50, "51", true, false},
        {1, 50, "+7", true, true},
        {1, 50, "007", true, true},
        {1, 50, "+0050", true, true},
        {1, 50, "-3", false, false},  // '-' is not admitted
        {1, 50, "1.5", false, false},
        {-10, 10, "-10", true, true},
        {-10, 10, "-11", true, false},
        {-10, 10, "5-", true, false},
        {-10, 10, "1+2", true, false},
        {-10, 10, "+-1", true, false},
        {-10, 10, "--1", true, false},
        {-10, 10, "+", true, false},
        {-10, 10, "-", true, false},
        {0, 100, "-0", false, false},  // a lower bound of 0 admits no '-'
        {10, 1, "5", true, false},     // crossed bounds let nothing pass
        {INT32_MIN, INT32_MAX, "2147483647", true, true},
        {INT32_MIN, INT32_MAX, "-2147483648", true, true},
        {INT32_MIN, INT32_MAX, "2147483648", true, false},
        {INT32_MIN, INT32_MAX, "-2147483649", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.lower) + ".." + std::to_string(row.upper) + " '" +
                     row.text + "'");
        // Built anew for each row because the bounds go in through the constructor and the lower
        // one decides whether '-' is admitted.
        RangeValidator validator(row.lower, row.upper);
        ShortString text(row.text);
        EXPECT_EQ(validator.CheckPartial(text, false), row.partial);
        EXPECT_EQ(text.View(), row.text);
        EXPECT_EQ(validator.CheckComplete(text), row.complete);
    }
}

// Decimal digits must fit the signed range, while hexadecimal digits fill 32 bits read as two's
// complement: $FFFFFFFF is -1 and $80000000 is INT32_MIN. Negating that last pattern gives the
// same 32 bits, hence -$80000000 is INT32_MIN too. Leading zeros do not count as overflow, but
// $100000000 needs a 33rd bit and is refused.
TEST(RangeValidatorTest, ParsesSignedDecimalAndHexadecimalIntegers) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } rows[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+42", 42},
        {"-42", -42},
        {"000000000000000000042", 42},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"-$", std::nullopt},
        {"42 ", std::nullopt},
        {"4 2", std::nullopt},
        {"+-1", std::nullopt},
        {"12a", std::nullopt},
        {"\t1", std::nullopt},  // only code 32 counts as a blank
        {"$ff", 255},
        {"$FF", 255},
        {"$7FFFFFFF", INT32_MAX},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"-$1", -1},
        {"-$80000000", INT32_MIN},
        {"$000000000FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"$fg", std::nullopt},
        {"$-1", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Comparing optionals keeps a refused text apart from a parsed 0.
        EXPECT_EQ(ParseInt32(ShortString(row.text)), row.value);
    }
}

// INT32_MIN is in the table because its magnitude, 2147483648, does not fit an int32_t, so a
// conversion that negates first would overflow.
TEST(RangeValidatorTest, WritesIntegersAsDecimalText) {
    const struct {
        std::int32_t value;
        const char* text;
    } rows[] = {
        {0, "0"}, {-5, "-5"}, {50, "50"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Int32ToText(row.value).View(), row.text);
    }
}

// Without the option the call answers 0 and leaves text and buffer alone. With it the answer is 4,
// the size of the integer, even for an unnamed direction, which moves nothing. The starting 99
// tells an untouched buffer from a written one: "12a" does not parse and stores 0.
TEST(RangeValidatorTest, TransfersAsAnIntegerOnlyWhenAskedTo) {
    const struct {
        bool ownTransfer;
        TransferDirection direction;
        const char* text;
        std::int32_t buffer;
        std::uint16_t size;
        const char* textAfter;
        std::int32_t bufferAfter;
    } rows[] = {
        {false, TransferDirection::QuerySize, "7", 99, 0, "7", 99},
        {false, TransferDirection::BufferToText, "7", 99, 0, "7", 99},
        {false, TransferDirection::TextToBuffer, "7", 99, 0, "7", 99},
        {true, TransferDirection::QuerySize, "7", 99, 4, "7", 99},
        {true, TransferDirection::BufferToText, "7", -5, 4, "-5", -5},
        {true, TransferDirection::BufferToText, "7", 0, 4, "0", 0},
        {true, TransferDirection::TextToBuffer, "12a", 99, 4, "12a", 0},
        {true, TransferDirection::TextToBuffer, " 42", 99, 4, " 42", 42},
        {true, TransferDirection::TextToBuffer, "42 ", 99, 4, "42 ", 0},
        {true, TransferDirection::TextToBuffer, "500", 99, 4, "500", 500},  // bounds not applied
        {true, static_cast<TransferDirection>(7), "7", 99, 4, "7", 99},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " direction " +
                     std::to_string(static_cast<int>(row.direction)));
        RangeValidator validator(1, 50);
        if (row.ownTransfer) {
            validator.options |= ValidatorOption::OwnTransfer;
        }
        ShortString text(row.text);
        std::int32_t buffer = row.buffer;
        EXPECT_EQ(validator.TransferValue(text, &buffer, row.direction), row.size);
        EXPECT_EQ(text.View(), row.textAfter);
        EXPECT_EQ(buffer, row.bufferAfter);
    }
}

TEST(RangeValidatorTest, ShowsItsMessages) {
    FilterValidator filter(CharSet{{'0', '9'}});
    RangeValidator small(-5, 5);
    RangeValidator sample(1, 50);
    RangeValidator widest(INT32_MIN, INT32_MIN);
    const struct {
        Validator* validator;
        const char* refused;
        const char* message;
    } rows[] = {
        {&filter, "x", "Invalid character in input"},
        {&small, "9", "Value is not in the range -5 to 5."},
        // A text refused at a character still shows the range message.
        {&sample, "x", "Value is not in the range 1 to 50."},
        {&widest, "", "Value is not in the range -2147483648 to -2147483648."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // The recorder's list lives as long as the process, so boxes from an earlier row would
        // spoil the count below.
        RecordedMessageBoxes().clear();
        EXPECT_FALSE(row.validator->Validate(ShortString(row.refused)));
        // ASSERT ends the test when the count is wrong, since the next check indexes the first box
        // and an empty list has none.
        ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
        // The parentheses around the expected box keep the commas of its braced list from
        // splitting the macro's arguments.
        EXPECT_EQ(RecordedMessageBoxes()[0],
                  (RecordedMessageBox{nullptr, row.message, "Validator", 0x0030}));
    }
}

}  // namespace
