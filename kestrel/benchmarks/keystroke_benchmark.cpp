// A character typed into kestrel's Picture field through the model, beside
// the bare check that the field makes of it. kestrel runs on the model as in
// the scenarios: File > Test, Alt+P to the Picture field, then the user
// types "12:30 p" (the field fills the colon, the space and the "m") and
// takes it back with Backspace, over and over. The model asks for the next
// input only once the last one is fully handled, so the time from handing
// out a typed character to the next request is what that keystroke cost:
// the key's messages, the control's insertion, the field's check with
// filling and the text written back.
//
// Under callgrind, started with --collect-atstart=no, only those same
// stretches are counted: the instructions of the typed characters alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model.h"
#include "picture_validator.h"
#include "resource_script.h"
#include "validator.h"
#include "validator_test_app.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define TOGGLE_COUNTING()
#endif

namespace {

using Clock = std::chrono::steady_clock;

// "12:30 pm" typed as the user does (the field fills ':', ' ' and 'm').
constexpr const char* Typed = "1230p";
constexpr int TestCommand = 101;  // File > Test in kestrel's menu

class TypingUser : public model::InputSource {
public:
    explicit TypingUser(long keystrokes) : left_(keystrokes) {}

    std::optional<model::Input> NextInput() override {
        if (timing_) {
            // The keystroke ends here: counting stops, and the clock is read
            // before anything else.
            TOGGLE_COUNTING();
            const Clock::time_point now = Clock::now();
            typingTime_ += now - handedOut_;
            timing_ = false;
        }
        if (!started_) {
            started_ = true;
            pending_ = {model::ChooseMenu(TestCommand), model::KeyPress('P', false, true)};
        }
        if (next_ < pending_.size()) {
            return pending_[next_++];
        }
        if (left_ == 0) {
            return std::nullopt;  // the dialog and the program end
        }
        // One cycle: the five characters, then eight Backspaces.
        if (position_ < 5) {
            --left_;
            timing_ = true;
            // The keystroke starts once its input is made: the clock is read
            // last, and counting starts right after it.
            std::optional<model::Input> typed =
                model::TypedCharacter(static_cast<unsigned char>(Typed[position_++]));
            handedOut_ = Clock::now();
            TOGGLE_COUNTING();
            return typed;
        }
        if (++position_ == 5 + 8) {
            position_ = 0;
        }
        return model::KeyPress(platform::VK_BACK);
    }

    Clock::duration TypingTime() const { return typingTime_; }

private:
    long left_;
    bool started_ = false;
    bool timing_ = false;
    int position_ = 0;
    std::vector<model::Input> pending_;
    std::size_t next_ = 0;
    Clock::time_point handedOut_{};
    Clock::duration typingTime_{};
};

// Each iteration is one session of kestrel with 10,000 typed characters;
// the counter is the time per character.
void KeystrokeThroughModel(benchmark::State& state) {
    constexpr long Keystrokes = 10000;
    Clock::duration total{};
    for (auto _ : state) {
        model::Reset();
        if (!model::LoadResourceScript(KestrelResourceScript)) {
            state.SkipWithError("kestrel's resource script does not load");
            return;
        }
        TypingUser user(Keystrokes);
        model::SetInputSource(&user);
        benchmark::DoNotOptimize(RunKestrel());
        model::SetInputSource(nullptr);
        total += user.TypingTime();
    }
    state.counters["keystroke_ns"] = std::chrono::duration<double, std::nano>(total).count() /
                                     (static_cast<double>(state.iterations()) * Keystrokes);
}
BENCHMARK(KeystrokeThroughModel)->Unit(benchmark::kMillisecond);

// The checks those keystrokes make, alone, as the field makes them: for
// each typed character the dialog manager's query reads the text as it
// stands and runs the complete check on it, then the field reads the text
// with the character in it and runs the typing check with filling, both
// through the field's Validator. A read is ShortString::FromCString of the
// control's NUL-terminated text, at most the field's 19 characters.
class BareChecks {
public:
    BareChecks() : picture_(ShortString("##:## {a,p}m"), true) {}

    static constexpr std::size_t Characters = 5;

    // The checks of the five typed characters of one cycle.
    void RunCycle() {
        Validator& validator = picture_;
        for (std::size_t i = 0; i < Characters; ++i) {
            // The texts are unknown to the compiler, as the control's are.
            const char* standingText = Before[i];
            const char* typedText = Typed[i];
            benchmark::DoNotOptimize(standingText);
            benchmark::DoNotOptimize(typedText);
            const ShortString standing = ShortString::FromCString(standingText, FieldLength);
            benchmark::DoNotOptimize(validator.CheckComplete(standing));
            ShortString text = ShortString::FromCString(typedText, FieldLength);
            benchmark::DoNotOptimize(validator.CheckPartial(text, false));
            benchmark::DoNotOptimize(text);
        }
    }

private:
    static constexpr std::size_t FieldLength = 19;  // the sample fields' buffers hold 20
    // Before each character, and with it (before the field fills it).
    static constexpr const char* Before[Characters] = {"", "1", "12:", "12:3", "12:30 "};
    static constexpr const char* Typed[Characters] = {"1", "12", "12:3", "12:30", "12:30 p"};

    PictureValidator picture_;
};

// Under callgrind, started without collecting, the first run counts the
// checks of 10,000 typed characters, once, as KeystrokeThroughModel counts
// 10,000 typed characters.
void KeystrokeBareCheck(benchmark::State& state) {
    BareChecks checks;
    static bool counted = false;
    if (!counted) {
        counted = true;
        TOGGLE_COUNTING();
        for (int cycle = 0; cycle < 10000 / static_cast<int>(BareChecks::Characters); ++cycle) {
            checks.RunCycle();
        }
        TOGGLE_COUNTING();
    }
    for (auto _ : state) {
        checks.RunCycle();
    }
    state.counters["check_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * BareChecks::Characters,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(KeystrokeBareCheck);

}  // namespace
