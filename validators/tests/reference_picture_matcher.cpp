/*
 * Matches a text against a picture by recursive descent with backtracking, rewriting the text in
 * place on the way. ReferenceMatchPicture checks the syntax and starts MatchAlternatives on the
 * whole picture; that runs MatchSequence, which hands repetitions and groups to MatchRepeat and
 * MatchGroup, and these call MatchAlternatives again with a narrower scope end. All of them share
 * the two positions, the step budget and the tables of element and alternative ends, filled on
 * first use. If the text ran out early and filling is asked for, literals are appended and the
 * match runs again on what is left of the budget.
 */
#include "reference_picture_matcher.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

// Capping the count here keeps long digit runs from overflowing: the largest value before the cut
// is 65535 * 10 + 9, which fits an int.
constexpr int MaxCount = 65535;

}  // namespace

ReferencePictureMatcher::ReferencePictureMatcher(const ShortString& picture, ShortString& text)
    : picture_(picture), text_(text), pictureEnd_(static_cast<int>(picture.Length()) + 1) {
    // Indexes 0 to length + 1 are prepared, so a picture of 3 characters uses 5 entries.
    // elementClosed_ stays unset because it is read only after elementEnd_ is known, and
    // WalkElement writes both together.
    const auto positions = static_cast<std::size_t>(pictureEnd_) + 1;
    std::fill_n(elementEnd_.begin(), positions, Unknown);
    std::fill_n(alternativeEnd_.begin(), positions, Unknown);
}

// The recorded ends stay valid because the picture does not change, and spaceFills_ can keep its
// value because only differences of it are compared.
void ReferencePictureMatcher::Restart() {
    i_ = 1;
    j_ = 1;
}

// The call that takes the last step still returns true, although BudgetExhausted holds from then
// on. The zero test comes first because the unsigned counter would wrap.
bool ReferencePictureMatcher::Spend() {
    if (stepsLeft_ == 0) {
        return false;
    }
    --stepsLeft_;
    return true;
}

PictureResult ReferencePictureMatcher::MatchAlternatives(int scopeEnd) {
    int altStart = i_;
    const int textStart = j_;
    bool incompleteSeen = false;
    int incompleteI = 0;
    int incompleteJ = 0;

    for (;;) {
        PictureResult r = MatchSequence(scopeEnd);
        // A shorter complete match does not beat an earlier alternative that got further before
        // the text ran out. For "abc,a" on "ab", the first stops at J = 3 and the second completes
        // at J = 2, so the answer is Incomplete. For "abc,ab" both reach 3, and the result is
        // CompleteOpen because more could still be typed.
        if (IsComplete(r) && incompleteSeen && j_ < incompleteJ) {
            r = PictureResult::Incomplete;
        }
        if (r != PictureResult::Mismatch && r != PictureResult::Incomplete) {
            if (r == PictureResult::Complete && incompleteSeen) {
                return PictureResult::CompleteOpen;
            }
            return r;
        }
        // The first incomplete alternative is the one kept; its picture position later tells the
        // filling where to go on.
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

PictureResult ReferencePictureMatcher::MatchSequence(int scopeEnd) {
    // mark is the answer to give if the text ends before the next element. It turns IncompleteOpen
    // after an element that could have gone on or was left out, and falls back to Incomplete after
    // a plain character.
    PictureResult mark = PictureResult::Empty;
    for (;;) {
        if (!Spend()) {
            return PictureResult::Mismatch;
        }
        // This comes before the test for the text's end, so that "#" on "5" answers Complete
        // instead of going to SettleRest, which would call it open.
        if (i_ >= scopeEnd || PictureAt(i_) == ',') {
            return mark == PictureResult::IncompleteOpen ? PictureResult::CompleteOpen
                                                         : PictureResult::Complete;
        }
        if (TextEnded()) {
            return SettleRest(mark, scopeEnd);
        }
        const char c = text_[static_cast<std::size_t>(j_)];
        switch (PictureAt(i_)) {
            case '#':
                if (!IsDigit(c)) {
                    return PictureResult::Mismatch;
                }
                StoreChar(c);
                break;
            case '?':
                if (!IsLetter(c)) {
                    return PictureResult::Mismatch;
                }
                StoreChar(c);
                break;
            case '&':
                if (!IsLetter(c)) {
                    return PictureResult::Mismatch;
                }
                StoreChar(ToUpper(c));
                break;
            case '!':
                StoreChar(ToUpper(c));
                break;
            case '@':
                StoreChar(c);
                break;
            case '*':
                mark = MatchRepeat(scopeEnd);
                if (!IsComplete(mark)) {
                    return mark;
                }
                break;
            case '{':
                mark = MatchGroup(scopeEnd);
                if (!IsComplete(mark)) {
                    return mark;
                }
                break;
            case '[':
                mark = MatchGroup(scopeEnd);
                if (IsIncomplete(mark)) {
                    return mark;
                }
                if (mark == PictureResult::Mismatch) {
                    mark = PictureResult::CompleteOpen;
                }
                break;
            default: {
                // A ";" with nothing after it in its scope stands for itself.
                if (PictureAt(i_) == ';' && i_ + 1 < scopeEnd) {
                    ++i_;
                }
                const char p = PictureAt(i_);
                // Letters match in either case and a space in the text matches any literal; the
                // picture's own character is then stored. So "No" on "n " turns the text into
                // "No".
                if (ToUpper(c) != ToUpper(p) && c != ' ') {
                    return PictureResult::Mismatch;
                }
                StoreChar(p);
                break;
            }
        }
        mark = mark == PictureResult::CompleteOpen ? PictureResult::IncompleteOpen
                                                   : PictureResult::Incomplete;
    }
}

// Elements that may match nothing, optional groups and repetitions without a count, do not keep a
// text from being complete. For "#[#]" on "5" the walk from 2 reaches the scope end and answers
// CompleteOpen; for "#*2#" it stops at the counted repetition and the mark stays Incomplete. Empty
// passes through unchanged.
PictureResult ReferencePictureMatcher::SettleRest(PictureResult mark, int scopeEnd) {
    if (!IsIncomplete(mark)) {
        return mark;
    }
    int k = i_;
    while (k < scopeEnd) {
        const char p = PictureAt(k);
        const bool optionalGroup = p == '[';
        const bool openRepeat = p == '*' && !(k + 1 < scopeEnd && IsDigit(PictureAt(k + 1)));
        if (!optionalGroup && !openRepeat) {
            break;
        }
        k = SkipElement(k, scopeEnd);
    }
    return k >= scopeEnd ? PictureResult::CompleteOpen : mark;
}

PictureResult ReferencePictureMatcher::MatchRepeat(int scopeEnd) {
    ++i_;
    int count = 0;
    while (i_ < scopeEnd && IsDigit(PictureAt(i_))) {
        if (!Spend()) {
            return PictureResult::Mismatch;
        }
        count = std::min(count * 10 + (PictureAt(i_) - '0'), MaxCount);
        ++i_;
    }
    if (i_ > scopeEnd) {
        return PictureResult::BadPicture;
    }
    const int elementStart = i_;
    // The passes use the element's end as their scope end, so one pass matches just this element
    // and not what follows it.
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
                // An Empty pass means that the text ended between passes while some are still
                // owed: "*3#" on "12" gets Empty from its third pass and answers Incomplete.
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
            // Without this test, the Mismatch of an exhausted budget would be turned into
            // CompleteOpen below.
            if (BudgetExhausted()) {
                return PictureResult::Mismatch;
            }
            if (!IsComplete(r)) {
                break;
            }
            // J alone does not prove that a pass changed nothing. With "*[a#]" on " b", the first
            // pass writes "a" over the space, fails at "#" and puts J back, so a second pass runs
            // on "ab"; that one fills no space and ends the loop.
            if (j_ == passTextStart && spaceFills_ == passFills) {
                r = PictureResult::CompleteOpen;
                break;
            }
        }
        // A pass that fails just ends the repetition, with J back at that pass's start: "*#" on
        // "12a" takes two digits and leaves J at 3.
        if (r == PictureResult::Empty || r == PictureResult::Mismatch) {
            r = PictureResult::CompleteOpen;
        }
    }
    i_ = elementEnd;
    return r;
}

PictureResult ReferencePictureMatcher::MatchGroup(int scopeEnd) {
    bool closed = false;
    const int groupEnd = ScanElement(i_, scopeEnd, closed);
    // groupEnd lies just past the closing bracket, so the alternatives stop one before it: for
    // "{ab}" at 1 it is 5, and they run up to 4.
    ++i_;
    // An unclosed group runs to the end of the scope that holds it.
    const PictureResult r = MatchAlternatives(closed ? groupEnd - 1 : groupEnd);
    if (!IsIncomplete(r)) {
        i_ = groupEnd;
    }
    return r;
}

int ReferencePictureMatcher::SkipElement(int position, int scopeEnd) {
    bool closed = false;
    return ScanElement(position, scopeEnd, closed);
}

// An element's end within a scope is its end within the whole picture, cut
// at the scope end: the walk only ever looks at positions before the scope
// end and stops there. So each element is walked once per match, a step for
// every character, and a later skip of it is one look-up and one step.
int ReferencePictureMatcher::ScanElement(int position, int scopeEnd, bool& closed) {
    closed = false;
    // With the budget gone the answer is scopeEnd as well, which makes the callers' skipping loops
    // end.
    if (position >= scopeEnd || !Spend()) {
        return scopeEnd;
    }
    const auto at = static_cast<std::size_t>(position);
    if (elementEnd_[at] == Unknown && !WalkElement(position)) {
        return scopeEnd;
    }
    const int end = elementEnd_[at];
    closed = elementClosed_[at] && end <= scopeEnd;
    return std::min(end, scopeEnd);
}

// Both bracket kinds are counted separately and the element ends as soon as both counts are zero,
// so a plain character ends after one round. A leading "]" makes a count negative, and the walk
// goes on until it is balanced or the picture ends.
bool ReferencePictureMatcher::WalkElement(int position) {
    int squares = 0;
    int curls = 0;
    int k = position;
    bool closed = false;
    while (k < pictureEnd_) {
        if (!Spend()) {
            return false;
        }
        switch (PictureAt(k)) {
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
                // This may step past the picture's end when ";" stands last; the value is cut back
                // before it is recorded.
                k += 2;
                break;
            case '*':
                ++k;
                while (k < pictureEnd_ && IsDigit(PictureAt(k))) {
                    if (!Spend()) {
                        return false;
                    }
                    ++k;
                }
                k = SkipElement(k, pictureEnd_);
                // The position returned on an exhausted budget is no real end and must not get
                // into the table.
                if (BudgetExhausted()) {
                    return false;
                }
                break;
            default:
                ++k;
                break;
        }
        if (squares == 0 && curls == 0) {
            closed = true;
            break;
        }
    }
    const auto at = static_cast<std::size_t>(position);
    elementEnd_[at] = static_cast<std::int16_t>(std::min(k, pictureEnd_));
    elementClosed_[at] = closed;
    return true;
}

int ReferencePictureMatcher::ElementEnd(int scopeEnd) {
    return SkipElement(i_, scopeEnd);
}

// Like an element's end, the end of an alternative within a scope is its end
// within the whole picture, cut at the scope end.
bool ReferencePictureMatcher::NextAlternative(int scopeEnd) {
    if (i_ < scopeEnd) {
        if (!Spend()) {
            return false;
        }
        const auto at = static_cast<std::size_t>(i_);
        if (alternativeEnd_[at] == Unknown) {
            int k = i_;
            // Going element by element passes over commas inside groups and escaped ones: in
            // "{a,b},c" the first stop is at 6, and the next alternative starts at 7.
            while (k < pictureEnd_ && PictureAt(k) != ',') {
                k = SkipElement(k, pictureEnd_);
            }
            if (BudgetExhausted()) {
                return false;
            }
            alternativeEnd_[at] = static_cast<std::int16_t>(k);
        }
        i_ = std::min(static_cast<int>(alternativeEnd_[at]), scopeEnd);
    }
    if (i_ < scopeEnd) {
        ++i_;
    }
    return i_ < scopeEnd;
}

void ReferencePictureMatcher::StoreChar(char character) {
    char& slot = text_[static_cast<std::size_t>(j_)];
    if (slot == ' ' && character != ' ') {
        ++spaceFills_;
    }
    slot = character;
    ++i_;
    ++j_;
}

namespace {

// ";" is not listed, because the filling loop treats it as an escape and appends the character
// after it.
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

}  // namespace

bool ReferenceCheckPictureSyntax(const ShortString& pictureText) {
    const std::size_t length = pictureText.Length();
    if (length == 0 || pictureText[length] == ';') {
        return false;
    }
    // A final "*" has nothing to repeat unless it is escaped: "a*" is refused and "a;*" is
    // accepted. The length test covers "*" alone, which has no character before it.
    if (pictureText[length] == '*' && (length < 2 || pictureText[length - 1] != ';')) {
        return false;
    }
    int squares = 0;
    int curls = 0;
    // Escaped brackets are skipped and only the totals are compared, so "]a[" passes.
    for (std::size_t k = 1; k <= length; ++k) {
        switch (pictureText[k]) {
            case ';':
                ++k;
                break;
            case '[':
                ++squares;
                break;
            case ']':
                --squares;
                break;
            case '{':
                ++curls;
                break;
            case '}':
                --curls;
                break;
            default:
                break;
        }
    }
    return squares == 0 && curls == 0;
}

PictureResult ReferenceMatchPicture(const ShortString* picture, ShortString& text, bool fill,
                                    std::size_t* stepsSpent) {
    if (stepsSpent != nullptr) {
        *stepsSpent = 0;
    }
    if (picture == nullptr || !ReferenceCheckPictureSyntax(*picture)) {
        return PictureResult::BadPicture;
    }
    if (text.Empty()) {
        return PictureResult::Empty;
    }
    ReferencePictureMatcher matcher(*picture, text);
    PictureResult r = matcher.MatchAlternatives(matcher.PictureEnd());
    // Text left over after the match is a mismatch: "#" on "12" stops with J = 2, and the length
    // is 2.
    if (r != PictureResult::Mismatch && r != PictureResult::BadPicture &&
        matcher.TextPosition() <= static_cast<int>(text.Length())) {
        r = PictureResult::Mismatch;
    }
    if (r == PictureResult::Incomplete && fill && !matcher.BudgetExhausted()) {
        const std::size_t pictureLength = picture->Length();
        std::size_t k = static_cast<std::size_t>(matcher.PicturePosition());
        bool filled = false;
        // Appends the literals that must come next, up to the first special character: "##/##" on
        // "12" stopped at 3, so "/" is added and the text becomes "12/". The second match then
        // reads the longer text from its start and answers Incomplete.
        while (k <= pictureLength && !IsSpecial((*picture)[k])) {
            if ((*picture)[k] == ';') {
                ++k;
                if (k > pictureLength) {
                    break;
                }
            }
            static_cast<void>(text.Append((*picture)[k]));
            filled = true;
            ++k;
        }
        if (filled) {
            matcher.Restart();
            r = matcher.MatchAlternatives(matcher.PictureEnd());
        }
    }
    if (stepsSpent != nullptr) {
        *stepsSpent = matcher.StepsSpent();
    }
    // Checked after both matches, so running out of steps overrides whatever answer they reached.
    if (matcher.BudgetExhausted()) {
        return PictureResult::Mismatch;
    }
    // The open variants matter only inside the matcher; callers get the plain answer.
    if (r == PictureResult::CompleteOpen) {
        return PictureResult::Complete;
    }
    if (r == PictureResult::IncompleteOpen) {
        return PictureResult::Incomplete;
    }
    return r;
}
