#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "utf8_decoder.h"
#include "windows1252.h"

namespace terminal {
namespace {

TEST(Windows1252Test, MapsCodePointsToBytesAndRefusesTheRest) {
    struct Row {
        char32_t codePoint;
        std::optional<unsigned char> byte;
    };
    const Row rows[] = {
        {U'A', 'A'},
        {0x7F, 0x7F},
        {0x20AC, 0x80},  // euro sign
        {0x201C, 0x93},  // left double quotation mark
        {0x0178, 0x9F},  // last of the typographic block
        {0x00A0, 0xA0},
        {0x00E9, 0xE9},
        {0x00FF, 0xFF},
        {0x0080, std::nullopt},  // C1 controls are not characters of the set
        {0x0081, std::nullopt},
        {0x009F, std::nullopt},
        {0x0100, std::nullopt},
        {0x20AD, std::nullopt},
        {0x1F600, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<unsigned long>(row.codePoint));
        EXPECT_EQ(Windows1252::FromCodePoint(row.codePoint), row.byte);
    }
}

TEST(Windows1252Test, EveryUsedByteGoesToUnicodeAndBack) {
    const unsigned char unused[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto byte = static_cast<unsigned char>(value);
        const std::optional<char32_t> codePoint = Windows1252::ToCodePoint(byte);
        if (std::find(std::begin(unused), std::end(unused), byte) != std::end(unused)) {
            EXPECT_FALSE(codePoint.has_value());
            continue;
        }
        ASSERT_TRUE(codePoint.has_value());
        EXPECT_EQ(Windows1252::FromCodePoint(*codePoint), byte);
    }
}

// Feeds the bytes and lists what the decoder made of them: a code point for
// each Complete step, 0xFFFFFFFF for each Invalid step.
std::vector<char32_t> Decode(const std::string& bytes) {
    Utf8Decoder decoder;
    std::vector<char32_t> result;
    for (const char c : bytes) {
        switch (decoder.Feed(static_cast<unsigned char>(c))) {
            case Utf8Decoder::Step::Complete:
                result.push_back(decoder.CodePoint());
                break;
            case Utf8Decoder::Step::Invalid:
                result.push_back(0xFFFFFFFF);
                break;
            case Utf8Decoder::Step::NeedMore:
                break;
        }
    }
    return result;
}

TEST(Utf8DecoderTest, DecodesCharactersAndDropsMalformedSequences) {
    constexpr char32_t bad = 0xFFFFFFFF;
    struct Row {
        std::string bytes;
        std::vector<char32_t> decoded;
    };
    const Row rows[] = {
        {"a1", {U'a', U'1'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {}},  // incomplete: waits for more
        {"\xC3"
         "a",
         {bad}},  // a sequence broken off drops the byte after it
        {"\x80"
         "a",
         {bad, U'a'}},                // a stray continuation byte
        {"\xC0\xAF", {bad}},          // overlong '/'
        {"\xED\xA0\x80", {bad}},      // a surrogate
        {"\xF4\x90\x80\x80", {bad}},  // past U+10FFFF
        {"\xFF"
         "b",
         {bad, U'b'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(Decode(row.bytes), row.decoded);
    }
}

}  // namespace
}  // namespace terminal
