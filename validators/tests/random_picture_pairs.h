#pragma once

#include <cstdint>
#include <random>
#include <string>

// Pictures and texts for comparing two matchers, drawn from a seeded
// generator so that a failure can be replayed. The mix:
// - well-formed pictures built from the picture grammar, each with a text
//   that follows one way through it, then often cut short, altered, padded
//   with spaces where literals stand or extended, so that complete,
//   incomplete and mismatching texts all come up;
// - character soup from the picture's special and ordinary characters,
//   which yields malformed pictures (unclosed or reversed groups, stray
//   escapes, long counts) that may still pass the syntax check;
// - now and then a long picture of nested repetitions of alternatives
//   against a long text, which runs into the step budget.
struct PicturePair {
    std::string picture;
    std::string text;
};

class RandomPicturePairs {
public:
    explicit RandomPicturePairs(std::uint64_t seed) : random_(seed) {}

    PicturePair Next();
    // A well-formed picture with its text, as the first part of the mix.
    PicturePair NextWellFormed() { return WellFormed(); }

private:
    int Below(int bound);
    bool Chance(int percent) { return Below(100) < percent; }
    char OneOf(const std::string& characters);
    // Appends one element of the grammar to picture and a text for it to sample.
    void Element(int depth, std::string& picture, std::string& sample);
    void Alternatives(int depth, std::string& picture, std::string& sample);
    void Sequence(int depth, std::string& picture, std::string& sample);
    PicturePair WellFormed();
    PicturePair Soup();
    PicturePair Heavy();
    std::string Mutated(std::string sample);

    std::mt19937_64 random_;
};
