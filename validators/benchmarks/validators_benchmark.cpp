// The checks with the test dialog's parameters, the picture matcher's worst
// cases, its cost over growing lengths, and the sorted list's search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filter_validator.h"
#include "picture/picture_analysis.h"
#include "picture_validator.h"
#include "random_picture_pairs.h"
#include "range_validator.h"
#include "reference_picture_matcher.h"
#include "sorted_string_list.h"
#include "string_lookup_validator.h"

namespace {

template <typename Make>
void PartialCheck(benchmark::State& state, Make make, const char* typed) {
    auto validator = make();
    const ShortString text(typed);
    for (auto _ : state) {
        ShortString copy = text;
        benchmark::DoNotOptimize(validator->CheckPartial(copy, false));
        benchmark::DoNotOptimize(copy);
    }
}

template <typename Make>
void CompleteCheck(benchmark::State& state, Make make, const char* finished) {
    auto validator = make();
    const ShortString text(finished);
    for (auto _ : state) {
        benchmark::DoNotOptimize(validator->CheckComplete(text));
    }
}

auto MakePicture = [] {
    return std::make_unique<PictureValidator>(ShortString("##:## {a,p}m"), true);
};
auto MakeFilter = [] { return std::make_unique<FilterValidator>(CharSet{'.', {'0', '9'}}); };
auto MakeRange = [] { return std::make_unique<RangeValidator>(1, 50); };
auto MakeLookup = [] {
    auto list = std::make_unique<SortedStringList>(8, 8);
    for (const char* name : {"Mickey", "Donald", "Goofy"}) {
        list->Add(ShortString(name));
    }
    return std::make_unique<StringLookupValidator>(std::move(list));
};

BENCHMARK_CAPTURE(PartialCheck, Picture_12, MakePicture, "12");
BENCHMARK_CAPTURE(PartialCheck, Picture_12_30_p, MakePicture, "12:30 p");
BENCHMARK_CAPTURE(CompleteCheck, Picture_12_30_pm, MakePicture, "12:30 pm");
BENCHMARK_CAPTURE(PartialCheck, Filter, MakeFilter, "3.14");
BENCHMARK_CAPTURE(CompleteCheck, Filter, MakeFilter, "3.14");
BENCHMARK_CAPTURE(PartialCheck, Range, MakeRange, "42");
BENCHMARK_CAPTURE(CompleteCheck, Range, MakeRange, "42");
BENCHMARK_CAPTURE(PartialCheck, Lookup, MakeLookup, "Goofy");
BENCHMARK_CAPTURE(CompleteCheck, Lookup, MakeLookup, "Goofy");

// Pictures of nested groups, alternatives and repetitions against texts of
// up to 255 characters.
std::string ReReading(int depth) {
    std::string picture = "#";
    for (int level = 0; level < depth; ++level) {
        picture = "*{" + picture + "a,#}";
    }
    return picture;
}

std::string Cut(std::string picture) {
    return picture.substr(0, 254);
}

struct WorstCase {
    const char* name;
    std::string picture;
    std::string text;
};

const WorstCase worstCases[] = {
    {"rereading_depth2", ReReading(2), std::string(254, '7') + "b"},
    {"rereading_depth40", ReReading(40), std::string(254, '7') + "b"},
    {"nested_groups", Cut(std::string(127, '{') + std::string(127, '}')), std::string(255, 'x')},
    {"nested_repeats", Cut(std::string(251, '*') + "[#]"), std::string(255, '7')},
    {"many_alternatives",
     Cut("*{" +
         [] {
             std::string alternatives;
             for (int k = 0; k < 120; ++k) {
                 alternatives += static_cast<char>('A' + k % 26);
                 alternatives += ',';
             }
             return alternatives;
         }() +
         "#}"),
     std::string(255, '7')},
    // One repetition of many alternatives, each entering nested optional
    // groups before it fails: the costliest shape without nested repetitions.
    {"repeated_nested_optionals", Cut([] {
         std::string picture = "*{";
         for (int k = 0; k < 19; ++k) {
             picture += "[[[[[#]]]]]a,";
         }
         return picture + "#}";
     }()),
     std::string(255, '7')},
    {"optional_chain", Cut([] {
         std::string picture;
         while (picture.size() < 250) {
             picture += "[#]";
         }
         return picture;
     }()),
     std::string(83, '7') + "x"},
};

void PictureWorstCase(benchmark::State& state) {
    const WorstCase& worst = worstCases[state.range(0)];
    const bool partial = state.range(1) == 0;
    state.SetLabel(std::string(worst.name) + (partial ? " CheckPartial" : " CheckComplete"));
    PictureValidator validator(ShortString(worst.picture), true);
    const ShortString text(worst.text);
    for (auto _ : state) {
        if (partial) {
            ShortString copy = text;
            benchmark::DoNotOptimize(validator.CheckPartial(copy, false));
        } else {
            benchmark::DoNotOptimize(validator.CheckComplete(text));
        }
    }
}
BENCHMARK(PictureWorstCase)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(worstCases) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same worst cases with the matcher as first written (it reads the picture
// text on every call), in alternating batches: the time of one match each and
// the ratio (analysed / first). Both spend the same steps, so the ratio is
// the cost of a step.
void PictureWorstCaseAgainstReference(benchmark::State& state) {
    const WorstCase& worst = worstCases[state.range(0)];
    state.SetLabel(worst.name);
    const ShortString picture(worst.picture);
    PictureValidator validator(picture, false);
    const ShortString text(worst.text);
    using Clock = std::chrono::steady_clock;
    Clock::duration analysedTime{};
    Clock::duration referenceTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        ShortString analysed = text;
        benchmark::DoNotOptimize(validator.MatchPicture(analysed, false));
        const auto middle = Clock::now();
        ShortString reference = text;
        benchmark::DoNotOptimize(ReferenceMatchPicture(&picture, reference, false));
        const auto end = Clock::now();
        analysedTime += middle - start;
        referenceTime += end - middle;
    }
    const double runs = static_cast<double>(state.iterations());
    const double analysedUs =
        std::chrono::duration<double, std::micro>(analysedTime).count() / runs;
    const double referenceUs =
        std::chrono::duration<double, std::micro>(referenceTime).count() / runs;
    state.counters["analysed_us"] = analysedUs;
    state.counters["first_us"] = referenceUs;
    state.counters["ratio"] = analysedUs / referenceUs;
}
BENCHMARK(PictureWorstCaseAgainstReference)
    ->DenseRange(0, std::size(worstCases) - 1, 1)
    ->Unit(benchmark::kMicrosecond);

// A search for the slowest picture and text of up to 254 and 255
// characters: repetitions of groups nested up to 40 deep whose alternatives
// are short general sequences (the shapes that re-read the text until the
// step budget stops them), against runs of digits ending in a letter or
// random texts over "7ab ". Each candidate is timed on a few calls of
// CheckComplete and CheckPartial; the slowest is timed again here, and
// its picture, text and answer are the label.
struct SearchFound {
    std::string picture;
    std::string text;
    bool partial = false;
    double us = 0;
};

double TimeOnce(PictureValidator& validator, const ShortString& text, bool partial) {
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int k = 0; k < 3; ++k) {
        const auto start = Clock::now();
        if (partial) {
            ShortString copy = text;
            benchmark::DoNotOptimize(validator.CheckPartial(copy, false));
        } else {
            benchmark::DoNotOptimize(validator.CheckComplete(text));
        }
        best =
            std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return best;
}

SearchFound SearchWorstCase() {
    // PICTURE_SEARCH_CANDIDATES and PICTURE_SEARCH_SEED widen the search.
    const char* candidates = std::getenv("PICTURE_SEARCH_CANDIDATES");
    const char* seed = std::getenv("PICTURE_SEARCH_SEED");
    const int count = candidates != nullptr ? std::atoi(candidates) : 400;
    std::mt19937_64 random(seed != nullptr ? std::strtoull(seed, nullptr, 10) : 18);
    auto below = [&](int bound) {
        return std::uniform_int_distribution<int>(0, bound - 1)(random);
    };
    const char* const pieces[] = {"#",   "a",    "##", "#a", "a#", "[#]",
                                  "[a]", "#[#]", ";7", "@",  "?",  "{#,a}"};
    SearchFound worst;
    for (int candidate = 0; candidate < count; ++candidate) {
        const int depth = 1 + below(40);
        std::string picture = below(2) == 0 ? "#" : pieces[below(std::size(pieces))];
        for (int level = 0; level < depth; ++level) {
            std::string grown = "*";
            if (below(4) == 0) {
                grown += std::to_string(2 + below(5));
            }
            grown += '{';
            grown += picture;
            const int alternatives = 1 + below(3);
            for (int a = 0; a < alternatives; ++a) {
                if (a > 0) {
                    grown += ',';
                }
                for (int e = 1 + below(3); e > 0; --e) {
                    grown += pieces[below(std::size(pieces))];
                }
            }
            grown += ',';
            grown += pieces[below(std::size(pieces))];
            grown += '}';
            if (grown.size() > 254) {
                break;
            }
            picture = grown;
        }
        std::string text;
        if (below(2) == 0) {
            text = std::string(254, '7') + "b";
        } else {
            for (int k = 0; k < 255; ++k) {
                text += "7ab "[below(4)];
            }
        }
        PictureValidator validator(ShortString(picture), false);
        const ShortString shortText(text);
        for (const bool partial : {false, true}) {
            const double us = TimeOnce(validator, shortText, partial);
            if (us > worst.us) {
                worst = {picture, text, partial, us};
            }
        }
    }
    return worst;
}

void PictureWorstCaseSearch(benchmark::State& state) {
    static const SearchFound found = SearchWorstCase();
    PictureValidator validator(ShortString(found.picture), false);
    const ShortString text(found.text);
    for (auto _ : state) {
        if (found.partial) {
            ShortString copy = text;
            benchmark::DoNotOptimize(validator.CheckPartial(copy, false));
        } else {
            benchmark::DoNotOptimize(validator.CheckComplete(text));
        }
    }
    ShortString copy = text;
    const PictureResult result = validator.MatchPicture(copy, false);
    state.SetLabel(std::string(found.partial ? "CheckPartial" : "CheckComplete") + " result " +
                   std::to_string(static_cast<int>(result)) + " picture " + found.picture +
                   " text " + found.text);
}
BENCHMARK(PictureWorstCaseSearch)->Unit(benchmark::kMicrosecond);

// Making a validator analyses its picture: the time field's picture and the
// worst cases.
void PictureConstruction(benchmark::State& state) {
    const bool sample = state.range(0) < 0;
    const std::string picture =
        sample ? std::string("##:## {a,p}m") : worstCases[state.range(0)].picture;
    state.SetLabel(sample ? "time field" : worstCases[state.range(0)].name);
    const ShortString text(picture);
    for (auto _ : state) {
        PictureValidator validator(text, true);
        benchmark::DoNotOptimize(validator.status);
    }
}
BENCHMARK(PictureConstruction)
    ->DenseRange(-1, std::size(worstCases) - 1, 1)
    ->Unit(benchmark::kMicrosecond);

// The seven pictures of the comparison with PCRE2.
const char* const seven[] = {"##:## {a,p}m",
                             "(###) ###-####",
                             "#[#]/#[#]/##[##]",
                             "*#",
                             "&*?",
                             "[+,-]*#[.*#]",
                             "#[#][#].#[#][#].#[#][#].#[#][#]"};

// The share of pictures the compiler serves, and of those it runs as a
// position table and as an automaton: the benchmarks' seven and 500
// random well-formed pictures (the differential test's generator, seed 18).
void PictureCompiledShare(benchmark::State& state) {
    RandomPicturePairs generator(18);
    std::vector<std::string> random;
    for (int k = 0; k < 500; ++k) {
        random.push_back(generator.NextWellFormed().picture);
    }
    double sevenCompiled = 0;
    double randomCompiled = 0;
    for (auto _ : state) {
        sevenCompiled = 0;
        randomCompiled = 0;
        for (const char* picture : seven) {
            sevenCompiled += PictureValidator(ShortString(picture), true).Compiled() ? 1 : 0;
        }
        for (const std::string& picture : random) {
            randomCompiled += PictureValidator(ShortString(picture), true).Compiled() ? 1 : 0;
        }
    }
    // Of those, the ones run as a position table and as an automaton.
    auto share = [](const std::string& picture, PictureEngine::Form form) {
        return PictureValidator(ShortString(picture), true).Form() == form ? 1.0 : 0.0;
    };
    double sevenTables = 0;
    double sevenAutomata = 0;
    double randomTables = 0;
    double randomAutomata = 0;
    for (const char* picture : seven) {
        sevenTables += share(picture, PictureEngine::Form::PositionTable);
        sevenAutomata += share(picture, PictureEngine::Form::Automaton);
    }
    for (const std::string& picture : random) {
        randomTables += share(picture, PictureEngine::Form::PositionTable);
        randomAutomata += share(picture, PictureEngine::Form::Automaton);
    }
    const auto randomCount = static_cast<double>(random.size());
    state.counters["seven_compiled"] = sevenCompiled / std::size(seven);
    state.counters["random_compiled"] = randomCompiled / randomCount;
    state.counters["seven_tables"] = sevenTables / std::size(seven);
    state.counters["seven_automata"] = sevenAutomata / std::size(seven);
    state.counters["random_tables"] = randomTables / randomCount;
    state.counters["random_automata"] = randomAutomata / randomCount;
}
BENCHMARK(PictureCompiledShare)->Unit(benchmark::kMillisecond)->Iterations(3);

// Making a validator for pictures of up to 40 characters: the seven, 500
// random well-formed pictures cut to 40 characters, and the costliest
// shapes of 40 characters (nested groups, nested repetitions of groups,
// optional groups in a row, a group of many one-character alternatives,
// optional literals between digits, many different literals); the mean
// and the slowest, in microseconds.
void PictureConstructionUpTo40(benchmark::State& state) {
    std::string chain;  // optional groups in a row
    while (chain.size() < 39) {
        chain += "[#]";
    }
    std::string letters = "{a";  // {a,b,c,...,s}
    for (char c = 'b'; c <= 's'; ++c) {
        letters += std::string(",") + c;
    }
    letters += "}";
    std::string optionalLiterals;  // #[a]#[b]#[c]...
    for (char c = 'a'; optionalLiterals.size() < 40; ++c) {
        optionalLiterals += std::string("#[") + c + "]";
    }
    const std::string literals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ:-/.()+=<>$%^_";  // 40 different
    const std::string nine = "{a,b,c,d,e,f,g,h,i}";  // [{a,...,i}]{a,...,i}: 40 characters
    std::vector<std::string> pictures(std::begin(seven), std::end(seven));
    pictures.insert(pictures.end(),
                    {std::string(20, '{') + std::string(20, '}'),
                     std::string(20, '[') + std::string(20, ']'), ReReading(4).substr(0, 40), chain,
                     letters, optionalLiterals, literals, "[" + nine + "]" + nine,
                     // 80 characters: measured beside the others, counted apart
                     "[" + letters + "]" + letters});
    RandomPicturePairs generator(18);
    for (int k = 0; k < 500; ++k) {
        pictures.push_back(generator.NextWellFormed().picture.substr(0, 40));
    }
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> times(pictures.size());
    constexpr int Repeats = 20;
    for (auto _ : state) {
        for (std::size_t p = 0; p < pictures.size(); ++p) {
            const ShortString picture(pictures[p]);
            const auto start = Clock::now();
            for (int k = 0; k < Repeats; ++k) {
                PictureValidator validator(picture, true);
                benchmark::DoNotOptimize(validator.status);
            }
            times[p] += Clock::now() - start;
        }
    }
    const double scale = static_cast<double>(state.iterations()) * Repeats;
    // The mean and the slowest over the pictures of up to 40 characters;
    // the longer one apart.
    double sum = 0;
    std::size_t counted = 0;
    double slowest = 0;
    std::size_t slowestAt = 0;
    double longer = 0;
    for (std::size_t p = 0; p < pictures.size(); ++p) {
        const double us = std::chrono::duration<double, std::micro>(times[p]).count() / scale;
        if (pictures[p].size() > 40) {
            longer = std::max(longer, us);
            continue;
        }
        sum += us;
        ++counted;
        if (us > slowest) {
            slowest = us;
            slowestAt = p;
        }
    }
    state.counters["mean_us"] = sum / static_cast<double>(counted);
    state.counters["slowest_us"] = slowest;
    state.counters["longer_80_us"] = longer;
    state.SetLabel("slowest: " + pictures[slowestAt]);
}
BENCHMARK(PictureConstructionUpTo40)->Unit(benchmark::kMillisecond);

// Cost over growing lengths: '*{*#a,#}' re-reads the rest of the digits on
// every pass, the costliest shape that stays within the step budget; the
// figures grow with the square of the text's length.
void PictureGrowingText(benchmark::State& state) {
    PictureValidator validator(ShortString("*{*#a,#}"), false);
    const ShortString text(std::string(static_cast<std::size_t>(state.range(0)), '7') + "b");
    for (auto _ : state) {
        benchmark::DoNotOptimize(validator.CheckComplete(text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PictureGrowingText)->RangeMultiplier(2)->Range(8, 254)->Complexity();

// A plain picture of growing length against a matching text: linear.
void PictureGrowingPicture(benchmark::State& state) {
    const std::string picture(static_cast<std::size_t>(state.range(0)), '#');
    PictureValidator validator(ShortString(picture), false);
    const ShortString text(std::string(static_cast<std::size_t>(state.range(0)), '7'));
    for (auto _ : state) {
        benchmark::DoNotOptimize(validator.CheckComplete(text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PictureGrowingPicture)->RangeMultiplier(2)->Range(8, 254)->Complexity();

void SortedListFind(benchmark::State& state) {
    SortedStringList list(8, 8);
    char name[16];
    for (std::size_t k = 0; k < SortedStringList::MaxCount; ++k) {
        std::snprintf(name, sizeof name, "name%05zu", k * 7 % 100000);
        list.Add(ShortString(name));
    }
    const ShortString present("name07777");
    const ShortString absent("name07777x");
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Find(present));
        benchmark::DoNotOptimize(list.Find(absent));
    }
    state.SetLabel("two searches per iteration in " + std::to_string(list.Count()) + " texts");
}
BENCHMARK(SortedListFind);

}  // namespace
