// The compiled forms (picture/picture_position_table.h,
// picture/picture_automaton.h, picture/picture_tree.h) against the
// interpreter (picture/picture_matcher.h): PictureValidator runs a compiled
// form wherever the engine chose one, and it must answer, write and fill
// exactly as the interpreter does, on random pictures and texts and on every
// short text for the benchmarks' pictures. The number of random pairs is
// 20,000 unless PICTURE_FORMS_PAIRS says otherwise (the benchmark build runs
// ten million); PICTURE_FORMS_SEED replays another sequence.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "picture/picture_analysis.h"
#include "picture/picture_tree.h"
#include "picture_comparison.h"
#include "picture_validator.h"
#include "random_picture_pairs.h"

namespace {

using Form = PictureEngine::Form;
constexpr std::size_t FormCount = 4;

const char* NameOf(Form form) {
    switch (form) {
        case Form::Interpreter:
            return "interpreter";
        case Form::Tree:
            return "tree";
        case Form::Automaton:
            return "automaton";
        case Form::PositionTable:
            return "position table";
    }
    return "?";
}

// What the comparison saw, per form, so that it can tell whether it proved
// anything.
struct Seen {
    std::array<std::uint64_t, FormCount> pictures{};
    std::array<std::array<std::uint64_t, 5>, FormCount> results{};
    std::array<std::uint64_t, FormCount> filled{};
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
                          << " fill " << fill << " " << NameOf(validator.Form()) << ": interpreter "
                          << static_cast<int>(expected.result) << " " << Printable(expected.text)
                          << " in " << expected.steps << " steps, validator "
                          << static_cast<int>(result) << " " << Printable(matched.ToString())
                          << ", CheckPartial " << partialAccepted << " "
                          << Printable(partial.ToString()) << ", bound "
                          << (program != nullptr ? program->StepBound() : 0);
        }
        const auto form = static_cast<std::size_t>(validator.Form());
        ++seen.results[form][static_cast<std::size_t>(expected.result)];
        if (expected.text.size() > text.size()) {
            ++seen.filled[form];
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

// A compiled picture, the form the engine must choose for it, and texts to
// compare it on.
struct FormRow {
    const char* picture;
    Form form;
    std::vector<std::string> texts;
};

// Each row's picture must compile to its form and agree with the
// interpreter on each of its texts; seen gathers what the comparisons saw.
void CompareOnRows(std::span<const FormRow> rows, Seen& seen) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        const ShortString picture(row.picture);
        const PictureAnalysis compiled(picture);
        PictureValidator validator(picture, true);
        ASSERT_TRUE(validator.Compiled());
        const std::unique_ptr<const PictureTree> program = PictureTree::Compile(compiled);
        EXPECT_EQ(validator.Form(), row.form);
        for (const std::string& text : row.texts) {
            Compare(row.picture, compiled, validator, program.get(), text, seen);
        }
    }
    EXPECT_EQ(seen.failures, 0);
}

void CompareOnRows(std::span<const FormRow> rows) {
    Seen seen;
    CompareOnRows(rows, seen);
}

// Every text of up to five characters over the alphabet, in order of
// length, then of its characters.
std::vector<std::string> EveryTextUpToFive(const std::string& alphabet) {
    std::vector<std::string> texts;
    std::string text;
    auto walk = [&](auto& self) -> void {
        texts.push_back(text);
        if (text.size() == 5) {
            return;
        }
        for (const char c : alphabet) {
            text.push_back(c);
            self(self);
            text.pop_back();
        }
    };
    walk(walk);
    return texts;
}

TEST(PictureFormsDifferentialTest, AgreesWithTheInterpreterOnRandomPictures) {
    const std::uint64_t pairs = FromEnvironment("PICTURE_FORMS_PAIRS", 20000);
    const std::uint64_t seed = FromEnvironment("PICTURE_FORMS_SEED", 18);
    RandomPicturePairs generator(seed);
    Seen seen;
    for (std::uint64_t n = 0; n < pairs && seen.failures < 10; ++n) {
        const PicturePair pair = generator.Next();
        const ShortString picture(pair.picture);
        const PictureAnalysis compiled(picture);
        PictureValidator validator(picture, true);
        const std::unique_ptr<const PictureTree> program =
            validator.Compiled() ? PictureTree::Compile(compiled) : nullptr;
        ++seen.pictures[static_cast<std::size_t>(validator.Form())];
        Compare(pair.picture, compiled, validator, program.get(), pair.text, seen);
        // The empty text, and the text cut short, now and then.
        if (n % 16 == 0) {
            Compare(pair.picture, compiled, validator, program.get(), "", seen);
            Compare(pair.picture, compiled, validator, program.get(),
                    pair.text.substr(0, pair.text.size() / 2), seen);
        }
    }
    auto count = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    std::printf("%llu pairs; out of steps %llu\n", count(pairs), count(seen.exhausted));
    for (std::size_t form = 0; form < FormCount; ++form) {
        const auto& results = seen.results[form];
        std::printf(
            "%s: %llu pictures; complete %llu, incomplete %llu, empty %llu, mismatch %llu, "
            "bad picture %llu, filled %llu\n",
            NameOf(static_cast<Form>(form)), count(seen.pictures[form]), count(results[0]),
            count(results[1]), count(results[2]), count(results[3]), count(results[4]),
            count(seen.filled[form]));
    }
    EXPECT_EQ(seen.failures, 0);
    // The mix must reach every form, every answer of each and the filling,
    // or the comparison proves little.
    for (std::size_t form = 0; form < FormCount; ++form) {
        SCOPED_TRACE(NameOf(static_cast<Form>(form)));
        EXPECT_GE(seen.pictures[form], pairs / 50);
        for (const PictureResult r : {PictureResult::Complete, PictureResult::Incomplete,
                                      PictureResult::Empty, PictureResult::Mismatch}) {
            SCOPED_TRACE(static_cast<int>(r));
            EXPECT_GE(seen.results[form][static_cast<std::size_t>(r)], pairs / 500);
        }
        EXPECT_GE(seen.filled[form], pairs / 1000);
    }
    EXPECT_GE(seen.results[static_cast<std::size_t>(Form::Interpreter)]
                          [static_cast<std::size_t>(PictureResult::BadPicture)],
              pairs / 200);
    EXPECT_GE(seen.exhausted, 1u);
}

// The benchmarks' seven pictures, each compiled, against every text of up to
// five characters over the characters that matter to it.
TEST(PictureFormsDifferentialTest, AgreesOnEveryShortTextForTheBenchmarkPictures) {
    const struct {
        const char* picture;
        const char* alphabet;
        Form form;
    } rows[] = {
        {"##:## {a,p}m", "17apM: x", Form::PositionTable},
        {"(###) ###-####", "17()- x", Form::PositionTable},
        {"#[#]/#[#]/##[##]", "17/ x", Form::Automaton},
        {"*#", "17 x", Form::PositionTable},
        {"&*?", "aZ7 ", Form::PositionTable},
        {"[+,-]*#[.*#]", "17+-. x", Form::Automaton},
        {"#[#][#].#[#][#].#[#][#].#[#][#]", "17. x", Form::Automaton},
    };
    std::vector<FormRow> formRows;
    for (const auto& row : rows) {
        formRows.push_back({row.picture, row.form, EveryTextUpToFive(row.alphabet)});
    }
    Seen seen;
    CompareOnRows(formRows, seen);
    for (const Form form : {Form::PositionTable, Form::Automaton}) {
        SCOPED_TRACE(NameOf(form));
        for (const PictureResult r : {PictureResult::Complete, PictureResult::Incomplete,
                                      PictureResult::Empty, PictureResult::Mismatch}) {
            SCOPED_TRACE(static_cast<int>(r));
            EXPECT_GT(seen.results[static_cast<std::size_t>(form)][static_cast<std::size_t>(r)],
                      0u);
        }
        EXPECT_GT(seen.filled[static_cast<std::size_t>(form)], 0u);
    }
}

// Pictures on either side of what the position table takes, with the texts
// where its answers come from the end of the text rather than a look-up.
TEST(PictureFormsDifferentialTest, PositionTableAgreesWhereTheTextEnds) {
    const FormRow rows[] = {
        // 'a' stops inside the counted repetition, so filling appends "a:"
        // from the repeated element on: the second match refuses the ':'
        // where a third 'a' is required, and takes it where it is not.
        {"*3a:", Form::PositionTable, {"a", "aa", "aaa", "aaa:", "aaa:x", " ", "A"}},
        {"*2a:", Form::PositionTable, {"a", "aa", "aa ", "a:"}},
        // The last repetition may be left out without count digits only.
        {"#*#", Form::PositionTable, {"1", "12", "1234567", "12a4", "a"}},
        {"#*0#", Form::PositionTable, {"1", "12", "12a"}},
        {"*&", Form::PositionTable, {"a", "aBc", "ab1", "1"}},
        // Literals filled after a group, a counted repetition and an escape.
        {"{a,p}m*2;5-#", Form::PositionTable, {"a", "P", "am", "am5", "am55", "x", "am55-1"}},
        {"!@*3?;:", Form::PositionTable, {"ab", "a1c", "abcde", "abcde:", "ab1"}},
        // A space for a literal, and a literal space.
        {"# #", Form::PositionTable, {"1", "1 ", "1  ", "1 2", "1x2"}},
        // A group with an empty alternative takes no character for some
        // texts: no fixed shape.
        {"{a,,p}m", Form::Automaton, {"a", "m", "pm", "x"}},
        // An optional group of one-character alternatives.
        {"#[a,p]m", Form::Automaton, {"1", "1m", "1am"}},
        // A later alternative stores a character that an earlier one would
        // store otherwise ('a' for a space, which '&' then takes as 'A'):
        // the second match rewrites it, so no position table.
        {"{&,a}:", Form::Automaton, {" ", "b", "a"}},
        // A repetition without a count before the end.
        {"*#:", Form::Automaton, {"12", "12:", "1:2"}},
    };
    CompareOnRows(rows);
}

// Pictures on either side of what the automaton takes, with the texts
// where it ends early or reads a character the tree reads twice.
TEST(PictureFormsDifferentialTest, AutomatonAgreesWhereItsRunEnds) {
    const FormRow rows[] = {
        // An optional group that took text and then rejects a character:
        // the text is left over, before filling and after it.
        {"#[#]/#[#]/##[##]",
         Form::Automaton,
         {"12/3/202x", "12/3/2024", "1/1/1", "1 1 11 2", "12/3/2"}},
        {"#[##]", Form::Automaton, {"12x", "123", "1 2", "1"}},
        {"{a;5}[bc]", Form::Automaton, {"a", "A5bd", "a bc", "a5b"}},
        // 'a' stops inside the counted repetition; filling appends "a:",
        // and the second match leaves ':' over, which completes it.
        {"[*3a:]", Form::Automaton, {"a", "aa", "aaa:", "a:"}},
        // The same with something after the group: the tree reads the
        // character again, so the automaton does not serve.
        {"#[##]#", Form::Tree, {"12x", "123", "1234"}},
        // A counted repetition ending with the text, a required group, an
        // empty alternative first, upper case stored from any character.
        {"*3#-{ab}!", Form::Automaton, {"1", "12", "123-", "123-a", "123-abz", "123 ab7", "9-ab"}},
        {"{,a}b*&", Form::Automaton, {"b", "ab", "bqz", "Ba1"}},
        {"[+,-]*#[.*#]", Form::Automaton, {"-", "+.5", " 1 2", "-12.7x", "."}},
        // A group of more than one alternative stays a tree.
        {"{ab,cd}e", Form::Tree, {"abe", "cde", "ce"}},
    };
    CompareOnRows(rows);
}

// Pictures on either side of what the compiler takes.
TEST(PictureFormsDifferentialTest, CompilesExactlyThePicturesItCanServe) {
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
