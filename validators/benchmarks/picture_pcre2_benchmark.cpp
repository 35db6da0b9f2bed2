// The picture validator against PCRE2's JIT on the same questions: typical
// pictures, each with an anchored pattern translated by hand, and texts that
// are complete, incomplete or mismatching. The typing check
// (PictureValidator::CheckPartial, filling off, and with filling as the
// field calls it) is compared with a partial
// match (PCRE2_PARTIAL_HARD: a partial result means the text can still
// grow into a match), the complete check (PictureValidator::CheckComplete)
// with a full match.
//
// Each benchmark times both engines in alternating batches within the same
// iterations, so that both see the same machine state, and reports the time
// per call of each and their ratio (picture / PCRE2). Run it with
// --benchmark_repetitions to get the spread of the ratio. The typing check
// is handed the text as the edit field hands it: read from the control's
// NUL-terminated text with ShortString::FromCString, which writes only the
// text's own bytes.
//
// The time picture also has a matcher written by hand for it alone, the
// floor (hand_time_matcher.h). It is first held to the validator on every
// text of up to six characters over the characters that matter, in answers
// and in the texts it leaves, then timed called from another translation
// unit as the validator's checks are (PictureVersusHand, the floor the
// validator is held to) and inlined into the benchmark's loop
// (PictureVersusHandInlined, for information); both read the text as the
// validator's typing check does.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <chrono>
#include <string>

#include "hand_time_matcher.h"
#include "picture_validator.h"

namespace {

struct Translation {
    const char* name;
    const char* picture;
    // The picture's language as a regular expression: a literal also takes
    // a space, optional parts and repetitions are possessive because a
    // picture never gives back what an optional group or a repetition took.
    const char* pattern;
    const char* complete;
    const char* incomplete;  // nullptr where every prefix of a match is complete
    const char* mismatch;
};

const Translation translations[] = {
    {"time", "##:## {a,p}m", R"(\d\d[: ]\d\d [aApP ][mM ])", "12:30 pm", "12:3", "12:30 x"},
    {"phone", "(###) ###-####", R"([( ]\d\d\d[) ] \d\d\d[- ]\d\d\d\d)", "(555) 123-4567",
     "(555) 12", "(555) x"},
    {"date", "#[#]/#[#]/##[##]", R"(\d\d?+[/ ]\d\d?+[/ ]\d\d(?:\d\d)?+)", "12/3/2024", "12/3",
     "12/x"},
    {"digits", "*#", R"(\d*+)", "1234567890", nullptr, "12345a"},
    {"word", "&*?", R"([A-Za-z][A-Za-z]*+)", "Kestrel", nullptr, "Kes7rel"},
    {"decimal", "[+,-]*#[.*#]", R"([-+ ]?+\d*+(?:[. ]\d*+)?+)", "-12.75", nullptr, "-12.7x"},
    {"quad", "#[#][#].#[#][#].#[#][#].#[#][#]", R"((?:\d\d?+\d?+[. ]){3}\d\d?+\d?+)",
     "192.168.1.20", "192.168", "192.168.x"},
};

// The typing check with filling is what the field calls (the validator is
// made with filling on, and an incomplete text gets its literals appended);
// PCRE2 answers the same partial match either way.
enum class Check { Typing, TypingFilled, Complete };

class Pcre2Pattern {
public:
    explicit Pcre2Pattern(const char* pattern) {
        const std::string anchored = std::string("^(?:") + pattern + ")\\z";
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(anchored.c_str()), anchored.size(), 0,
                              &error, &offset, nullptr);
        if (code_ != nullptr) {
            jitted_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD) == 0;
            data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        }
    }
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;
    ~Pcre2Pattern() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }

    bool Usable() const { return code_ != nullptr && jitted_; }

    // The typing check: true for a match or a partial match.
    bool Partial(const std::string& text) const {
        const int rc = pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()),
                                       text.size(), 0, PCRE2_PARTIAL_HARD, data_, nullptr);
        return rc >= 0 || rc == PCRE2_ERROR_PARTIAL;
    }
    bool Full(const std::string& text) const {
        return pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                               data_, nullptr) >= 0;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    bool jitted_ = false;
};

// Whether the hand matcher answers and writes as the validator on every
// text of up to six characters over the characters that matter to it.
bool HandMatcherAgrees() {
    static const bool agrees = [] {
        const HandTimeMatcher hand;
        PictureValidator validator(ShortString("##:## {a,p}m"), true);
        const std::string alphabet = "019: apmAPMx";
        std::string text;
        bool same = true;
        auto walk = [&](auto& self) -> void {
            for (const bool fill : {false, true}) {
                ShortString ours(text);
                ShortString theirs(text);
                same = same && validator.MatchPicture(ours, fill) == hand.Match(theirs, fill) &&
                       ours == theirs;
            }
            same = same &&
                   validator.CheckComplete(ShortString(text)) == hand.Complete(ShortString(text));
            if (text.size() >= 6 || !same) {
                return;
            }
            for (const char c : alphabet) {
                text.push_back(c);
                self(self);
                text.pop_back();
            }
        };
        walk(walk);
        for (const char* finished : {"12:30 pm", "12:30 am", "12:30 PM", "12:30   ", "12:30 pmx"}) {
            text = finished;
            walk(walk);
        }
        return same;
    }();
    return agrees;
}

// Times ours and theirs in alternating batches within the same iterations
// and reports the time per call of each, under picture_ns and theirsCounter,
// and their ratio.
template <typename Ours, typename Theirs>
void TimeInAlternatingBatches(benchmark::State& state, Ours& ours, Theirs& theirs,
                              const char* theirsCounter) {
    constexpr int Batch = 64;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration theirsTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int k = 0; k < Batch; ++k) {
            benchmark::DoNotOptimize(ours());
        }
        const auto middle = Clock::now();
        for (int k = 0; k < Batch; ++k) {
            benchmark::DoNotOptimize(theirs());
        }
        const auto end = Clock::now();
        oursTime += middle - start;
        theirsTime += end - middle;
    }
    const double calls = static_cast<double>(state.iterations()) * Batch;
    const double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / calls;
    const double theirsNs = std::chrono::duration<double, std::nano>(theirsTime).count() / calls;
    state.counters["picture_ns"] = oursNs;
    state.counters[theirsCounter] = theirsNs;
    state.counters["ratio"] = oursNs / theirsNs;
}

// The hand matcher for the time picture against the validator, as the
// PCRE2 comparison times them: called as the validator is, or inlined.
void PictureVersusHand(benchmark::State& state, Check check, bool called, const char* typed) {
    if (!HandMatcherAgrees()) {
        state.SkipWithError("the hand matcher and the validator disagree");
        return;
    }
    PictureValidator validator(ShortString("##:## {a,p}m"), true);
    const HandTimeMatcher hand;
    const std::string text(typed);
    const ShortString shortText(text);
    auto ours = [&]() {
        if (check != Check::Complete) {
            ShortString field = ShortString::FromCString(text.c_str());
            const bool accepted = validator.CheckPartial(field, check != Check::TypingFilled);
            benchmark::DoNotOptimize(field);
            return accepted;
        }
        return validator.CheckComplete(shortText);
    };
    auto theirs = [&]() {
        const bool fill = check == Check::TypingFilled;
        if (check != Check::Complete) {
            ShortString field = ShortString::FromCString(text.c_str());
            const bool accepted =
                called ? CalledHandTyping(hand, field, fill) : hand.Typing(field, fill);
            benchmark::DoNotOptimize(field);
            return accepted;
        }
        return called ? CalledHandComplete(hand, shortText) : hand.Complete(shortText);
    };
    TimeInAlternatingBatches(state, ours, theirs, "hand_ns");
}

void PictureVersusPcre2(benchmark::State& state, const Translation& translation, Check check,
                        const char* typed) {
    PictureValidator validator(ShortString(translation.picture), check == Check::TypingFilled);
    const Pcre2Pattern pattern(translation.pattern);
    if (!pattern.Usable()) {
        state.SkipWithError("the pattern does not compile with the JIT");
        return;
    }
    const std::string text(typed);
    const ShortString shortText(text);

    auto ours = [&]() {
        if (check != Check::Complete) {
            ShortString field = ShortString::FromCString(text.c_str());
            const bool accepted = validator.CheckPartial(field, false);
            benchmark::DoNotOptimize(field);
            return accepted;
        }
        return validator.CheckComplete(shortText);
    };
    auto theirs = [&]() {
        return check != Check::Complete ? pattern.Partial(text) : pattern.Full(text);
    };
    if (ours() != theirs()) {
        state.SkipWithError("the picture and the pattern disagree on this text");
        return;
    }

    TimeInAlternatingBatches(state, ours, theirs, "pcre2_ns");
}

[[maybe_unused]] const bool registered = [] {
    for (const Translation& translation : translations) {
        const struct {
            const char* kind;
            const char* text;
        } texts[] = {{"complete", translation.complete},
                     {"incomplete", translation.incomplete},
                     {"mismatch", translation.mismatch}};
        for (const auto& [kind, text] : texts) {
            if (text == nullptr) {
                continue;
            }
            for (const Check check : {Check::Typing, Check::TypingFilled, Check::Complete}) {
                const char* const checks[] = {"/typing", "/typing_filled", "/complete"};
                const std::string name = std::string("PictureVersusPcre2/") + translation.name +
                                         "/" + kind + checks[static_cast<int>(check)];
                benchmark::RegisterBenchmark(name.c_str(), PictureVersusPcre2, translation, check,
                                             text);
            }
        }
    }
    for (const bool called : {true, false}) {
        for (const char* text : {"12:30 pm", "12:3", "12:30 x", "12"}) {
            for (const Check check : {Check::Typing, Check::TypingFilled, Check::Complete}) {
                const char* const checks[] = {"/typing", "/typing_filled", "/complete"};
                const std::string name =
                    std::string(called ? "PictureVersusHand/'" : "PictureVersusHandInlined/'") +
                    text + "'" + checks[static_cast<int>(check)];
                benchmark::RegisterBenchmark(name.c_str(), PictureVersusHand, check, called, text);
            }
        }
    }
    return true;
}();

}  // namespace
