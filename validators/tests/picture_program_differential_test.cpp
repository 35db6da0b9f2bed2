// The compiled forms (picture/picture_tree.h, picture/picture_automaton.h)
// against the interpreter (picture/picture_matcher.h): PictureValidator runs
// a compiled form wherever the engine chose one, and it must answer, write
// and fill exactly as the interpreter does, on random pictures and texts and
// on every short text for the benchmarks' pictures. The number of random
// pairs is 20,000 unless PICTURE_PROGRAM_PAIRS says otherwise (the benchmark
// build runs ten million); PICTURE_PROGRAM_SEED replays another sequence.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "picture/picture_analysis.h"
#include "picture/picture_tree.h"
#include "picture_comparison.h"
#include "picture_validator.h"
#include "random_picture_pairs.h"

namespace {

// What the comparison saw, so that it can tell whether it proved anything.
struct Seen {
    std::uint64_t compiledPictures = 0;
    std::uint64_t flattenedPictures = 0;  // compiled, run as an automaton
    std::uint64_t interpretedPictures = 0;
    std::array<std::uint64_t, 5> compiledResults{};
    std::array<std::uint64_t, 5> interpretedResults{};
    std::uint64_t compiledFilled = 0;
    std::uint64_t exhausted = 0;
    int failures = 0;
};

// Compares the validator with the interpreter on one picture and text:
// MatchPicture with and without filling (result and text), CheckPartial and
// CheckComplete. For a compiled picture (program: the validator's program,
// compiled again from the same analysis for its bound; none where the
// validator interprets) the interpreter must also have stayed within the
// program's bound on its steps.
void Compare(const std::string& pictureText, const PictureAnalysis& compiled,
             PictureValidator& validator, const PictureTree* program, const std::string& text,
             Seen& seen) {
    for (const bool fill : {false, true}) {
        const Interpreted expected = Interpret(compiled, text, fill);
        ShortString matched(text);
        const PictureResult result = validator.MatchPicture(matched, fill);
        ShortString partial(text);
        const bool partialAccepted = validator.CheckPartial(partial, !fill);
        const bool same =
            result == expected.result && matched.View() == expected.text &&
            partialAccepted == (expected.result != PictureResult::Mismatch) &&
            partial.View() == expected.text &&
            (program == nullptr || (!expected.exhausted && expected.steps <= program->StepBound()));
        if (!same && seen.failures++ < 10) {
            ADD_FAILURE() << "picture " << Printable(pictureText) << " text " << Printable(text)
                          << " fill " << fill << (program != nullptr ? " compiled" : " interpreted")
                          << ": interpreter " << static_cast<int>(expected.result) << " "
                          << Printable(expected.text) << " in " << expected.steps
                          << " steps, validator " << static_cast<int>(result) << " "
                          << Printable(matched.ToString()) << ", CheckPartial " << partialAccepted
                          << " " << Printable(partial.ToString()) << ", bound "
                          << (program != nullptr ? program->StepBound() : 0);
        }
        auto& results = program != nullptr ? seen.compiledResults : seen.interpretedResults;
        ++results[static_cast<std::size_t>(expected.result)];
        if (program != nullptr && expected.text.size() > text.size()) {
            ++seen.compiledFilled;
        }
        seen.exhausted += expected.exhausted ? 1 : 0;
    }
    const Interpreted complete = Interpret(compiled, text, false);
    const bool completeExpected = validator.Picture() == nullptr ||
                                  complete.result == PictureResult::Complete ||
                                  complete.result == PictureResult::Empty;
    if (validator.CheckComplete(ShortString(text)) != completeExpected && seen.failures++ < 10) {
        ADD_FAILURE() << "picture " << Printable(pictureText) << " text " << Printable(text)
                      << ": CheckComplete differs from the interpreter";
    }
}

TEST(PictureProgramDifferentialTest, AgreesWithTheInterpreterOnRandomPictures) {
    const std::uint64_t pairs = FromEnvironment("PICTURE_PROGRAM_PAIRS", 20000);
    const std::uint64_t seed = FromEnvironment("PICTURE_PROGRAM_SEED", 18);
    RandomPicturePairs generator(seed);
    Seen seen;
    for (std::uint64_t n = 0; n < pairs && seen.failures < 10; ++n) {
        const PicturePair pair = generator.Next();
        const ShortString picture(pair.picture);
        const PictureAnalysis compiled(picture);
        PictureValidator validator(picture, true);
        const std::unique_ptr<const PictureTree> program =
            validator.Compiled() ? PictureTree::Compile(compiled) : nullptr;
        ++(validator.Compiled() ? seen.compiledPictures : seen.interpretedPictures);
        if (validator.Form() == PictureEngine::Form::Automaton) {
            ++seen.flattenedPictures;
        }
        Compare(pair.picture, compiled, validator, program.get(), pair.text, seen);
        // The empty text, and the text cut short, now and then.
        if (n % 16 == 0) {
            Compare(pair.picture, compiled, validator, program.get(), "", seen);
            Compare(pair.picture, compiled, validator, program.get(),
                    pair.text.substr(0, pair.text.size() / 2), seen);
        }
    }
    auto count = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    std::printf(
        "%llu pairs, %llu pictures compiled (%llu of them as automata), %llu interpreted; "
        "compiled: complete %llu, incomplete %llu, empty %llu, mismatch %llu, filled %llu; "
        "interpreted: bad picture %llu, out of steps %llu\n",
        count(pairs), count(seen.compiledPictures), count(seen.flattenedPictures),
        count(seen.interpretedPictures), count(seen.compiledResults[0]),
        count(seen.compiledResults[1]), count(seen.compiledResults[2]),
        count(seen.compiledResults[3]), count(seen.compiledFilled),
        count(seen.interpretedResults[4]), count(seen.exhausted));
    EXPECT_EQ(seen.failures, 0);
    // The mix must reach both paths, every answer of each and the filling,
    // or the comparison proves little.
    EXPECT_GE(seen.compiledPictures, pairs / 10);
    // Both forms of the program: the automaton and the tree.
    EXPECT_GE(seen.flattenedPictures, pairs / 20);
    EXPECT_GE(seen.compiledPictures - seen.flattenedPictures, pairs / 20);
    EXPECT_GE(seen.interpretedPictures, pairs / 10);
    for (const PictureResult r : {PictureResult::Complete, PictureResult::Incomplete,
                                  PictureResult::Empty, PictureResult::Mismatch}) {
        SCOPED_TRACE(static_cast<int>(r));
        EXPECT_GE(seen.compiledResults[static_cast<std::size_t>(r)], pairs / 200);
        EXPECT_GE(seen.interpretedResults[static_cast<std::size_t>(r)], pairs / 200);
    }
    EXPECT_GE(seen.interpretedResults[static_cast<std::size_t>(PictureResult::BadPicture)],
              pairs / 200);
    EXPECT_GE(seen.compiledFilled, pairs / 200);
    EXPECT_GE(seen.exhausted, 1u);
}

// The benchmarks' seven pictures, each compiled, against every text of up to
// five characters over the characters that matter to it.
TEST(PictureProgramDifferentialTest, AgreesOnEveryShortTextForTheBenchmarkPictures) {
    const struct {
        const char* picture;
        const char* alphabet;
        bool flattened;  // run as an automaton (characters alone stay a tree)
    } rows[] = {
        {"##:## {a,p}m", "17apM: x", true},
        {"(###) ###-####", "17()- x", false},
        {"#[#]/#[#]/##[##]", "17/ x", true},
        {"*#", "17 x", true},
        {"&*?", "aZ7 ", true},
        {"[+,-]*#[.*#]", "17+-. x", true},
        {"#[#][#].#[#][#].#[#][#].#[#][#]", "17. x", true},
    };
    Seen seen;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        const ShortString picture(row.picture);
        const PictureAnalysis compiled(picture);
        PictureValidator validator(picture, true);
        ASSERT_TRUE(validator.Compiled());
        const std::unique_ptr<const PictureTree> program = PictureTree::Compile(compiled);
        EXPECT_EQ(validator.Form() == PictureEngine::Form::Automaton, row.flattened);
        const std::string alphabet = row.alphabet;
        std::string text;
        // Every text in order of length, then of its characters.
        auto walk = [&](auto& self, std::size_t length) -> void {
            Compare(row.picture, compiled, validator, program.get(), text, seen);
            if (length == 5) {
                return;
            }
            for (const char c : alphabet) {
                text.push_back(c);
                self(self, length + 1);
                text.pop_back();
            }
        };
        walk(walk, 0);
    }
    EXPECT_EQ(seen.failures, 0);
    for (const PictureResult r : {PictureResult::Complete, PictureResult::Incomplete,
                                  PictureResult::Empty, PictureResult::Mismatch}) {
        SCOPED_TRACE(static_cast<int>(r));
        EXPECT_GT(seen.compiledResults[static_cast<std::size_t>(r)], 0u);
    }
    EXPECT_GT(seen.compiledFilled, 0u);
}

// Pictures on either side of what the automaton takes, with the texts
// where it ends early or reads a character the tree reads twice.
TEST(PictureProgramDifferentialTest, AutomatonAgreesWhereItsRunEnds) {
    const struct {
        const char* picture;
        bool flattened;
        std::vector<const char*> texts;
    } rows[] = {
        // An optional group that took text and then rejects a character:
        // the text is left over, before filling and after it.
        {"#[#]/#[#]/##[##]", true, {"12/3/202x", "12/3/2024", "1/1/1", "1 1 11 2", "12/3/2"}},
        {"#[##]", true, {"12x", "123", "1 2", "1"}},
        {"{a;5}[bc]", true, {"a", "A5bd", "a bc", "a5b"}},
        // 'a' stops inside the counted repetition; filling appends "a:",
        // and the second match leaves ':' over, which completes it.
        {"[*3a:]", true, {"a", "aa", "aaa:", "a:"}},
        // The same with something after the group: the tree reads the
        // character again, so the automaton does not serve.
        {"#[##]#", false, {"12x", "123", "1234"}},
        // A counted repetition ending with the text, a required group, an
        // empty alternative first, upper case stored from any character.
        {"*3#-{ab}!", true, {"1", "12", "123-", "123-a", "123-abz", "123 ab7", "9-ab"}},
        {"{,a}b*&", true, {"b", "ab", "bqz", "Ba1"}},
        {"[+,-]*#[.*#]", true, {"-", "+.5", " 1 2", "-12.7x", "."}},
        // A group of more than one alternative stays a tree.
        {"{ab,cd}e", false, {"abe", "cde", "ce"}},
    };
    Seen seen;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        const ShortString picture(row.picture);
        const PictureAnalysis compiled(picture);
        PictureValidator validator(picture, true);
        ASSERT_TRUE(validator.Compiled());
        const std::unique_ptr<const PictureTree> program = PictureTree::Compile(compiled);
        EXPECT_EQ(validator.Form() == PictureEngine::Form::Automaton, row.flattened);
        for (const char* text : row.texts) {
            Compare(row.picture, compiled, validator, program.get(), text, seen);
        }
    }
    EXPECT_EQ(seen.failures, 0);
}

// Pictures on either side of what the compiler takes.
TEST(PictureProgramDifferentialTest, CompilesExactlyThePicturesItCanServe) {
    const struct {
        const char* picture;
        bool compiled;
    } rows[] = {
        // clang-format off
        {"##:## {a,p}m", true},
        {"[+,-]*#[.*#]", true},
        {"{ab,a}*3;5", true},
        {"*{a,b}", true},
        {"*[#]", true},
        {"*{#,;5z,,}q", false},  // a pass may fill a space and take nothing
        {"*{#,a;5}q", true},     // may fill a space, but never takes nothing
        {"*{*#a,#}", false},     // a repetition inside a repeated group
        {"**#", false},          // a repetition of a repetition
        {"{a", false},           // fails the syntax check
        {"]#[", false},          // a group not closed in its scope
        {"{*12}", false},        // a count running to the scope's end
        // clang-format on
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        EXPECT_EQ(PictureValidator(ShortString(row.picture), false).Compiled(), row.compiled);
    }
}

}  // namespace
