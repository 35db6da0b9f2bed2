#include "picture_analysis.h"

#include <algorithm>

#include "picture_syntax.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The characters that stop literal filling.
bool IsSpecial(char c) {
    switch (c) {
        case '#':
        case '?':
        case '&':
        case '!':
        case '@':
        case '*':
        case '{':
        case '}':
        case '[':
        case ']':
        case ',':
            return true;
        default:
            return false;
    }
}

PictureAnalysis::Kind KindOf(char c) {
    using Kind = PictureAnalysis::Kind;
    switch (c) {
        case '#':
            return Kind::Digit;
        case '?':
            return Kind::Letter;
        case '&':
            return Kind::UpperLetter;
        case '!':
            return Kind::UpperAny;
        case '@':
            return Kind::Any;
        case '*':
            return Kind::Repeat;
        case '{':
            return Kind::Group;
        case '[':
            return Kind::OptionalGroup;
        case ';':
            return Kind::Escape;
        case ',':
            return Kind::Comma;
        default:
            return Kind::Literal;
    }
}

constexpr int MaxCount = 65535;

}  // namespace

PictureAnalysis::PictureAnalysis(const ShortString& picture)
    : passesSyntaxCheck_(PictureSyntaxPasses(picture)),
      end_(static_cast<int>(picture.Length()) + 1) {
    const int length = end_ - 1;
    const auto positions = static_cast<std::size_t>(end_) + 2;
    cells_.assign(positions,
                  Cell{Kind::End, Test::Any, false, false, 0, 0, false, 0, 0, 255, false, 0, 0, 0,
                       static_cast<std::int16_t>(end_), static_cast<std::int16_t>(end_)});
    trails_.assign(positions, Trail{});

    for (int p = 1; p <= length; ++p) {
        Cell& cell = cells_[static_cast<std::size_t>(p)];
        cell.character = picture[static_cast<std::size_t>(p)];
        cell.upper = ToUpper(cell.character);
        cell.kind = KindOf(cell.character);
        switch (cell.kind) {
            case Kind::Digit:
                cell.test = Test::Digit;
                cell.low = '0';
                cell.span = 9;
                break;
            case Kind::Letter:
            case Kind::UpperLetter:
                cell.test = Test::Letter;
                cell.storesUpper = cell.kind == Kind::UpperLetter;
                cell.fold = 0x20;
                cell.low = 'a';
                cell.span = 'z' - 'a';
                break;
            case Kind::UpperAny:
                cell.storesUpper = true;
                break;
            case Kind::Literal: {
                cell.test = Test::Literal;
                cell.storesOwn = true;
                cell.spaceMatches = true;
                const auto code = static_cast<unsigned char>(cell.character);
                const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
                // A letter matches in either case; any other character only itself.
                cell.fold = letter ? 0x20 : 0;
                cell.low = letter ? static_cast<std::uint8_t>(code | 0x20) : code;
                cell.span = 0;
                break;
            }
            default:
                break;
        }
        if (cell.kind == Kind::Repeat) {
            int count = 0;
            int k = p + 1;
            while (k <= length && IsDigit(picture[static_cast<std::size_t>(k)])) {
                count =
                    std::min(count * 10 + (picture[static_cast<std::size_t>(k)] - '0'), MaxCount);
                ++k;
            }
            cell.countDigits = static_cast<std::uint8_t>(k - p - 1);
            cell.count = static_cast<std::uint16_t>(count);
        }
    }

    for (int p = length; p >= 1; --p) {
        Cell& cell = cells_[static_cast<std::size_t>(p)];
        if (cell.kind <= Kind::Literal) {
            cell.run = static_cast<std::uint8_t>(
                std::min(1 + cells_[static_cast<std::size_t>(p + 1)].run, 255));
        }
    }

    // An element's walk looks up the ends of the repetitions' elements and
    // of the groups it contains, which all start after it: analyse from the
    // right. Most elements are one character, walked in one step (nested is
    // read only where a group starts).
    NestedWalks nested;
    for (int p = length; p >= 1; --p) {
        Cell& cell = cells_[static_cast<std::size_t>(p)];
        if ((cell.kind <= Kind::Literal || cell.kind == Kind::Comma) && cell.character != ']' &&
            cell.character != '}') {
            trails_[static_cast<std::size_t>(p)].walkSteps = 1;
            cell.elementEnd = static_cast<std::int16_t>(p + 1);
            cell.closed = true;
            continue;
        }
        AnalyseElement(picture, p, nested);
    }

    for (int p = length; p >= 1; --p) {
        const auto at = static_cast<std::size_t>(p);
        Cell& cell = cells_[at];
        if (cell.kind == Kind::Comma) {
            cell.alternativeEnd = static_cast<std::int16_t>(p);
            continue;
        }
        const auto next = static_cast<std::size_t>(cell.elementEnd);
        cell.alternativeEnd = cells_[next].alternativeEnd;
        trails_[at].chainLength = static_cast<std::uint16_t>(trails_[next].chainLength + 1);
    }

    for (int p = length; p >= 1; --p) {
        const char c = picture[static_cast<std::size_t>(p)];
        if (IsSpecial(c)) {
            continue;
        }
        Trail& step = trails_[static_cast<std::size_t>(p)];
        int next = p + 1;
        if (c == ';') {
            if (p + 1 > length) {
                continue;
            }
            step.fillCharacter = picture[static_cast<std::size_t>(p + 1)];
            next = p + 2;
        } else {
            step.fillCharacter = c;
        }
        step.fillNext = static_cast<std::int16_t>(next);
        step.fillCount =
            static_cast<std::int16_t>(1 + trails_[static_cast<std::size_t>(next)].fillCount);
    }
}

// Walks the element at position as the matcher first walks it, counting
// the steps that walk charges: one for every character, one for every count
// digit and one for every look-up of a contained repetition's element.
// The walk ends where both bracket counts are back at zero. A group met on
// the way whose own walk closed without either count going below zero is
// passed over in one go, its steps known, while this walk's counts are not
// below zero either: the counts within it then add to this walk's, which are
// not both zero, so none of its characters can end this walk. Nested groups
// are thus walked once each, not once per group around them.
void PictureAnalysis::AnalyseElement(const ShortString& picture, int position,
                                     NestedWalks& nested) {
    std::uint32_t steps = 0;
    int squares = 0;
    int curls = 0;
    int k = position;
    bool closed = false;
    bool neverBelowZero = true;
    nested[static_cast<std::size_t>(position)] = false;  // the walk's own bracket is walked
    // Passes over the group at k, where that is sound.
    const auto passOver = [&] {
        if (!nested[static_cast<std::size_t>(k)] || !neverBelowZero) {
            return false;
        }
        steps += trails_[static_cast<std::size_t>(k)].walkSteps;
        k = cells_[static_cast<std::size_t>(k)].elementEnd;
        return true;
    };
    while (k < end_) {
        switch (picture[static_cast<std::size_t>(k)]) {
            case '[':
                if (passOver()) {
                    continue;
                }
                ++squares;
                ++k;
                break;
            case '{':
                if (passOver()) {
                    continue;
                }
                ++curls;
                ++k;
                break;
            case ']':
                --squares;
                neverBelowZero = neverBelowZero && squares >= 0;
                ++k;
                break;
            case '}':
                --curls;
                neverBelowZero = neverBelowZero && curls >= 0;
                ++k;
                break;
            case ';':
                k += 2;
                break;
            case '*': {
                const int digits = cells_[static_cast<std::size_t>(k)].countDigits;
                steps += static_cast<std::uint32_t>(digits);
                k += 1 + digits;
                if (k < end_) {
                    ++steps;
                    k = cells_[static_cast<std::size_t>(k)].elementEnd;
                }
                break;
            }
            default:
                ++k;
                break;
        }
        ++steps;
        if (squares == 0 && curls == 0) {
            closed = true;
            break;
        }
    }
    nested[static_cast<std::size_t>(position)] = closed && neverBelowZero;
    trails_[static_cast<std::size_t>(position)].walkSteps = static_cast<std::uint16_t>(steps);
    Cell& cell = cells_[static_cast<std::size_t>(position)];
    cell.elementEnd = static_cast<std::int16_t>(std::min(k, end_));
    cell.closed = closed;
}

bool PictureAnalysis::AppendFill(ShortString& text, int position) const {
    if (position > Length() || FillCount(position) == 0) {
        return false;
    }
    int k = position;
    for (int left = FillCount(position); left > 0; --left) {
        if (!text.Append(FillCharacter(k))) {
            break;  // a full text takes nothing more
        }
        k = FillNext(k);
    }
    return true;
}
