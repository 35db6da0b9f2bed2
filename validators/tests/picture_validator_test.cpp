#include "picture_validator.h"

#include <gtest/gtest.h>

#include <string>

#include "picture/picture_matcher.h"
#include "recording_message_box.h"

namespace {

constexpr const char* Sample = "##:## {a,p}m";

struct MatchRow {
    const char* picture;
    bool fill;
    std::string text;
    PictureResult result;
    std::string textAfter;
    bool complete;  // Validator::CheckComplete of the text handed in
};

std::ostream& operator<<(std::ostream& out, const MatchRow& row) {
    return out << "picture '" << row.picture << "' fill " << row.fill << " text '" << row.text
               << "'";
}

// Builds a picture of nested repetitions whose alternatives re-read the same
// digits at every level: the plain steps would take time that grows with the
// text's length to the power of the depth.
std::string ReReadingPicture(int depth) {
    std::string picture = "#";
    for (int level = 0; level < depth; ++level) {
        picture = "*{" + picture + "a,#}";
    }
    return picture;
}

const std::string Digits255(255, '7');

// Each row: MatchPicture on the text (with the row's fill) gives the result
// and the text afterwards; Validator::CheckPartial does the same and answers
// false exactly for a mismatch; Validator::CheckComplete answers as listed.
TEST(PictureValidatorTest, MatchesTextsAgainstPictures) {
    const MatchRow rows[] = {
        // Typing into the time field.
        {Sample, true, "1", PictureResult::Incomplete, "1", false},
        {Sample, true, "12", PictureResult::Incomplete, "12:", false},
        {Sample, true, "12:3", PictureResult::Incomplete, "12:3", false},
        {Sample, true, "12:30", PictureResult::Incomplete, "12:30 ", false},
        {Sample, true, "12:30 p", PictureResult::Complete, "12:30 pm", false},
        {Sample, true, "12:30 P", PictureResult::Complete, "12:30 pm", false},
        // The second space stands for the first alternative's literal.
        {Sample, true, "12:30  ", PictureResult::Complete, "12:30 am", false},
        {Sample, true, "12 ", PictureResult::Incomplete, "12:", false},
        {Sample, true, "12:30 x", PictureResult::Mismatch, "12:30 x", false},
        {Sample, true, "1:", PictureResult::Mismatch, "1:", false},
        {Sample, true, "123", PictureResult::Mismatch, "123", false},
        {Sample, true, "12:30 amx", PictureResult::Mismatch, "12:30 amx", false},
        {Sample, false, "12", PictureResult::Incomplete, "12", false},
        {Sample, false, "123", PictureResult::Mismatch, "123", false},
        {Sample, false, "12:30 pm", PictureResult::Complete, "12:30 pm", true},
        {Sample, false, "", PictureResult::Empty, "", true},
        {Sample, false, "12:30", PictureResult::Incomplete, "12:30", false},
        // The complete check works on its own copy: the space stands for 'm'.
        {Sample, true, "12:30 a ", PictureResult::Complete, "12:30 am", true},
        // Counted and open repetitions.
        {"*3#", false, "123", PictureResult::Complete, "123", true},
        {"*3#", false, "12", PictureResult::Incomplete, "12", false},
        {"*3#", false, "1234", PictureResult::Mismatch, "1234", false},
        {"*#", false, "1", PictureResult::Complete, "1", true},
        {"*#", false, "1234567890", PictureResult::Complete, "1234567890", true},
        {"*#", false, "12a", PictureResult::Mismatch, "12a", false},
        {"*0#", false, "123", PictureResult::Complete, "123", true},
        {"#*#", false, "1", PictureResult::Complete, "1", true},
        {"#*0#", false, "1", PictureResult::Incomplete, "1", false},
        {"*#:", true, "12", PictureResult::Incomplete, "12", false},
        // Optional groups.
        {"[#]#", false, "1", PictureResult::Incomplete, "1", false},
        {"[#]#", false, "12", PictureResult::Complete, "12", true},
        {"#[#]", false, "1", PictureResult::Complete, "1", true},
        {"#[#]", false, "12", PictureResult::Complete, "12", true},
        {"#[#]", false, "123", PictureResult::Mismatch, "123", false},
        {"#[#]:", true, "1", PictureResult::Incomplete, "1", false},
        {"#[#]:", true, "12", PictureResult::Complete, "12:", false},
        // Alternatives: the first complete one wins, nothing backtracks.
        {"{a,ab}", false, "ab", PictureResult::Mismatch, "ab", false},
        {"{ab,a}", false, "a", PictureResult::Complete, "a", true},
        {"{ab,a}", false, "ab", PictureResult::Complete, "ab", true},
        {"{,a}b", false, "b", PictureResult::Complete, "b", true},
        {"{,a}b", false, "ab", PictureResult::Mismatch, "ab", false},
        {"{##,#}", false, "1", PictureResult::Complete, "1", true},
        {"###[,##]", false, "123", PictureResult::Complete, "123", true},
        {"###[,##]", false, "12345", PictureResult::Mismatch, "12345", false},
        {"###[,##]", false, "123,", PictureResult::Mismatch, "123,", false},
        // Stored characters.
        {"&&&", false, "abc", PictureResult::Complete, "ABC", true},
        {"!@", false, "a1", PictureResult::Complete, "A1", true},
        {";#", false, "#", PictureResult::Complete, "#", true},
        {";#", false, " ", PictureResult::Complete, "#", true},
        {";#", false, "5", PictureResult::Mismatch, "5", false},
        {"a;,b", false, "A,B", PictureResult::Complete, "a,b", true},
        // Long texts: filling a full text appends nothing.
        {"*#", false, Digits255, PictureResult::Complete, Digits255, true},
        {"*255#:", true, Digits255, PictureResult::Incomplete, Digits255, false},
        // Malformed pictures that pass the syntax check.
        {"a;;", false, "a", PictureResult::BadPicture, "a", false},
        {"}{#", false, "}1", PictureResult::Complete, "}1", true},  // unclosed group
        {"}{#", false, "1", PictureResult::Mismatch, "1", false},
        {"]#[", false, "]1", PictureResult::Complete, "]1", true},
        // Repetitions whose element can match without consuming text end.
        {"*[#]x", false, "x", PictureResult::Complete, "x", true},
        {"*[#]x", false, "12x", PictureResult::Complete, "12x", true},
        {"*[#]", false, "a", PictureResult::Mismatch, "a", false},
        {"**#", false, "123", PictureResult::Complete, "123", true},
        {"*{}x", false, "x", PictureResult::Complete, "x", true},
        {"*200[#]x", false, "x", PictureResult::Complete, "x", true},
        // A pass that only changes the case of letters ends the repetition
        // as well: no test looks at the case, so the next pass would be the
        // same.
        {"*{a1,A2,,}ax", false, "ax", PictureResult::Complete, "ax", true},
        {"*3{a1,A2,,}ax", false, "ax", PictureResult::Complete, "ax", true},
        // A pass that turns a space into a literal goes on: the next pass
        // sees the literal.
        {"*{#,;5z,,}q", false, " q", PictureResult::Complete, "5q", true},
        {"{*}", false, "x", PictureResult::Mismatch, "x", false},
        // A count above 255 is taken as written.
        {"*300#", false, Digits255, PictureResult::Incomplete, Digits255, false},
        {"*256#", false, Digits255, PictureResult::Incomplete, Digits255, false},
    };
    for (const MatchRow& row : rows) {
        SCOPED_TRACE(row);
        PictureValidator validator(ShortString(row.picture), row.fill);

        ShortString matched(row.text);
        EXPECT_EQ(validator.MatchPicture(matched, row.fill), row.result);
        EXPECT_EQ(matched.View(), row.textAfter);

        ShortString typed(row.text);
        EXPECT_EQ(validator.CheckPartial(typed, false), row.result != PictureResult::Mismatch);
        EXPECT_EQ(typed.View(), row.textAfter);

        const ShortString finished(row.text);
        EXPECT_EQ(validator.CheckComplete(finished), row.complete);
        EXPECT_EQ(finished.View(), row.text);
    }
}

TEST(PictureValidatorTest, ChecksPictureSyntax) {
    const struct {
        std::string picture;
        bool passes;
    } rows[] = {
        {"", false},    {"a;;", false},  // ends in ";" although that ";" is escaped
        {"#;", false},  {"*", false},    {"#*", false},
        {";*", true},   {"]#[", true},  // only the totals count
        {"{a", false},  {"[a]]", false}, {"a;]", true},
        {"{;}}", true}, {Sample, true},  {std::string(255, '#'), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        EXPECT_EQ(PictureValidator::CheckPictureSyntax(ShortString(row.picture)), row.passes);
        PictureValidator validator(ShortString(row.picture), false);
        EXPECT_EQ(validator.status,
                  row.passes ? ValidatorStatus::Ready : ValidatorStatus::SetupError);
    }
}

TEST(PictureValidatorTest, KeepsOptionsAndItsOwnCopyOfThePicture) {
    ShortString picture(Sample);
    PictureValidator filling(picture, true);
    picture = ShortString("#");
    EXPECT_EQ(filling.options, 0x0005u);
    ASSERT_NE(filling.Picture(), nullptr);
    EXPECT_EQ(filling.Picture()->View(), Sample);

    PictureValidator plain(picture, false);
    EXPECT_EQ(plain.options, 0x0004u);

    // A true suppress-fill flag forbids filling.
    ShortString typed("12");
    EXPECT_TRUE(filling.CheckPartial(typed, true));
    EXPECT_EQ(typed.View(), "12");
}

// Without a picture both checks accept everything; with a faulty one typing
// is accepted and every finished text, the empty one included, refused.
TEST(PictureValidatorTest, AnswersForAbsentAndFaultyPictures) {
    const struct {
        const char* picture;
        bool complete;
    } rows[] = {
        {"", true},
        {"a;;", false},
        {"*", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        PictureValidator validator(ShortString(row.picture), true);
        EXPECT_EQ(validator.status, ValidatorStatus::SetupError);
        for (const char* text : {"", "abc", "12:30"}) {
            ShortString typed(text);
            EXPECT_TRUE(validator.CheckPartial(typed, false));
            EXPECT_EQ(typed.View(), text);
            EXPECT_EQ(validator.CheckComplete(ShortString(text)), row.complete);
        }
    }
}

TEST(PictureValidatorTest, ShowsThePictureInItsMessage) {
    const struct {
        const char* picture;
        const char* message;
    } rows[] = {
        {Sample, "Input does not conform to picture:\n    ##:## {a,p}m"},
        {"a;;", "Input does not conform to picture:\n    a;;"},
        {"", "Input does not conform to picture:\n    "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        PictureValidator validator(ShortString(row.picture), true);
        RecordedMessageBoxes().clear();
        validator.ShowError();
        ASSERT_FALSE(RecordedMessageBoxes().empty());
        EXPECT_EQ(RecordedMessageBoxes().back(),
                  (RecordedMessageBox{nullptr, row.message, "Validator", 0x0030}));
    }
}

// Typing into an empty field, one character at a time, as the field does it.
TEST(PictureValidatorTest, FillsLiteralsWhileTyping) {
    PictureValidator validator(ShortString(Sample), true);
    const struct {
        char typed;
        const char* shown;
    } steps[] = {{'1', "1"}, {'2', "12:"}, {'3', "12:3"}, {'0', "12:30 "}, {'p', "12:30 pm"}};
    ShortString text;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(text.Append(step.typed));
        EXPECT_TRUE(validator.CheckPartial(text, false));
        EXPECT_EQ(text.View(), step.shown);
    }
}

// Regression cases for pictures whose plain matching would not end in
// reasonable time; they must answer, and within the step budget.
TEST(PictureValidatorTest, GivesUpOnPicturesThatWouldTakeTooLong) {
    const struct {
        std::string picture;
        std::string text;
        PictureResult result;
    } rows[] = {
        {ReReadingPicture(2), "123", PictureResult::Incomplete},
        {ReReadingPicture(2), "123b", PictureResult::Mismatch},
        {ReReadingPicture(6), std::string(254, '7') + "b", PictureResult::Mismatch},
        {std::string(127, '{') + std::string(127, '}'), "x", PictureResult::Mismatch},
        {std::string(250, '*') + "[#]", Digits255, PictureResult::Complete},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        PictureValidator validator(ShortString(row.picture), true);
        ShortString text(row.text);
        EXPECT_EQ(validator.MatchPicture(text, true), row.result);
    }
}

// A picture group of the given alternatives, repeated without a count.
std::string RepeatedChoice(const std::string& alternative, std::size_t copies) {
    std::string picture = "*{";
    for (std::size_t k = 0; k < copies; ++k) {
        picture += alternative + ",";
    }
    return picture + "#}";
}

// Pictures without repetitions nested in repetitions, at their costliest
// (long pictures, one pass of every alternative per character of a long
// text), stay well below the step budget and get their true answers; the
// sample picture and the short ones take a few dozen steps.
TEST(PictureMatcherTest, OrdinaryPicturesStayWellBelowTheStepBudget) {
    const std::string digits(255, '7');
    const struct {
        std::string picture;
        std::string text;
        PictureResult result;
    } rows[] = {
        {Sample, "12:30 pm", PictureResult::Complete},
        {Sample, "12:30 " + std::string(249, 'a'), PictureResult::Mismatch},
        {std::string(254, '#'), digits, PictureResult::Mismatch},
        {"*#", digits, PictureResult::Complete},
        {"*[#]", digits, PictureResult::Complete},
        {"{##,#}", "1", PictureResult::Complete},
        {"###[,##]", "12345", PictureResult::Mismatch},
        {std::string(127, '{') + std::string(127, '}'), "x", PictureResult::Mismatch},
        {RepeatedChoice("A", 125), digits, PictureResult::Complete},
        {RepeatedChoice("#a", 83), digits, PictureResult::Complete},
        {RepeatedChoice("[#]a", 50), digits, PictureResult::Complete},
        {RepeatedChoice("[[[[[#]]]]]a", 19), digits, PictureResult::Complete},
        {RepeatedChoice(std::string(247, '#') + "a", 1), std::string(254, '7') + "b",
         PictureResult::Mismatch},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        PictureValidator validator(ShortString(row.picture), false);
        ShortString matched(row.text);
        EXPECT_EQ(validator.MatchPicture(matched, false), row.result);

        const PictureAnalysis picture{ShortString(row.picture)};
        const PictureStepCharges charges(picture);
        ShortString text(row.text);
        PictureMatcher matcher(picture, charges, text);
        static_cast<void>(matcher.MatchAlternatives(matcher.PictureEnd()));
        EXPECT_LT(matcher.StepsSpent(), PictureMatcher::StepBudget / 2);
    }
}

// The budget bounds the time only if every picture character that the
// matcher reads costs a step: a long count read or skipped on every pass
// must not come for free.
TEST(PictureMatcherTest, SpendsAStepOnEveryCountDigit) {
    const std::string zeros(200, '0');
    const struct {
        std::string picture;
        std::size_t minimumSteps;
    } rows[] = {
        {"*" + zeros + "1#", 200},          // read once
        {"{*" + zeros + "1a,#}", 2 * 200},  // read, then skipped on the way to ",#"
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        const PictureAnalysis picture{ShortString(row.picture)};
        const PictureStepCharges charges(picture);
        ShortString text("5");
        PictureMatcher matcher(picture, charges, text);
        EXPECT_EQ(matcher.MatchAlternatives(matcher.PictureEnd()), PictureResult::Complete);
        EXPECT_GE(matcher.StepsSpent(), row.minimumSteps);
    }
}

// The checks go straight to the engine only for PictureValidator itself: a
// class that replaces MatchPicture is asked by both checks, with the fill
// the options and the suppress flag give.
class ThreeCharactersOnly : public PictureValidator {
public:
    ThreeCharactersOnly() : PictureValidator(ShortString(Sample), true) {}
    PictureResult MatchPicture(ShortString& text, bool fill) override {
        ++calls;
        filled = fill;
        return text.Length() == 3 ? PictureResult::Complete : PictureResult::Mismatch;
    }
    int calls = 0;
    bool filled = false;
};

TEST(PictureValidatorTest, ChecksAskAReplacedMatchPicture) {
    ThreeCharactersOnly validator;
    ShortString typed("abc");
    EXPECT_TRUE(validator.CheckPartial(typed, false));
    EXPECT_TRUE(validator.filled);
    ShortString suppressed("ab");
    EXPECT_FALSE(validator.CheckPartial(suppressed, true));
    EXPECT_FALSE(validator.filled);
    EXPECT_TRUE(validator.CheckComplete(ShortString("xyz")));
    EXPECT_FALSE(validator.CheckComplete(ShortString("12:30 pm")));
    EXPECT_EQ(validator.calls, 4);
}

}  // namespace
