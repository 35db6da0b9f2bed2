// SortedStringList against a sorted std::vector<std::string> searched with
// std::lower_bound: the memory a full list of 16380 short names takes, and
// the time of a search, both on the same names and the same keys (half of
// them listed). The memory is what the heap hands out for the container,
// counted by this program's own operator new.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "sorted_string_list.h"

namespace {

std::atomic<std::size_t> heapInUse{0};

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    heapInUse += malloc_usable_size(block);
    return block;
}

// This operator new hands out malloc's blocks, so free is the right release;
// GCC cannot see that the two replacements belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    if (block != nullptr) {
        heapInUse -= malloc_usable_size(block);
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
#pragma GCC diagnostic pop

namespace {

// 16380 distinct names of 5 to 12 characters, in no order.
std::vector<std::string> Names() {
    std::mt19937 random(7);
    std::vector<std::string> names;
    char name[16];
    for (std::size_t k = 0; names.size() < SortedStringList::MaxCount; ++k) {
        const int length = 5 + static_cast<int>(random() % 8);
        std::snprintf(name, sizeof name, "%c%0*zu", static_cast<char>('A' + k % 26), length - 1,
                      k * 7919 % 10000000);
        names.emplace_back(name);
    }
    return names;
}

struct Lists {
    std::unique_ptr<SortedStringList> list;
    std::vector<std::string> vector;
    std::size_t listBytes = 0;
    std::size_t vectorBytes = 0;
    std::vector<std::string> keys;  // half listed, half not
};

const Lists& Built() {
    static const Lists built = [] {
        Lists lists;
        const std::vector<std::string> names = Names();
        std::size_t before = heapInUse;
        lists.list = std::make_unique<SortedStringList>(8, 8);
        for (const std::string& name : names) {
            lists.list->Add(ShortString(name));
        }
        lists.listBytes = heapInUse - before;

        before = heapInUse;
        std::vector<std::string> sorted;
        for (const std::string& name : names) {
            const auto place = std::lower_bound(sorted.begin(), sorted.end(), name);
            sorted.insert(place, name);
        }
        sorted.shrink_to_fit();
        lists.vectorBytes = heapInUse - before;
        lists.vector = std::move(sorted);

        std::mt19937 random(11);
        for (int k = 0; k < 1024; ++k) {
            std::string key = names[random() % names.size()];
            if (k % 2 == 1) {
                key += 'x';
            }
            lists.keys.push_back(key);
        }
        return lists;
    }();
    return built;
}

void SortedListMemory(benchmark::State& state) {
    const Lists& lists = Built();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lists.list->Count());
    }
    state.counters["list_bytes"] = static_cast<double>(lists.listBytes);
    state.counters["vector_bytes"] = static_cast<double>(lists.vectorBytes);
    state.counters["ratio"] =
        static_cast<double>(lists.listBytes) / static_cast<double>(lists.vectorBytes);
    state.SetLabel(std::to_string(lists.list->Count()) + " names");
}
BENCHMARK(SortedListMemory)->Iterations(1);

// Both searches in alternating batches over the same keys; reports the time
// of one search in each and their ratio (list / lower_bound).
void SortedListFindVersusLowerBound(benchmark::State& state) {
    const Lists& lists = Built();
    std::vector<ShortString> shortKeys;
    for (const std::string& key : lists.keys) {
        shortKeys.emplace_back(key);
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration listTime{};
    Clock::duration vectorTime{};
    std::size_t mismatches = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::size_t found = 0;
        for (const ShortString& key : shortKeys) {
            found += lists.list->Find(key).found ? 1 : 0;
        }
        const auto middle = Clock::now();
        std::size_t alsoFound = 0;
        for (const std::string& key : lists.keys) {
            const auto place = std::lower_bound(lists.vector.begin(), lists.vector.end(), key);
            alsoFound += place != lists.vector.end() && *place == key ? 1 : 0;
        }
        const auto end = Clock::now();
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(alsoFound);
        mismatches += found != alsoFound ? 1 : 0;
        listTime += middle - start;
        vectorTime += end - middle;
    }
    if (mismatches != 0) {
        state.SkipWithError("the two searches disagree");
        return;
    }
    const double searches = static_cast<double>(state.iterations() * lists.keys.size());
    const double listNs = std::chrono::duration<double, std::nano>(listTime).count() / searches;
    const double vectorNs = std::chrono::duration<double, std::nano>(vectorTime).count() / searches;
    state.counters["list_ns"] = listNs;
    state.counters["lower_bound_ns"] = vectorNs;
    state.counters["ratio"] = listNs / vectorNs;
}
BENCHMARK(SortedListFindVersusLowerBound);

}  // namespace
