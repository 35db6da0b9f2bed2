#include "picture_matcher.h"

#include <algorithm>
#include <bit>

namespace {

using Kind = PictureAnalysis::Kind;
using Test = PictureAnalysis::Test;

// Whether an element that matches one character takes c.
bool Accepts(const PictureAnalysis::Cell& cell, char c) {
    const auto code = static_cast<unsigned char>(c);
    return static_cast<unsigned char>((code | cell.fold) - cell.low) <= cell.span ||
           (code == ' ' && cell.spaceMatches);
}

// What such an element stores for a character it took.
char Stored(const PictureAnalysis::Cell& cell, char c) {
    return cell.storesOwn ? cell.character : cell.storesUpper ? PictureAnalysis::ToUpper(c) : c;
}

// Whether storing it puts a literal in place of a space.
bool FillsSpace(const PictureAnalysis::Cell& cell, char c) {
    return c == ' ' && cell.storesOwn && cell.character != ' ';
}

bool Disjoint(const PictureStepCharges::PositionSet& a, const PictureStepCharges::PositionSet& b) {
    return ((a[0] & b[0]) | (a[1] & b[1]) | (a[2] & b[2]) | (a[3] & b[3])) == 0;
}

void Unite(PictureStepCharges::PositionSet& set, const PictureStepCharges::PositionSet& other) {
    set[0] |= other[0];
    set[1] |= other[1];
    set[2] |= other[2];
    set[3] |= other[3];
}

void Add(PictureStepCharges::PositionSet& set, int position) {
    const auto at = static_cast<unsigned>(position);
    set[at / 64] |= std::uint64_t{1} << (at % 64);
}

}  // namespace

PictureStepCharges::PictureStepCharges(const PictureAnalysis& picture) {
    const int length = picture.Length();
    const auto positions = static_cast<std::size_t>(picture.End()) + 2;
    walks_.assign(positions, WalkCharge{});
    chains_.assign(positions, ChainCharge{});
    const PictureAnalysis::Cell* cells = picture.Cells();

    // The walk of an element passes over its characters, and over the
    // element of each repetition it contains, which starts after it: from
    // the right, those are known when the element's turn comes. Only the
    // escapes and the repetitions change the walk's way; from each
    // position, the next of them (or the end).
    std::array<std::int16_t, ShortString::MaxLength + 3> nextTurn;
    const int end = picture.End();
    nextTurn[static_cast<std::size_t>(end)] = static_cast<std::int16_t>(end);
    nextTurn[static_cast<std::size_t>(end) + 1] = static_cast<std::int16_t>(end + 1);
    for (int k = length; k >= 1; --k) {
        const Kind kind = cells[k].kind;
        nextTurn[static_cast<std::size_t>(k)] = kind == Kind::Escape || kind == Kind::Repeat
                                                    ? static_cast<std::int16_t>(k)
                                                    : nextTurn[static_cast<std::size_t>(k) + 1];
    }
    for (int p = length; p >= 1; --p) {
        WalkCharge& walk = walks_[static_cast<std::size_t>(p)];
        walk.firstChild = static_cast<std::uint32_t>(children_.size());
        walk.freshSteps = picture.WalkSteps(p);
        Add(walk.freshWalked, p);
        const int elementEnd = cells[p].elementEnd;
        for (int k = nextTurn[static_cast<std::size_t>(p)]; k < elementEnd;
             k = nextTurn[static_cast<std::size_t>(k)]) {
            const PictureAnalysis::Cell& cell = cells[k];
            if (cell.kind == Kind::Escape) {
                k += 2;
            } else if ((k += 1 + cell.countDigits) < end) {
                children_.push_back(static_cast<std::int16_t>(k));
                ++walk.childCount;
                const WalkCharge& child = walks_[static_cast<std::size_t>(k)];
                walk.freshSteps += child.freshSteps;
                Unite(walk.freshWalked, child.freshWalked);
                k = cells[k].elementEnd;
            }
        }
    }

    for (int p = length; p >= 1; --p) {
        if (cells[p].kind == Kind::Comma) {
            continue;
        }
        const auto at = static_cast<std::size_t>(p);
        ChainCharge& chain = chains_[at];
        chain = chains_[static_cast<std::size_t>(cells[p].elementEnd)];
        chain.freshSteps += 1 + walks_[at].freshSteps;
        Unite(chain.freshWalked, walks_[at].freshWalked);
        Add(chain.elements, p);
    }

    // A simple group's match: per alternative, a step for each element and
    // one for its end, one to look for the next alternative and the first
    // look-up of the alternative's end.
    simpleGroupSteps_.assign(positions, 0);
    oneCharacterGroups_.assign(positions, 0);
    for (int p = 1; p <= length; ++p) {
        const PictureAnalysis::Cell& cell = cells[p];
        if ((cell.kind != Kind::Group && cell.kind != Kind::OptionalGroup) || !cell.closed) {
            continue;
        }
        const int contentEnd = cell.elementEnd - 1;
        std::uint32_t steps = 2;
        bool simple = true;
        int longest = 0;
        int alternativeStart = p + 1;
        for (int k = p + 1; k <= contentEnd && simple; ++k) {
            const PictureAnalysis::Cell& inside = cells[k];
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
}

PictureMatcher::PictureMatcher(const PictureAnalysis& picture, const PictureStepCharges& charges,
                               ShortString& text)
    : picture_(picture),
      charges_(charges),
      cells_(picture.Cells()),
      textString_(text),
      text_(&text[1] - 1),
      textLength_(static_cast<int>(text.Length())) {}

void PictureMatcher::Restart() {
    i_ = 1;
    j_ = 1;
    textLength_ = static_cast<int>(textString_.Length());
}

PictureResult PictureMatcher::MatchWhole(bool fill) {
    PictureResult r = MatchAlternatives(PictureEnd());
    if (r != PictureResult::Mismatch && r != PictureResult::BadPicture && j_ <= textLength_) {
        r = PictureResult::Mismatch;
    }
    if (r == PictureResult::Incomplete && fill && !BudgetExhausted() &&
        picture_.AppendFill(textString_, i_)) {
        Restart();
        r = MatchAlternatives(PictureEnd());
    }
    if (BudgetExhausted()) {
        return PictureResult::Mismatch;
    }
    return Reported(r);
}

// Like an element's end, the end of an alternative within a scope is its end
// within the whole picture, cut at the scope end.
[[gnu::always_inline]] inline bool PictureMatcher::ToNextAlternative(int scopeEnd) {
    if (i_ < scopeEnd) {
        if (!Spend()) {
            return false;
        }
        if (!Contains(alternativesKnown_, i_)) {
            if (!ChargeChain(i_)) {
                return false;
            }
            Insert(alternativesKnown_, i_);
        }
        i_ = std::min(static_cast<int>(cells_[i_].alternativeEnd), scopeEnd);
    }
    if (i_ < scopeEnd) {
        ++i_;
    }
    return i_ < scopeEnd;
}

bool PictureMatcher::Spend() {
    if (stepsLeft_ == 0) {
        return false;
    }
    --stepsLeft_;
    return true;
}

bool PictureMatcher::Charge(std::uint32_t steps) {
    if (steps > stepsLeft_) {
        stepsLeft_ = 0;
        return false;
    }
    stepsLeft_ -= steps;
    return true;
}

// A group or optional group whose alternatives are each one one-character
// element or empty ("{a,p}", "[#]", "[+,-]"), met by the sequence loop with
// text left at J, when the budget is far enough away. It spends the steps
// MatchGroup would: one to find the group's end (with the first walk of it);
// for each alternative tried, one for its element and, when the character
// does not fit, one to look for the next alternative (with the first
// look-up of the alternative's end); one for the end of the alternative that
// fits. Answers NotHandled, with nothing done, for any other group;
// otherwise I is past the group and mark is what the loop makes of the
// group's answer, and the answer says whether the loop goes on.
[[gnu::always_inline]] inline PictureMatcher::Choice PictureMatcher::OneCharacterChoice(
    int scopeEnd, PictureResult& mark) {
    const int start = i_;
    const int groupEnd = cells_[start].elementEnd;
    if (!charges_.OneCharacterGroup(start) || groupEnd > scopeEnd ||
        stepsLeft_ <= charges_.SimpleGroupSteps(start) + picture_.WalkSteps(start) + 1) {
        return Choice::NotHandled;
    }
    --stepsLeft_;
    if (!Walked(start)) {
        Insert(walked_, start);
        stepsLeft_ -= picture_.WalkSteps(start);
    }
    const int contentEnd = groupEnd - 1;
    char& slot = text_[j_];
    const char c = slot;
    i_ = groupEnd;
    for (int alternative = start + 1;;) {
        --stepsLeft_;
        const PictureAnalysis::Cell& element = cells_[alternative];
        if (alternative >= contentEnd || element.kind == Kind::Comma) {
            mark = PictureResult::Incomplete;  // an empty alternative
            return Choice::GoOn;
        }
        if (Accepts(element, c)) {
            if (FillsSpace(element, c)) {
                ++spaceFills_;
            }
            slot = Stored(element, c);
            --stepsLeft_;
            ++j_;
            mark = PictureResult::Incomplete;
            return Choice::GoOn;
        }
        --stepsLeft_;
        if (!Contains(alternativesKnown_, alternative)) {
            static_cast<void>(ChargeChain(alternative));
            Insert(alternativesKnown_, alternative);
        }
        int next = std::min(static_cast<int>(element.alternativeEnd), contentEnd);
        if (next < contentEnd) {
            ++next;
        }
        if (next >= contentEnd) {
            break;
        }
        alternative = next;
    }
    // No alternative fits: an optional group is left out, a group fails.
    if (cells_[start].kind == Kind::OptionalGroup) {
        mark = PictureResult::IncompleteOpen;
        return Choice::GoOn;
    }
    mark = PictureResult::Mismatch;
    return Choice::Fails;
}

PictureResult PictureMatcher::MatchSequence(int scopeEnd) {
    return Sequence(scopeEnd);
}

// Inlined into MatchAlternatives, which runs it for every alternative tried.
[[gnu::always_inline]] inline PictureResult PictureMatcher::Sequence(int scopeEnd) {
    PictureResult mark = PictureResult::Empty;
    const PictureAnalysis::Cell* const cells = cells_;
    for (;;) {
        if (!Spend()) {
            return PictureResult::Mismatch;
        }
        const PictureAnalysis::Cell& cell = cells[i_];
        if (i_ >= scopeEnd || cell.kind == Kind::Comma) {
            return mark == PictureResult::IncompleteOpen ? PictureResult::CompleteOpen
                                                         : PictureResult::Complete;
        }
        if (j_ > textLength_) {
            return SettleRest(mark, scopeEnd);
        }
        if (cell.kind <= Kind::Literal) {
            if (cell.run >= 4 && MatchRun(scopeEnd)) {
                mark = PictureResult::Incomplete;
                continue;
            }
            // This element and the one-character elements right after it,
            // with I, J and the steps in locals (a character stored may
            // alias any member): each further element costs the step the
            // loop would spend on it, and anything else goes back to the
            // loop, which spends its step there.
            int i = i_;
            int j = j_;
            std::size_t steps = stepsLeft_;
            std::size_t fills = 0;
            char* const text = text_;
            const int textLength = textLength_;
            for (;;) {
                const PictureAnalysis::Cell& one = cells[i];
                char& slot = text[j];
                const char c = slot;
                if (!Accepts(one, c)) {
                    i_ = i;
                    j_ = j;
                    stepsLeft_ = steps;
                    spaceFills_ += fills;
                    return PictureResult::Mismatch;
                }
                fills += FillsSpace(one, c) ? 1 : 0;
                slot = Stored(one, c);
                ++i;
                ++j;
                if (steps == 0 || i >= scopeEnd || j > textLength ||
                    cells[i].kind > Kind::Literal) {
                    break;
                }
                --steps;
            }
            i_ = i;
            j_ = j;
            stepsLeft_ = steps;
            spaceFills_ += fills;
        } else if (cell.kind == Kind::Escape) {
            char& slot = text_[j_];
            const char c = slot;
            // A ";" with nothing after it in its scope stands for itself.
            const PictureAnalysis::Cell* literal = &cell;
            if (i_ + 1 < scopeEnd) {
                ++i_;
                literal = &cells[i_];
            }
            if (PictureAnalysis::ToUpper(c) != literal->upper && c != ' ') {
                return PictureResult::Mismatch;
            }
            if (c == ' ' && literal->character != ' ') {
                ++spaceFills_;
            }
            slot = literal->character;
            ++i_;
            ++j_;
        } else if (cell.kind == Kind::OptionalGroup) {
            if (OneCharacterChoice(scopeEnd, mark) == Choice::GoOn) {
                continue;
            }
            mark = MatchGroup(scopeEnd);
            if (IsIncomplete(mark)) {
                return mark;
            }
            if (mark == PictureResult::Mismatch) {
                mark = PictureResult::CompleteOpen;
            }
        } else {
            if (cell.kind == Kind::Group) {
                const Choice choice = OneCharacterChoice(scopeEnd, mark);
                if (choice == Choice::GoOn) {
                    continue;
                }
                if (choice == Choice::Fails) {
                    return PictureResult::Mismatch;
                }
            }
            mark = cell.kind == Kind::Repeat ? MatchRepeat(scopeEnd) : MatchGroup(scopeEnd);
            if (!IsComplete(mark)) {
                return mark;
            }
        }
        mark = mark == PictureResult::CompleteOpen ? PictureResult::IncompleteOpen
                                                   : PictureResult::Incomplete;
    }
}

// I and J live in locals while the loop stores into the text (a character
// store may alias any member). Answers true when it matched the whole run as
// far as the scope, the text and the steps left allow (at least two
// elements); false when they allow fewer, with nothing done, or when an
// element fails, with I and J left there.
bool PictureMatcher::MatchRun(int scopeEnd) {
    int i = i_;
    int j = j_;
    const PictureAnalysis::Cell* const cells = cells_;
    char* const text = text_;
    // The loop has spent the step of the first element; each further one
    // costs the step the loop would have spent on it.
    const int n = std::min({static_cast<int>(cells[i].run), scopeEnd - i, textLength_ - j + 1,
                            static_cast<int>(std::min<std::size_t>(stepsLeft_, 255)) + 1});
    if (n < 2) {
        return false;
    }
    std::size_t fills = 0;
    for (int k = 0; k < n; ++k) {
        const PictureAnalysis::Cell& element = cells[i + k];
        const char character = text[j + k];
        if (!Accepts(element, character)) {
            // Leaves I and J at the element that fails, with its step spent,
            // for the caller to find the mismatch there.
            stepsLeft_ -= static_cast<std::size_t>(k);
            i_ = i + k;
            j_ = j + k;
            spaceFills_ += fills;
            return false;
        }
        fills += FillsSpace(element, character) ? 1 : 0;
        text[j + k] = Stored(element, character);
    }
    stepsLeft_ -= static_cast<std::size_t>(n - 1);
    i_ = i + n;
    j_ = j + n;
    spaceFills_ += fills;
    return true;
}

PictureResult PictureMatcher::MatchAlternatives(int scopeEnd) {
    int altStart = i_;
    const int textStart = j_;
    bool incompleteSeen = false;
    int incompleteI = 0;
    int incompleteJ = 0;

    for (;;) {
        PictureResult r = Sequence(scopeEnd);
        if (IsComplete(r) && incompleteSeen && j_ < incompleteJ) {
            r = PictureResult::Incomplete;
        }
        if (r != PictureResult::Mismatch && r != PictureResult::Incomplete) {
            if (r == PictureResult::Complete && incompleteSeen) {
                return PictureResult::CompleteOpen;
            }
            return r;
        }
        if (r == PictureResult::Incomplete && !incompleteSeen) {
            incompleteSeen = true;
            incompleteI = i_;
            incompleteJ = j_;
        }
        i_ = altStart;
        j_ = textStart;
        if (BudgetExhausted() || !ToNextAlternative(scopeEnd)) {
            if (incompleteSeen) {
                i_ = incompleteI;
                j_ = incompleteJ;
                return PictureResult::Incomplete;
            }
            return PictureResult::Mismatch;
        }
        altStart = i_;
    }
}

PictureResult PictureMatcher::SettleRest(PictureResult mark, int scopeEnd) {
    if (!IsIncomplete(mark)) {
        return mark;
    }
    int k = i_;
    while (k < scopeEnd) {
        const PictureAnalysis::Cell& cell = cells_[k];
        const bool optionalGroup = cell.kind == Kind::OptionalGroup;
        const bool openRepeat =
            cell.kind == Kind::Repeat && !(k + 1 < scopeEnd && cell.countDigits > 0);
        if (!optionalGroup && !openRepeat) {
            break;
        }
        k = SkipElement(k, scopeEnd);
    }
    return k >= scopeEnd ? PictureResult::CompleteOpen : mark;
}

PictureResult PictureMatcher::MatchRepeat(int scopeEnd) {
    const PictureAnalysis::Cell& star = cells_[i_];
    ++i_;
    int digits = star.countDigits;
    int count = star.count;
    if (i_ + digits > scopeEnd) {
        // The scope ends inside the count: only the digits before it count.
        digits = std::max(scopeEnd - i_, 0);
        count = 0;
        for (int k = 0; k < digits; ++k) {
            count = std::min(count * 10 + (cells_[i_ + k].character - '0'), 65535);
        }
    }
    if (!Charge(static_cast<std::uint32_t>(digits))) {
        return PictureResult::Mismatch;
    }
    i_ += digits;
    if (i_ > scopeEnd) {
        return PictureResult::BadPicture;
    }
    const int elementStart = i_;
    const int elementEnd = ElementEnd(scopeEnd);
    const PictureAnalysis::Cell& element = cells_[elementStart];
    if (element.kind <= Kind::Literal && elementEnd == elementStart + 1 &&
        stepsLeft_ > 2 * static_cast<std::size_t>(textLength_ - j_ + 2) +
                         charges_.ChainFreshSteps(elementStart) + 2) {
        return RepeatOneCharacter(elementStart, count);
    }
    PictureResult r = PictureResult::Complete;

    if (count > 0) {
        for (int pass = 0; pass < count; ++pass) {
            const int passTextStart = j_;
            const std::size_t passFills = spaceFills_;
            i_ = elementStart;
            r = MatchAlternatives(elementEnd);
            if (BudgetExhausted()) {
                return PictureResult::Mismatch;
            }
            if (!IsComplete(r)) {
                return r == PictureResult::Empty ? PictureResult::Incomplete : r;
            }
            if (j_ == passTextStart && spaceFills_ == passFills) {
                break;  // every further pass would repeat this one exactly
            }
        }
    } else {
        for (;;) {
            const int passTextStart = j_;
            const std::size_t passFills = spaceFills_;
            i_ = elementStart;
            r = MatchAlternatives(elementEnd);
            if (BudgetExhausted()) {
                return PictureResult::Mismatch;
            }
            if (!IsComplete(r)) {
                break;
            }
            if (j_ == passTextStart && spaceFills_ == passFills) {
                r = PictureResult::CompleteOpen;
                break;
            }
        }
        if (r == PictureResult::Empty || r == PictureResult::Mismatch) {
            r = PictureResult::CompleteOpen;
        }
    }
    i_ = elementEnd;
    return r;
}

// Each pass of such a repetition matches one character or, when the text has
// ended, answers Empty at the cost of one step; a pass that matches costs
// two (the element and the end of its alternative), and one that fails also
// looks for another alternative in the element's scope, which has none.
// The caller made sure the budget cannot run out on the way.
PictureResult PictureMatcher::RepeatOneCharacter(int elementStart, int count) {
    const PictureAnalysis::Cell& element = cells_[elementStart];
    const int elementEnd = elementStart + 1;
    char* const text = text_ + j_;
    const int left = textLength_ - j_ + 1;
    const int limit = count > 0 ? std::min(count, left) : left;
    // The passes that match: as many characters in a row as pass the test.
    int passes = 0;
    switch (element.test) {
        case Test::Digit:
            while (passes < limit && static_cast<unsigned char>(text[passes] - '0') <= 9) {
                ++passes;
            }
            break;
        case Test::Letter:
            while (passes < limit &&
                   static_cast<unsigned char>((text[passes] | 0x20) - 'a') <= 'z' - 'a') {
                ++passes;
            }
            break;
        case Test::Any:
            passes = limit;
            break;
        default:
            while (passes < limit && Accepts(element, text[passes])) {
                ++passes;
            }
            break;
    }
    if (element.storesOwn) {
        for (int k = 0; k < passes; ++k) {
            if (FillsSpace(element, text[k])) {
                ++spaceFills_;
            }
            text[k] = element.character;
        }
    } else if (element.storesUpper) {
        for (int k = 0; k < passes; ++k) {
            text[k] = PictureAnalysis::ToUpper(text[k]);
        }
    }
    stepsLeft_ -= 2 * static_cast<std::size_t>(passes);
    j_ += passes;
    if (count > 0 && passes == count) {
        i_ = elementEnd;
        return PictureResult::Complete;
    }
    if (passes == left) {
        // The next pass finds the text ended.
        --stepsLeft_;
        if (count > 0) {
            i_ = elementStart;
            return PictureResult::Incomplete;
        }
        i_ = elementEnd;
        return PictureResult::CompleteOpen;
    }
    // The next pass fails on its character and finds no other alternative.
    stepsLeft_ -= 2;
    if (!Contains(alternativesKnown_, elementStart)) {
        static_cast<void>(ChargeChain(elementStart));
        Insert(alternativesKnown_, elementStart);
    }
    i_ = elementEnd;
    return count > 0 ? PictureResult::Mismatch : PictureResult::CompleteOpen;
}

PictureResult PictureMatcher::MatchGroup(int scopeEnd) {
    bool closed = false;
    const int groupStart = i_;
    const int groupEnd = ScanElement(i_, scopeEnd, closed);
    ++i_;
    if (closed && charges_.SimpleGroupSteps(groupStart) != 0 &&
        stepsLeft_ > charges_.SimpleGroupSteps(groupStart)) {
        const PictureResult r = MatchSimpleAlternatives(groupEnd - 1);
        if (!IsIncomplete(r)) {
            i_ = groupEnd;
        }
        return r;
    }
    // An unclosed group runs to the end of the scope that holds it.
    const PictureResult r = MatchAlternatives(closed ? groupEnd - 1 : groupEnd);
    if (!IsIncomplete(r)) {
        i_ = groupEnd;
    }
    return r;
}

// MatchAlternatives for alternatives that are runs of one-character
// elements, each run matched in one go with the steps the element-by-element
// walk would spend: one per element tried and one for the end of the run.
PictureResult PictureMatcher::MatchSimpleAlternatives(int scopeEnd) {
    int altStart = i_;
    const int textStart = j_;
    const int available = textLength_ - textStart + 1;
    bool incompleteSeen = false;
    int incompleteI = 0;
    int incompleteJ = 0;
    char* const text = text_ + textStart;
    std::size_t steps = stepsLeft_;
    std::size_t fills = 0;
    auto leave = [&](int i, int j, PictureResult r) {
        i_ = i;
        j_ = j;
        stepsLeft_ = steps;
        spaceFills_ += fills;
        return r;
    };

    for (;;) {
        const PictureAnalysis::Cell& first = cells_[altStart];
        const int length = altStart < scopeEnd && first.kind <= Kind::Literal
                               ? std::min(static_cast<int>(first.run), scopeEnd - altStart)
                               : 0;
        PictureResult r = PictureResult::Complete;
        int matched = std::min(length, available);
        // Most alternatives here are one character long: the first element
        // stands apart from the loop over the rest.
        for (int k = 0; k < matched; ++k) {
            const PictureAnalysis::Cell& element = k == 0 ? first : cells_[altStart + k];
            const char character = text[k];
            if (!Accepts(element, character)) {
                matched = k;
                r = PictureResult::Mismatch;
                break;
            }
            fills += FillsSpace(element, character) ? 1 : 0;
            text[k] = Stored(element, character);
            if (matched == 1) {
                break;
            }
        }
        // A step for each element tried and, unless one failed, for the end
        // of the run; a run that the text ends inside is Empty when nothing
        // of it matched, else Incomplete (the rest of a run is never optional).
        steps -= static_cast<std::size_t>(matched) + 1;
        if (r != PictureResult::Mismatch && matched < length) {
            r = matched == 0 ? PictureResult::Empty : PictureResult::Incomplete;
        }
        const int stopI = altStart + matched;
        const int stopJ = textStart + matched;

        if (IsComplete(r) && incompleteSeen && stopJ < incompleteJ) {
            r = PictureResult::Incomplete;
        }
        if (r != PictureResult::Mismatch && r != PictureResult::Incomplete) {
            return leave(
                stopI, stopJ,
                r == PictureResult::Complete && incompleteSeen ? PictureResult::CompleteOpen : r);
        }
        if (r == PictureResult::Incomplete && !incompleteSeen) {
            incompleteSeen = true;
            incompleteI = stopI;
            incompleteJ = stopJ;
        }
        // NextAlternative from the start of this one.
        int i = altStart;
        if (i < scopeEnd) {
            --steps;
            if (!Contains(alternativesKnown_, i)) {
                stepsLeft_ = steps;
                static_cast<void>(ChargeChain(i));
                steps = stepsLeft_;
                Insert(alternativesKnown_, i);
            }
            i = std::min(static_cast<int>(cells_[i].alternativeEnd), scopeEnd);
        }
        if (i < scopeEnd) {
            ++i;
        }
        if (i >= scopeEnd) {
            return incompleteSeen ? leave(incompleteI, incompleteJ, PictureResult::Incomplete)
                                  : leave(i, textStart, PictureResult::Mismatch);
        }
        altStart = i;
    }
}

int PictureMatcher::SkipElement(int position, int scopeEnd) {
    bool closed = false;
    return ScanElement(position, scopeEnd, closed);
}

// An element's end within a scope is its end within the whole picture, cut
// at the scope end.
int PictureMatcher::ScanElement(int position, int scopeEnd, bool& closed) {
    closed = false;
    if (position >= scopeEnd || !Spend()) {
        return scopeEnd;
    }
    if (!Walked(position) && !ChargeWalk(position)) {
        return scopeEnd;
    }
    const PictureAnalysis::Cell& cell = cells_[position];
    const int end = cell.elementEnd;
    closed = cell.closed && end <= scopeEnd;
    return std::min(end, scopeEnd);
}

bool PictureMatcher::ChargeWalk(int position) {
    return Charge(WalkCharge(position));
}

std::uint32_t PictureMatcher::WalkCharge(int position) {
    // Nothing inside recorded yet (always so without repetitions inside):
    // the charge and the records are known in advance.
    if (!charges_.HasChildren(position)) {
        Insert(walked_, position);
        return picture_.WalkSteps(position);
    }
    if (Disjoint(walked_, charges_.FreshWalked(position))) {
        Unite(walked_, charges_.FreshWalked(position));
        return charges_.FreshSteps(position);
    }
    Insert(walked_, position);
    std::uint32_t steps = picture_.WalkSteps(position);
    for (const std::int16_t* child = charges_.ChildrenBegin(position);
         child != charges_.ChildrenEnd(position); ++child) {
        if (!Walked(*child)) {
            steps += WalkCharge(*child);
        }
    }
    return steps;
}

bool PictureMatcher::ChargeChain(int position) {
    if (Disjoint(walked_, charges_.ChainFreshWalked(position))) {
        Unite(walked_, charges_.ChainFreshWalked(position));
        return Charge(charges_.ChainFreshSteps(position));
    }
    std::uint32_t steps = picture_.ChainLength(position);
    const PositionSet& elements = charges_.ChainElements(position);
    for (std::size_t word = 0; word < elements.size(); ++word) {
        for (std::uint64_t unwalked = elements[word] & ~walked_[word]; unwalked != 0;
             unwalked &= unwalked - 1) {
            steps += WalkCharge(static_cast<int>(word * 64) + std::countr_zero(unwalked));
        }
    }
    return Charge(steps);
}

bool PictureMatcher::NextAlternative(int scopeEnd) {
    return ToNextAlternative(scopeEnd);
}

PictureResult PictureInterpreter::MatchWhole(ShortString& text, bool fill) const {
    PictureMatcher matcher(picture_, charges_, text);
    return matcher.MatchWhole(fill);
}

bool PictureInterpreter::MatchesCompletely(const ShortString& text) const {
    ShortString copy = text;
    PictureMatcher matcher(picture_, charges_, copy);
    return matcher.MatchWhole(false) == PictureResult::Complete;
}
