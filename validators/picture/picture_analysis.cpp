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

void Add(PictureAnalysis::PositionSet& set, int position) {
    const auto at = static_cast<unsigned>(position);
    set[at / 64] |= std::uint64_t{1} << (at % 64);
}

void Unite(PictureAnalysis::PositionSet& set, const PictureAnalysis::PositionSet& other) {
    for (std::size_t word = 0; word < set.size(); ++word) {
        set[word] |= other[word];
    }
}

}  // namespace

PictureAnalysis::PictureAnalysis(const ShortString& picture)
    : passesSyntaxCheck_(PictureSyntaxPasses(picture)),
      end_(static_cast<int>(picture.Length()) + 1) {
    const int length = end_ - 1;
    const auto positions = static_cast<std::size_t>(end_) + 2;
    cells_.assign(positions,
                  Cell{Kind::End, Test::Any, false, false, 0, 0, false, 0, 0, 255, false, 0, 0, 0,
                       static_cast<std::int16_t>(end_), static_cast<std::int16_t>(end_)});
    walks_.assign(positions, WalkCharge{});
    chains_.assign(positions, ChainCharge{});
    fill_.assign(positions, FillStep{});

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

    // An element's walk looks up the ends of the repetitions' elements it
    // contains, which all start after it: analyse from the right.
    for (int p = length; p >= 1; --p) {
        AnalyseElement(picture, p);
    }

    for (int p = length; p >= 1; --p) {
        const auto at = static_cast<std::size_t>(p);
        Cell& cell = cells_[at];
        ChainCharge& chain = chains_[at];
        if (cell.kind == Kind::Comma) {
            cell.alternativeEnd = static_cast<std::int16_t>(p);
            continue;
        }
        const auto next = static_cast<std::size_t>(cell.elementEnd);
        cell.alternativeEnd = cells_[next].alternativeEnd;
        chain = chains_[next];
        chain.freshSteps += 1 + walks_[at].freshSteps;
        ++chain.length;
        Unite(chain.freshWalked, walks_[at].freshWalked);
        Add(chain.elements, p);
    }

    // A simple group's match: per alternative, a step for each element and
    // one for its end, one to look for the next alternative and the first
    // look-up of the alternative's end.
    simpleGroupSteps_.assign(positions, 0);
    oneCharacterGroups_.assign(positions, 0);
    for (int p = 1; p <= length; ++p) {
        const Cell& cell = cells_[static_cast<std::size_t>(p)];
        if ((cell.kind != Kind::Group && cell.kind != Kind::OptionalGroup) || !cell.closed) {
            continue;
        }
        const int contentEnd = cell.elementEnd - 1;
        std::uint32_t steps = 2;
        bool simple = true;
        int longest = 0;
        int alternativeStart = p + 1;
        for (int k = p + 1; k <= contentEnd && simple; ++k) {
            const Cell& inside = cells_[static_cast<std::size_t>(k)];
            if (k == contentEnd || inside.kind == Kind::Comma) {
                steps += static_cast<std::uint32_t>(k - alternativeStart) + 2 +
                         chains_[static_cast<std::size_t>(alternativeStart)].freshSteps;
                longest = std::max(longest, k - alternativeStart);
                alternativeStart = k + 1;
            } else if (inside.kind > Kind::Literal) {
                simple = false;
            }
        }
        if (simple) {
            simpleGroupSteps_[static_cast<std::size_t>(p)] = steps;
            oneCharacterGroups_[static_cast<std::size_t>(p)] = longest <= 1 ? 1 : 0;
        }
    }

    for (int p = length; p >= 1; --p) {
        const char c = picture[static_cast<std::size_t>(p)];
        if (IsSpecial(c)) {
            continue;
        }
        FillStep& step = fill_[static_cast<std::size_t>(p)];
        int next = p + 1;
        if (c == ';') {
            if (p + 1 > length) {
                continue;
            }
            step.character = picture[static_cast<std::size_t>(p + 1)];
            next = p + 2;
        } else {
            step.character = c;
        }
        step.next = static_cast<std::int16_t>(next);
        step.count = static_cast<std::int16_t>(1 + fill_[static_cast<std::size_t>(next)].count);
    }
}

// Walks the element at position as the matcher first walks it, counting
// the steps that walk charges: one for every character, one for every count
// digit and one for every look-up of a contained repetition's element.
void PictureAnalysis::AnalyseElement(const ShortString& picture, int position) {
    WalkCharge& walk = walks_[static_cast<std::size_t>(position)];
    walk.firstChild = static_cast<std::uint32_t>(children_.size());
    Add(walk.freshWalked, position);
    int squares = 0;
    int curls = 0;
    int k = position;
    bool closed = false;
    while (k < end_) {
        ++walk.steps;
        switch (picture[static_cast<std::size_t>(k)]) {
            case '[':
                ++squares;
                ++k;
                break;
            case ']':
                --squares;
                ++k;
                break;
            case '{':
                ++curls;
                ++k;
                break;
            case '}':
                --curls;
                ++k;
                break;
            case ';':
                k += 2;
                break;
            case '*': {
                const int digits = cells_[static_cast<std::size_t>(k)].countDigits;
                walk.steps += static_cast<std::uint32_t>(digits);
                k += 1 + digits;
                if (k < end_) {
                    ++walk.steps;
                    children_.push_back(static_cast<std::int16_t>(k));
                    ++walk.childCount;
                    const WalkCharge& child = walks_[static_cast<std::size_t>(k)];
                    walk.freshSteps += child.freshSteps;
                    Unite(walk.freshWalked, child.freshWalked);
                    k = cells_[static_cast<std::size_t>(k)].elementEnd;
                }
                break;
            }
            default:
                ++k;
                break;
        }
        if (squares == 0 && curls == 0) {
            closed = true;
            break;
        }
    }
    walk.freshSteps += walk.steps;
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
