/*
 * Makes random pairs of a picture and a text. Next picks one of three generators: pictures built
 * by the grammar, pictures of random characters, and deeply nested repetitions. The grammar one
 * recurses from alternatives through sequences to elements, which append to the picture and to a
 * sample text side by side; the sample is then altered so that near misses come up too. The draws
 * share the engine in random_, so adding or reordering one changes the pairs that follow for the
 * same seed.
 */
#include "random_picture_pairs.h"

#include <algorithm>

namespace {

const std::string Digits = "0123456789";
const std::string Letters = "abcxyzABCXYZ";
// Characters that texts are made of: digits, letters, spaces, and the
// picture's own special characters, which are literals in a text.
const std::string TextCharacters = "0123456789aAbBmMpPzZ  :-.,;#*{}[]/\xe9";
// Written into pictures unescaped, so no digit is listed: right after '*' it would be read as a
// count.
const std::string Literals = "aAbBmMpP:-./ ()\xe9";
const std::string SoupCharacters = "##??&&!@**{{}}[[]],,;;aAbm: -0123";

// WellFormed and Soup can go one past this, to 255; Heavy stops here.
constexpr std::size_t MaxPicture = 254;
constexpr std::size_t MaxText = 255;

}  // namespace

// Gives 0 to bound - 1. The bound must be at least 1, as the distribution is undefined for an
// empty range.
int RandomPicturePairs::Below(int bound) {
    return std::uniform_int_distribution<int>(0, bound - 1)(random_);
}

// A character listed twice is drawn twice as often, which is how the strings above weight their
// characters.
char RandomPicturePairs::OneOf(const std::string& characters) {
    return characters[static_cast<std::size_t>(Below(static_cast<int>(characters.size())))];
}

// Of 20,000 pairs about 80 are Heavy, 14,920 WellFormed and 5,000 Soup.
PicturePair RandomPicturePairs::Next() {
    const int kind = Below(1000);
    if (kind < 4) {
        return Heavy();
    }
    if (kind < 750) {
        return WellFormed();
    }
    return Soup();
}

// Below depth 3 only the first eight choices remain, none of which recurses, so the nesting ends.
void RandomPicturePairs::Element(int depth, std::string& picture, std::string& sample) {
    const int choice = depth > 3 ? Below(8) : Below(12);
    switch (choice) {
        case 0:
        case 1:
            picture += '#';
            sample += OneOf(Digits);
            break;
        case 2:
            picture += OneOf("?&");
            sample += OneOf(Letters);
            break;
        case 3:
            picture += OneOf("!@");
            sample += OneOf(TextCharacters);
            break;
        case 4:
        case 5:
        case 6: {
            const char literal = OneOf(Literals);
            picture += literal;
            sample += literal;
            break;
        }
        case 7: {
            const char escaped = OneOf("#*,;{[]}a1");
            picture += ';';
            picture += escaped;
            sample += escaped;
            break;
        }
        case 8:
        case 9: {
            picture += '*';
            int passes = Below(4);
            if (Chance(50)) {
                passes = 1 + Below(3);
                // Now and then the count written is unrelated to the passes sampled: "*250#" may
                // come with only two digits.
                picture += std::to_string(Chance(90) ? passes : Below(400));
                if (Chance(20)) {
                    // A literal digit after a count must be escaped, or it
                    // joins the count.
                    picture += ';';
                }
            }
            std::string element;
            std::string elementSample;
            Element(depth + 1, element, elementSample);
            picture += element;
            // Draws a new element for each pass and uses its sample only if its picture came out
            // the same. So "*3#" can get "384" rather than "333"; otherwise the first sample is
            // repeated.
            for (int pass = 0; pass < passes; ++pass) {
                std::string again;
                std::string passSample;
                Element(depth + 1, again, passSample);
                sample += again == element ? passSample : elementSample;
            }
            break;
        }
        case 10:
            picture += '{';
            Alternatives(depth + 1, picture, sample);
            picture += '}';
            break;
        default: {
            picture += '[';
            std::string inside;
            Alternatives(depth + 1, picture, inside);
            picture += ']';
            if (Chance(70)) {
                sample += inside;
            }
            break;
        }
    }
}

// May add no element at all, which gives empty alternatives such as in "{,a}".
void RandomPicturePairs::Sequence(int depth, std::string& picture, std::string& sample) {
    const int elements = Below(depth == 0 ? 8 : 4);
    for (int k = 0; k < elements; ++k) {
        Element(depth, picture, sample);
    }
}

// The picture gets every alternative, the sample only the chosen one. It need not match: in
// "{a,ab}" the sample "ab" is refused, since "a" completes first.
void RandomPicturePairs::Alternatives(int depth, std::string& picture, std::string& sample) {
    const int count = 1 + (Chance(50) ? Below(3) : 0);
    const int chosen = Below(count);
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            picture += ',';
        }
        std::string alternativeSample;
        Sequence(depth, picture, alternativeSample);
        if (k == chosen) {
            sample += alternativeSample;
        }
    }
}

std::string RandomPicturePairs::Mutated(std::string sample) {
    const int edits = Below(3);
    for (int k = 0; k < edits && !sample.empty(); ++k) {
        const auto at = static_cast<std::size_t>(Below(static_cast<int>(sample.size())));
        switch (Below(4)) {
            case 0:
                sample[at] = ' ';  // a space stands for any literal
                break;
            case 1:
                sample[at] = OneOf(TextCharacters);
                break;
            case 2:
                sample.erase(at, 1);
                break;
            default:
                // On a character that is no letter this gives some other byte; a space becomes a
                // zero byte.
                sample[at] = static_cast<char>(sample[at] ^ 0x20);  // the other case
                break;
        }
    }
    // Two times in six the text is cut to a shorter prefix, possibly an empty one, and once in six
    // it gains a character.
    switch (Below(6)) {
        case 0:
        case 1:
            if (!sample.empty()) {
                sample.resize(static_cast<std::size_t>(Below(static_cast<int>(sample.size()))));
            }
            break;
        case 2:
            sample += OneOf(TextCharacters);
            break;
        default:
            break;
    }
    return sample;
}

PicturePair RandomPicturePairs::WellFormed() {
    std::string picture;
    std::string sample;
    Alternatives(0, picture, sample);
    if (picture.empty()) {
        picture.push_back('#');
    }
    if (Chance(3)) {
        // Long pictures and texts, up to the limits.
        while (picture.size() < MaxPicture / 2) {
            // Joins the last top-level alternative: "a,b" grows to "a,b#", so a sample taken from
            // "a" may no longer fit.
            std::string more;
            std::string moreSample;
            Sequence(1, more, moreSample);
            picture += more;
            sample += moreSample;
        }
    }
    // The cut can fall inside a group or after a ';', so malformed pictures come from here as
    // well.
    picture.resize(std::min(picture.size(), MaxPicture + (Chance(10) ? 1 : 0)));
    std::string text = Chance(85) ? Mutated(sample) : std::string();
    if (text.empty() && Chance(50)) {
        for (int k = Below(12); k > 0; --k) {
            text += OneOf(TextCharacters);
        }
    }
    text.resize(std::min(text.size(), MaxText));
    return {picture, text};
}

PicturePair RandomPicturePairs::Soup() {
    std::string picture;
    const int length = Chance(5) ? 1 + Below(static_cast<int>(MaxPicture) + 1) : 1 + Below(20);
    for (int k = 0; k < length; ++k) {
        picture += Chance(8) ? OneOf(Digits) : OneOf(SoupCharacters);
    }
    std::string text;
    const int textLength = Chance(5) ? Below(static_cast<int>(MaxText) + 1) : Below(14);
    for (int k = 0; k < textLength; ++k) {
        text += OneOf(TextCharacters);
    }
    return {picture, text};
}

PicturePair RandomPicturePairs::Heavy() {
    // Repetitions of alternatives nested in one another re-read the same
    // text at every level.
    std::string picture = "#";
    // A level adds six or eight characters: "#" becomes "*{#a,#}", then "*{*{#a,#}a,#}". The
    // deepest pictures can pass the limit, and the cut below then leaves groups unclosed.
    const int depth = 2 + Below(40);
    for (int level = 0; level < depth; ++level) {
        std::string outer = "*{";
        outer += picture;
        outer += OneOf("ab");
        outer += Chance(80) ? ",#}" : ",[#]}";
        picture = outer;
    }
    picture.resize(std::min(picture.size(), MaxPicture));
    std::string text(static_cast<std::size_t>(100 + Below(156)), OneOf("78"));
    if (Chance(70)) {
        text.back() = 'b';
    }
    return {picture, text};
}
