/*
 * Matches a text against a compiled picture by recursive descent, rewriting the text in place as
 * elements accept its characters. MatchWhole starts MatchAlternatives over the whole picture; that
 * runs MatchSequence per alternative, which calls MatchRepeat and MatchGroup, and these return to
 * MatchAlternatives with a narrower scope end. They share the picture position i_ and text
 * position j_, both counted from 1, and leave them where matching stopped, which is where filling
 * begins. A step budget limits the work: ends of elements and alternatives are looked up, but
 * their first lookup is charged as a walk over the picture.
 */
#include "picture_matcher.h"

#include <algorithm>

namespace {

using Kind = CompiledPicture::Kind;

// The cast makes the subtraction wrap, so characters below '0' become large numbers and one
// comparison tests both ends of the range.
bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

// Setting bit 0x20 folds upper case onto lower case. The neighbours of the letters still fail: '['
// becomes 0x7B, which gives 26, and '@' becomes 0x60, which wraps to 255.
bool IsLetter(char c) {
    return static_cast<unsigned char>((c | 0x20) - 'a') <= 'z' - 'a';
}

char ToUpper(char c) {
    return static_cast<unsigned char>(c - 'a') <= 'z' - 'a' ? static_cast<char>(c - 0x20) : c;
}

bool IsComplete(PictureResult r) {
    return r == PictureResult::Complete || r == PictureResult::CompleteOpen;
}

bool IsIncomplete(PictureResult r) {
    return r == PictureResult::Incomplete || r == PictureResult::IncompleteOpen;
}

bool Disjoint(const CompiledPicture::PositionSet& a, const CompiledPicture::PositionSet& b) {
    return ((a[0] & b[0]) | (a[1] & b[1]) | (a[2] & b[2]) | (a[3] & b[3])) == 0;
}

void Unite(CompiledPicture::PositionSet& set, const CompiledPicture::PositionSet& other) {
    set[0] |= other[0];
    set[1] |= other[1];
    set[2] |= other[2];
    set[3] |= other[3];
}

}  // namespace

// text_ is placed so that text_[1] is the first character, in step with j_. The matcher writes
// through it into the caller's string, so the string must outlive the matcher.
PictureMatcher::PictureMatcher(const CompiledPicture& picture, ShortString& text)
    : picture_(picture),
      textString_(text),
      text_(&text[1] - 1),
      textLength_(static_cast<int>(text.Length())) {}

// The length is read again because filling has lengthened the string. The steps already spent and
// the walks already charged are kept, so both matches draw on one budget.
void PictureMatcher::Restart() {
    i_ = 1;
    j_ = 1;
    textLength_ = static_cast<int>(textString_.Length());
}

PictureResult PictureMatcher::MatchWhole(bool fill) {
    PictureResult r = MatchAlternatives(PictureEnd());
    // A picture that is satisfied before the text ends does not match the whole text.
    if (r != PictureResult::Mismatch && r != PictureResult::BadPicture && j_ <= textLength_) {
        r = PictureResult::Mismatch;
    }
    // IncompleteOpen is left unfilled; only a plain Incomplete has its literals added. i_ can
    // stand just past the picture, for example after an unfinished pass of a repetition without a
    // count, so it is checked before FillCount reads there.
    if (r == PictureResult::Incomplete && fill && !BudgetExhausted() && i_ <= picture_.Length() &&
        picture_.FillCount(i_) > 0) {
        int k = i_;
        for (int left = picture_.FillCount(i_); left > 0; --left) {
            if (!textString_.Append(picture_.FillCharacter(k))) {
                break;  // a full text takes nothing more
            }
            k = picture_.FillNext(k);
        }
        Restart();
        r = MatchAlternatives(PictureEnd());
    }
    // This overrides whatever the match returned, even a completion, because the methods below may
    // return a makeshift result once the steps have run out.
    if (BudgetExhausted()) {
        return PictureResult::Mismatch;
    }
    if (r == PictureResult::CompleteOpen) {
        return PictureResult::Complete;
    }
    if (r == PictureResult::IncompleteOpen) {
        return PictureResult::Incomplete;
    }
    return r;
}

bool PictureMatcher::Spend() {
    if (stepsLeft_ == 0) {
        return false;
    }
    --stepsLeft_;
    return true;
}

// A charge that does not fit empties the budget instead of leaving the remainder, so matching
// cannot carry on with cheaper steps afterwards.
bool PictureMatcher::Charge(std::uint32_t steps) {
    if (steps > stepsLeft_) {
        stepsLeft_ = 0;
        return false;
    }
    stepsLeft_ -= steps;
    return true;
}

// Tries the alternatives in turn from the same text position. An incomplete one does not end the
// search, but the first such is remembered and returned if no later one wins. Going back resets
// only the positions: characters already stored by a failed alternative stay changed.
PictureResult PictureMatcher::MatchAlternatives(int scopeEnd) {
    int altStart = i_;
    const int textStart = j_;
    bool incompleteSeen = false;
    int incompleteI = 0;
    int incompleteJ = 0;

    for (;;) {
        PictureResult r = MatchSequence(scopeEnd);
        // A completion that took less text than the remembered incomplete alternative does not
        // win. With the alternatives "two digits and a dash" and "one digit", the text 12 stops
        // the first at j_ 3 and completes the second at j_ 2, so the result is Incomplete,
        // positioned at the dash.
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
        if (BudgetExhausted() || !NextAlternative(scopeEnd)) {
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

// I and J live in locals while the loop stores into the text (a character
// store may alias any member) and go back to the members around every call
// that reads or moves them.
PictureResult PictureMatcher::MatchSequence(int scopeEnd) {
    // mark holds the outcome so far: Empty until an element has matched, then Incomplete, or
    // IncompleteOpen right after an element that could have taken more or was left out. The next
    // plain character turns it back to Incomplete.
    PictureResult mark = PictureResult::Empty;
    int i = i_;
    int j = j_;
    char* const text = text_;
    const int textLength = textLength_;
    for (;;) {
        if (stepsLeft_ == 0) {
            i_ = i;
            j_ = j;
            return PictureResult::Mismatch;
        }
        --stepsLeft_;
        const CompiledPicture::Cell& cell = picture_.At(i);
        // This comes before the test for the end of the text, so a sequence whose last element
        // used the last character is Complete rather than Incomplete.
        if (i >= scopeEnd || cell.kind == Kind::Comma) {
            i_ = i;
            j_ = j;
            return mark == PictureResult::IncompleteOpen ? PictureResult::CompleteOpen
                                                         : PictureResult::Complete;
        }
        if (j > textLength) {
            i_ = i;
            j_ = j;
            return SettleRest(mark, scopeEnd);
        }
        char& slot = text[j];
        const char c = slot;
        switch (cell.kind) {
            case Kind::Digit:
                if (!IsDigit(c)) {
                    i_ = i;
                    j_ = j;
                    return PictureResult::Mismatch;
                }
                ++i;
                ++j;
                break;
            case Kind::Letter:
                if (!IsLetter(c)) {
                    i_ = i;
                    j_ = j;
                    return PictureResult::Mismatch;
                }
                ++i;
                ++j;
                break;
            case Kind::UpperLetter:
                if (!IsLetter(c)) {
                    i_ = i;
                    j_ = j;
                    return PictureResult::Mismatch;
                }
                slot = ToUpper(c);
                ++i;
                ++j;
                break;
            case Kind::UpperAny:
                slot = ToUpper(c);
                ++i;
                ++j;
                break;
            case Kind::Any:
                ++i;
                ++j;
                break;
            case Kind::Repeat:
            case Kind::Group:
            case Kind::OptionalGroup:
                i_ = i;
                j_ = j;
                mark = cell.kind == Kind::Repeat ? MatchRepeat(scopeEnd) : MatchGroup(scopeEnd);
                if (cell.kind == Kind::OptionalGroup) {
                    if (IsIncomplete(mark)) {
                        return mark;
                    }
                    // The mismatch has already put j_ back to where the group began and MatchGroup
                    // has moved i_ behind it, so the sequence goes on as if the group were absent.
                    if (mark == PictureResult::Mismatch) {
                        mark = PictureResult::CompleteOpen;
                    }
                } else if (!IsComplete(mark)) {
                    return mark;
                }
                i = i_;
                j = j_;
                break;
            default: {
                // A ";" with nothing after it in its scope stands for itself.
                const CompiledPicture::Cell* literal = &cell;
                if (cell.kind == Kind::Escape && i + 1 < scopeEnd) {
                    ++i;
                    literal = &picture_.At(i);
                }
                // A space in the text stands for any literal, and letters match in either case.
                // The picture's own character is stored either way, so a typed "a" against the
                // literal "A" becomes "A".
                if (ToUpper(c) != literal->upper && c != ' ') {
                    i_ = i;
                    j_ = j;
                    return PictureResult::Mismatch;
                }
                // Counted because the store outlives a failed alternative: a repetition's pass may
                // take no text and still have changed what the next pass reads.
                if (c == ' ' && literal->character != ' ') {
                    ++spaceFills_;
                }
                slot = literal->character;
                ++i;
                ++j;
                break;
            }
        }
        mark = mark == PictureResult::CompleteOpen ? PictureResult::IncompleteOpen
                                                   : PictureResult::Incomplete;
    }
}

// Decides what running out of text means: if only optional groups and repetitions without a count
// remain up to the scope end, the text is already complete. Any other element, or a comma, stops
// the walk and keeps the mark. i_ does not move, so filling still starts at the first element not
// matched.
PictureResult PictureMatcher::SettleRest(PictureResult mark, int scopeEnd) {
    if (!IsIncomplete(mark)) {
        return mark;
    }
    int k = i_;
    while (k < scopeEnd) {
        const CompiledPicture::Cell& cell = picture_.At(k);
        const bool optionalGroup = cell.kind == Kind::OptionalGroup;
        const bool openRepeat =
            cell.kind == Kind::Repeat && !(k + 1 < scopeEnd && cell.digitFollows);
        if (!optionalGroup && !openRepeat) {
            break;
        }
        k = SkipElement(k, scopeEnd);
    }
    return k >= scopeEnd ? PictureResult::CompleteOpen : mark;
}

PictureResult PictureMatcher::MatchRepeat(int scopeEnd) {
    const CompiledPicture::Cell& star = picture_.At(i_);
    ++i_;
    int digits = star.countDigits;
    int count = star.count;
    // The stored count covers all the digits in the picture, so it is worked out again from those
    // in scope. If "*123" is cut after the 2, the count goes 1, then 1 * 10 + 2 = 12. The cap at
    // 65535 keeps a long count from overflowing.
    if (i_ + digits > scopeEnd) {
        // The scope ends inside the count: only the digits before it count.
        digits = std::max(scopeEnd - i_, 0);
        count = 0;
        for (int k = 0; k < digits; ++k) {
            count = std::min(count * 10 + (picture_.At(i_ + k).character - '0'), 65535);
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
                // Empty means the text ended exactly between two passes; as passes are still owed,
                // that is Incomplete. i_ stays inside the element, so filling can go on from
                // there.
                return r == PictureResult::Empty ? PictureResult::Incomplete : r;
            }
            if (j_ == passTextStart && spaceFills_ == passFills) {
                break;  // every further pass would repeat this one exactly
            }
        }
    } else {
        // Without a count, passes run until one fails. This ends because each further pass either
        // takes text or replaces a space with another character, and no store turns a character
        // into a space.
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
        // Ending between passes or on a character the element refuses is a normal end. Two digits
        // against a repeated digit give two complete passes, then Empty, and so CompleteOpen. A
        // pass broken off by the end of the text stays Incomplete.
        if (r == PictureResult::Empty || r == PictureResult::Mismatch) {
            r = PictureResult::CompleteOpen;
        }
    }
    i_ = elementEnd;
    return r;
}

// Matches what lies between the brackets as a scope of its own. On an incomplete result i_ is left
// inside the group, because filling must continue with the group's remaining literals.
PictureResult PictureMatcher::MatchGroup(int scopeEnd) {
    bool closed = false;
    const int groupEnd = ScanElement(i_, scopeEnd, closed);
    ++i_;
    // An unclosed group runs to the end of the scope that holds it.
    const PictureResult r = MatchAlternatives(closed ? groupEnd - 1 : groupEnd);
    if (!IsIncomplete(r)) {
        i_ = groupEnd;
    }
    return r;
}

int PictureMatcher::SkipElement(int position, int scopeEnd) {
    bool closed = false;
    return ScanElement(position, scopeEnd, closed);
}

// An element's end within a scope is its end within the whole picture, cut
// at the scope end.
int PictureMatcher::ScanElement(int position, int scopeEnd, bool& closed) {
    closed = false;
    // When the steps run out the scope end is returned, which lets loops over elements finish; the
    // result is then discarded by the budget checks.
    if (position >= scopeEnd || !Spend()) {
        return scopeEnd;
    }
    if (!Walked(position) && !ChargeWalk(position)) {
        return scopeEnd;
    }
    const CompiledPicture::Cell& cell = picture_.At(position);
    const int end = cell.elementEnd;
    closed = cell.closed && end <= scopeEnd;
    return std::min(end, scopeEnd);
}

// Charges the walk over an element and those nested in it, counting each position once per
// matcher. If none of them has been walked, the precomputed total is charged at once; otherwise
// WalkCharge adds up the ones still new. Both ways need to agree, or the budget would depend on
// the route taken.
bool PictureMatcher::ChargeWalk(int position) {
    if (!picture_.HasChildren(position)) {
        Insert(walked_, position);
        return Charge(picture_.WalkSteps(position));
    }
    if (Disjoint(walked_, picture_.FreshWalked(position))) {
        Unite(walked_, picture_.FreshWalked(position));
        return Charge(picture_.FreshSteps(position));
    }
    return Charge(WalkCharge(position));
}

// Returns the sum without charging it, so the caller makes a single charge. A child already walked
// is passed over together with everything nested in it.
std::uint32_t PictureMatcher::WalkCharge(int position) {
    Insert(walked_, position);
    std::uint32_t steps = picture_.WalkSteps(position);
    for (const std::int16_t* child = picture_.ChildrenBegin(position);
         child != picture_.ChildrenEnd(position); ++child) {
        if (!Walked(*child)) {
            steps += WalkCharge(*child);
        }
    }
    return steps;
}

// Charges the search for an alternative's end: one step per element up to the comma, plus the
// walks not yet paid for. It runs to the end of the picture and not of the scope, so the charge
// depends on the position alone and alternativesKnown_ can remember it by position.
bool PictureMatcher::ChargeChain(int position) {
    if (Disjoint(walked_, picture_.ChainFreshWalked(position))) {
        Unite(walked_, picture_.ChainFreshWalked(position));
        return Charge(picture_.ChainFreshSteps(position));
    }
    std::uint32_t steps = 0;
    const int end = picture_.End();
    for (int k = position; k < end && picture_.At(k).kind != Kind::Comma;
         k = picture_.At(k).elementEnd) {
        ++steps;
        if (!Walked(k)) {
            steps += WalkCharge(k);
        }
    }
    return Charge(steps);
}

// Like an element's end, the end of an alternative within a scope is its end
// within the whole picture, cut at the scope end.
bool PictureMatcher::NextAlternative(int scopeEnd) {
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
        i_ = std::min(static_cast<int>(picture_.At(i_).alternativeEnd), scopeEnd);
    }
    if (i_ < scopeEnd) {
        ++i_;
    }
    return i_ < scopeEnd;
}
