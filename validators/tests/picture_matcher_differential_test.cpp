// The matcher that walks the analysed picture against the one that reads the
// picture text (reference_picture_matcher.h): on random pictures and texts,
// with and without filling, both must give the same result, leave the same
// text and spend the same steps. The number of pairs is 20,000 unless
// PICTURE_MATCHER_PAIRS says otherwise (the benchmark build runs a million);
// PICTURE_MATCHER_SEED replays another sequence.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "picture/picture_analysis.h"
#include "picture_comparison.h"
#include "picture_validator.h"
#include "random_picture_pairs.h"
#include "reference_picture_matcher.h"

namespace {

// Matches text against picture with the interpreter and with the reference,
// expecting the same answer, the same text written and the same steps
// spent; answers the reference's steps.
std::size_t ExpectTheReferenceSteps(const std::string& pictureText, const std::string& text,
                                    bool fill) {
    SCOPED_TRACE(fill ? "with filling" : "without filling");
    const ShortString picture(pictureText);
    ShortString expectedText(text);
    std::size_t expectedSteps = 0;
    const PictureResult expected =
        ReferenceMatchPicture(&picture, expectedText, fill, &expectedSteps);
    const Interpreted analysed = Interpret(PictureAnalysis(picture), text, fill);
    EXPECT_EQ(analysed.result, expected);
    EXPECT_EQ(analysed.text, expectedText.View());
    EXPECT_EQ(analysed.steps, expectedSteps);
    return expectedSteps;
}

TEST(PictureMatcherDifferentialTest, AgreesWithTheReferenceOnRandomPictures) {
    const std::uint64_t pairs = FromEnvironment("PICTURE_MATCHER_PAIRS", 20000);
    const std::uint64_t seed = FromEnvironment("PICTURE_MATCHER_SEED", 14);
    RandomPicturePairs generator(seed);
    std::array<std::uint64_t, 5> results{};
    std::uint64_t exhausted = 0;
    std::uint64_t filled = 0;
    int failures = 0;

    for (std::uint64_t n = 0; n < pairs && failures < 10; ++n) {
        const PicturePair pair = generator.Next();
        const ShortString picture(pair.picture);
        const PictureAnalysis compiled(picture);
        PictureValidator validator(picture, true);
        for (const bool fill : {false, true}) {
            ShortString expectedText(pair.text);
            std::size_t expectedSteps = 0;
            const PictureResult expected = ReferenceMatchPicture(
                picture.Empty() ? nullptr : &picture, expectedText, fill, &expectedSteps);
            const Interpreted analysed = Interpret(compiled, pair.text, fill);
            ShortString validated(pair.text);
            const PictureResult throughValidator = validator.MatchPicture(validated, fill);

            const bool same = analysed.result == expected && analysed.text == expectedText.View() &&
                              analysed.steps == expectedSteps && throughValidator == expected &&
                              validated == expectedText;
            if (!same) {
                ++failures;
                ADD_FAILURE() << "pair " << n << " picture " << Printable(pair.picture) << " text "
                              << Printable(pair.text) << " fill " << fill << ": reference "
                              << static_cast<int>(expected) << " "
                              << Printable(expectedText.ToString()) << " in " << expectedSteps
                              << " steps, analysed " << static_cast<int>(analysed.result) << " "
                              << Printable(analysed.text) << " in " << analysed.steps
                              << " steps, validator " << static_cast<int>(throughValidator) << " "
                              << Printable(validated.ToString());
            }
            ++results[static_cast<std::size_t>(expected)];
            exhausted += expectedSteps == ReferencePictureMatcher::StepBudget ? 1 : 0;
            filled += expectedText.Length() > ShortString(pair.text).Length() ? 1 : 0;
        }
    }

    std::printf(
        "%llu pairs: complete %llu, incomplete %llu, empty %llu, mismatch %llu, bad "
        "picture %llu; filled %llu, out of steps %llu\n",
        static_cast<unsigned long long>(pairs), static_cast<unsigned long long>(results[0]),
        static_cast<unsigned long long>(results[1]), static_cast<unsigned long long>(results[2]),
        static_cast<unsigned long long>(results[3]), static_cast<unsigned long long>(results[4]),
        static_cast<unsigned long long>(filled), static_cast<unsigned long long>(exhausted));
    // The mix must reach every answer, the step budget and the filling, or
    // the comparison proves little.
    const std::uint64_t matches = 2 * pairs;
    for (std::size_t r = 0; r < results.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_GE(results[r], matches / 100);
    }
    EXPECT_GE(filled, matches / 100);
    EXPECT_GE(exhausted, 1u);
}

// Pictures that run into the step budget at different points of the match:
// the analysed matcher must give up at the same step as the reference, with
// the same characters written up to there.
TEST(PictureMatcherDifferentialTest, GivesUpAtTheSameStepAsTheReference) {
    auto reReading = [](int depth, const char* last) {
        std::string picture = "#";
        for (int level = 0; level < depth; ++level) {
            picture = "*{" + picture + "a," + last + "}";
        }
        return picture.substr(0, 254);
    };
    const struct {
        std::string picture;
        std::string text;
    } rows[] = {
        {reReading(6, "#"), std::string(254, '7') + "b"},
        {reReading(40, "#"), std::string(254, '7') + "b"},
        {reReading(8, "[#]"), std::string(200, '7') + "b"},
        // Literals filled into spaces as it goes, so the text shows how far
        // it got.
        {"*{" + reReading(5, "#") + ",;x}", std::string(120, '7') + std::string(60, ' ') + "b"},
        {"*{&" + reReading(5, "#") + ",!}", "abcdefghij" + std::string(200, '7') + "b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        for (const bool fill : {false, true}) {
            EXPECT_EQ(ExpectTheReferenceSteps(row.picture, row.text, fill),
                      ReferencePictureMatcher::StepBudget);
        }
    }
}

// The analysis walks a group inside another once and passes over it in the
// walks around it, except where the brackets do not nest (the syntax check
// compares only totals, and one kind of bracket may close inside the other):
// the steps charged for the first look-up of each end stay the reference's.
TEST(PictureMatcherDifferentialTest, ChargesTheReferenceStepsForGroupsInGroups) {
    const struct {
        std::string picture;
        std::string text;
    } rows[] = {
        {"[[[[#]]]]#", "12"},
        {"{{{#}}}[[#]]", "12"},
        {"[{]}#", "1"},
        {"{[}]#[#]", "12"},
        {"[{#]}", "1"},
        {"{]{#}[}", "1"},
        {"[{a,[#]}]{[#],b}", "1b"},
        {"*{[#]{#}}#", "1234"},
        {"{;[[#]};]", "[1]"},
        {"[#]]{[#]}[", "1"},
        {"[{]}[#]", "1"},
        {std::string(20, '[') + std::string(20, ']') + "#", "5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        for (const bool fill : {false, true}) {
            ExpectTheReferenceSteps(row.picture, row.text, fill);
        }
    }
}

}  // namespace
