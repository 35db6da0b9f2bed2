/*
 * Checks the length-prefixed string and the base validator that the validators build on. The
 * string tests cover indexing, cutting at the capacity and conversion from and to C text. The
 * validator tests run one subclass that overrides nothing and one that refuses finished text, then
 * look at the recorded message boxes to see what a user would have been shown. That record is a
 * single list shared by the whole process, so a test clears it before the calls it judges.
 */
#include "validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "recording_message_box.h"

namespace {

TEST(ShortStringTest, KeepsLengthInLeadingByteAndIndexesFromOne) {
    ShortString text("abc");
    EXPECT_EQ(text.Length(), 3u);
    EXPECT_EQ(text[1], 'a');
    EXPECT_EQ(text[3], 'c');
    EXPECT_EQ(text.View(), "abc");
}

TEST(ShortStringTest, CutsTextAt255Characters) {
    const std::string longText(300, 'x');
    // The length has to fit in one byte: 300 kept uncut in eight bits would wrap to 44.
    EXPECT_EQ(ShortString(longText).Length(), 255u);
    EXPECT_EQ(ShortString::FromCString(longText.c_str()).Length(), 255u);
    EXPECT_EQ(ShortString::FromCString(longText.c_str(), 19).Length(), 19u);

    ShortString full(longText);
    // A refused append must leave the string as it was, so the length is checked again afterwards.
    EXPECT_FALSE(full.Append('y'));
    EXPECT_EQ(full.Length(), 255u);
}

TEST(ShortStringTest, ReadsCTextUpToItsNulOrTheLimitAndNoFurther) {
    // Each text sits in storage of its own size, so that a read past its
    // NUL, or past the limit where the NUL lies beyond it, leaves the
    // storage (the sanitizer build reports that). The lengths cover every
    // place of the NUL and the limit within and after a step of four.
    const std::string letters = "abcdefghijklm";
    for (std::size_t length = 0; length < letters.size(); ++length) {
        for (std::size_t limit = 0; limit <= letters.size(); ++limit) {
            SCOPED_TRACE("length " + std::to_string(length) + ", limit " + std::to_string(limit));
            const std::string text = letters.substr(0, length);
            const std::string expected = text.substr(0, std::min(length, limit));
            const std::unique_ptr<char[]> terminated(new char[length + 1]);
            std::copy_n(text.c_str(), length + 1, terminated.get());
            EXPECT_EQ(ShortString::FromCString(terminated.get(), limit).View(), expected);
            if (limit <= length) {
                // With length 5 and limit 3 this storage holds just "abc" and no NUL, so the limit
                // alone has to stop the read. At limit 0 it holds nothing, and reading even the
                // first character is too far.
                const std::unique_ptr<char[]> unterminated(new char[limit]);
                std::copy_n(text.data(), limit, unterminated.get());
                EXPECT_EQ(ShortString::FromCString(unterminated.get(), limit).View(), expected);
            }
        }
    }
}

TEST(ShortStringTest, ConvertsToNulTerminatedText) {
    char buffer[4] = {'?', '?', '?', '?'};
    // The size counts the NUL: four bytes leave room for three characters, giving "hel".
    ShortString("hello").CopyTo(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "hel");
    ShortString().CopyTo(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
}

// A validator that replaces nothing.
class PlainValidator : public Validator {};

class RefusingValidator : public Validator {
public:
    bool CheckComplete(const ShortString&) override { return false; }
    void ShowError() override { ShowValidatorMessage("refused"); }
};

TEST(ValidatorTest, BaseAcceptsEverythingAndTransfersNothing) {
    PlainValidator validator;
    EXPECT_EQ(validator.status, ValidatorStatus::Ready);
    EXPECT_EQ(validator.options, 0u);

    ShortString text("any text");
    // Known contents in both text and buffer make a stray write show up in either transfer
    // direction.
    char buffer[8] = "buffer";
    EXPECT_TRUE(validator.CheckPartial(text, false));
    EXPECT_TRUE(validator.CheckComplete(text));
    for (auto direction : {TransferDirection::QuerySize, TransferDirection::BufferToText,
                           TransferDirection::TextToBuffer}) {
        EXPECT_EQ(validator.TransferValue(text, buffer, direction), 0u);
    }
    EXPECT_EQ(text.View(), "any text");
    EXPECT_STREQ(buffer, "buffer");

    RecordedMessageBoxes().clear();
    EXPECT_TRUE(validator.Validate(text));
    validator.ShowError();
    EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST(ValidatorTest, ValidateShowsTheErrorOnceOnRefusal) {
    RefusingValidator validator;
    RecordedMessageBoxes().clear();
    EXPECT_FALSE(validator.Validate(ShortString("x")));
    // An assertion rather than an expectation, because indexing an empty list below would be
    // undefined.
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(RecordedMessageBoxes()[0],
              (RecordedMessageBox{nullptr, "refused", "Validator", 0x0030}));
}

}  // namespace
