#include "picture_tree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "picture_matcher.h"

namespace {

using Kind = PictureAnalysis::Kind;
using Op = PictureTree::Op;
using Store = PictureTree::Store;
using Test = PictureTree::Test;

// The test as the analysis gives it: c passes when (c | fold) - low, as an
// 8-bit number, is at most span, or when it is a space and spaceMatches.
bool Passes(const Test& test, char c) {
    const auto code = static_cast<unsigned char>(c);
    return static_cast<unsigned char>((code | test.fold) - test.low) <= test.span ||
           (code == ' ' && test.spaceMatches);
}

char StoredFor(const Test& test, char c) {
    return test.store == Store::Own     ? test.own
           : test.store == Store::Upper ? PictureAnalysis::ToUpper(c)
                                        : c;
}

// The tables of the five character classes, made once: digit, letter,
// letter stored in upper case, any character, any stored in upper case.
// None for any other test (a literal's).
const std::int16_t* SharedTable(const Test& test) {
    struct Class {
        std::uint8_t fold, low, span;
        Store store;
    };
    static constexpr Class classes[] = {{0, '0', 9, Store::AsTyped},
                                        {0x20, 'a', 'z' - 'a', Store::AsTyped},
                                        {0x20, 'a', 'z' - 'a', Store::Upper},
                                        {0, 0, 255, Store::AsTyped},
                                        {0, 0, 255, Store::Upper}};
    static const auto tables = [] {
        std::array<std::array<std::int16_t, 256>, std::size(classes)> made{};
        for (std::size_t k = 0; k < std::size(classes); ++k) {
            Test one;
            one.fold = classes[k].fold;
            one.low = classes[k].low;
            one.span = classes[k].span;
            one.store = classes[k].store;
            for (int c = 0; c < 256; ++c) {
                const char character = static_cast<char>(c);
                made[k][static_cast<std::size_t>(c)] =
                    Passes(one, character) ? static_cast<std::int16_t>(static_cast<unsigned char>(
                                                 StoredFor(one, character)))
                                           : std::int16_t{-1};
            }
        }
        return made;
    }();
    if (test.spaceMatches) {
        return nullptr;
    }
    for (std::size_t k = 0; k < std::size(classes); ++k) {
        if (test.fold == classes[k].fold && test.low == classes[k].low &&
            test.span == classes[k].span && test.store == classes[k].store) {
            return tables[k].data();
        }
    }
    return nullptr;
}

[[gnu::always_inline]] inline char Stored(const Test& test, char c) {
    return static_cast<char>(test.map[static_cast<unsigned char>(c)]);
}

// The table of a literal whose own character is own: the picture's
// character in either case (letters), or a space, each stored as own. Made
// when the program is built, for all 256 characters, so that making a
// picture's tree makes no table for its literals.
constexpr std::array<std::array<std::int16_t, 256>, 256> LiteralTables = [] {
    std::array<std::array<std::int16_t, 256>, 256> made{};
    for (int own = 0; own < 256; ++own) {
        std::array<std::int16_t, 256>& table = made[static_cast<std::size_t>(own)];
        for (std::int16_t& entry : table) {
            entry = -1;
        }
        const bool letter = (own >= 'A' && own <= 'Z') || (own >= 'a' && own <= 'z');
        table[static_cast<std::size_t>(own)] = static_cast<std::int16_t>(own);
        if (letter) {
            table[static_cast<std::size_t>(own ^ 0x20)] = static_cast<std::int16_t>(own);
        }
        table[' '] = static_cast<std::int16_t>(own);
    }
    return made;
}();

const std::int16_t* LiteralTable(char own) {
    return LiteralTables[static_cast<unsigned char>(own)].data();
}

}  // namespace

bool IsLiteralTable(const std::int16_t* table, int& own) {
    const std::int16_t* const first = LiteralTables.front().data();
    if (table < first || table > LiteralTables.back().data()) {
        return false;
    }
    own = static_cast<int>((table - first) / 256);
    return true;
}

namespace {

Test TestOf(const PictureAnalysis::Cell& cell) {
    Test test;
    test.fold = cell.fold;
    test.low = cell.low;
    test.span = cell.span;
    test.spaceMatches = cell.spaceMatches;
    test.store = cell.storesOwn ? Store::Own : cell.storesUpper ? Store::Upper : Store::AsTyped;
    test.own = cell.character;
    return test;
}

// The escaped character after ";": a literal, whatever it is.
Test EscapedTest(char character) {
    Test test;
    const auto code = static_cast<unsigned char>(character);
    const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
    test.fold = letter ? 0x20 : 0;
    test.low = letter ? static_cast<std::uint8_t>(code | 0x20) : code;
    test.span = 0;
    test.spaceMatches = true;
    test.store = Store::Own;
    test.own = character;
    return test;
}

// A stack of at most one entry per picture character and one more (the
// builder's positions, alternatives and groups), fixed so that it costs no
// allocation.
template <typename T>
struct Stack {
    std::array<T, ShortString::MaxLength + 1> items;
    std::size_t size = 0;
    void Push(const T& item) { items[size++] = item; }
};

}  // namespace

// The state of one match: the text, its length and the text position J; the
// picture position where the text ran out, for an incomplete answer (the
// interpreter's I then; literal filling starts there).
struct PictureTree::Run {
    char* text;
    int length;
    int j;
    int stop;
};

// Builds the tree from the analysis, giving up (false) on anything Compile
// leaves to the interpreter. Positions and scope ends are those of the
// interpreter: an element's end is the analysis's, and a group's
// alternatives end at its closing bracket.
class PictureTreeBuilder {
public:
    PictureTreeBuilder(PictureTree& program, const PictureAnalysis& picture)
        : program_(program), picture_(picture) {}

    // Adds the alternatives from position up to scopeEnd as one contiguous
    // range; answers false when some element cannot be compiled.
    bool Alternatives(int position, int scopeEnd, std::uint16_t& first, std::uint16_t& end) {
        // The alternatives' starts and ends, as NextAlternative finds them:
        // a "," just before the scope end starts no further alternative.
        // On a stack shared by the nested groups.
        const std::size_t base = ranges_.size;
        int start = position;
        for (;;) {
            int k = start;
            while (k < scopeEnd && picture_.At(k).kind != Kind::Comma) {
                // The sequence steps over an element as the analysis ends
                // it, except that it takes a literal "]" or "}" as one
                // character whatever the analysis says: such a picture is
                // left to the interpreter.
                const PictureAnalysis::Cell& cell = picture_.At(k);
                const int next = cell.elementEnd;
                if (next <= k || next > scopeEnd || (cell.kind <= Kind::Literal && next != k + 1)) {
                    return false;
                }
                k = next;
            }
            ranges_.Push({start, k});
            if (k >= scopeEnd || k + 1 >= scopeEnd) {
                break;
            }
            start = k + 1;
        }
        const std::size_t count = ranges_.size - base;
        first = static_cast<std::uint16_t>(program_.alternatives_.size());
        program_.alternatives_.resize(program_.alternatives_.size() + count);
        end = static_cast<std::uint16_t>(program_.alternatives_.size());
        for (std::size_t a = 0; a < count; ++a) {
            // SettleRest looks for what may be left out as far as the scope
            // end: a "," on the way (a later alternative, or a last "," with
            // none after it) ends the search without success.
            const auto [from, to] = ranges_.items[base + a];
            if (!Sequence(from, to, to >= scopeEnd, first + a)) {
                return false;
            }
        }
        ranges_.size = base;
        return true;
    }

    // The steps the interpreter may spend on the repetitions' passes, per
    // match of the whole picture.
    std::uint64_t repeatSteps = 0;

private:
    bool Sequence(int position, int alternativeEnd, bool reachesScopeEnd, std::size_t index) {
        // The elements' starts, on a stack shared by the nested sequences.
        const std::size_t base = starts_.size;
        for (int k = position; k < alternativeEnd; k = picture_.At(k).elementEnd) {
            starts_.Push(k);
        }
        const std::size_t count = starts_.size - base;
        const auto start = [this, base](std::size_t n) { return starts_.items[base + n]; };
        const auto firstNode = static_cast<std::uint16_t>(program_.nodes_.size());
        if (program_.nodes_.size() + count > program_.nodes_.capacity()) {
            return false;  // never: Element writes its node in place
        }
        program_.nodes_.resize(program_.nodes_.size() + count);
        {
            PictureTree::Alternative& alternative = program_.alternatives_[index];
            alternative.firstNode = firstNode;
            alternative.endNode = static_cast<std::uint16_t>(program_.nodes_.size());
        }
        for (std::size_t n = 0; n < count; ++n) {
            const int end = n + 1 < count ? start(n + 1) : alternativeEnd;
            if (!Element(start(n), end, alternativeEnd, firstNode + n)) {
                return false;
            }
        }
        // What SettleRest passes over: optional groups and repetitions
        // without count digits.
        bool restOptional = reachesScopeEnd;
        for (std::size_t n = count; n-- > 0;) {
            PictureTree::Node& node = program_.nodes_[firstNode + n];
            const PictureAnalysis::Cell& cell = picture_.At(start(n));
            const bool passedOver = cell.kind == Kind::OptionalGroup ||
                                    (cell.kind == Kind::Repeat && cell.countDigits == 0);
            restOptional = restOptional && passedOver;
            node.restOptional = restOptional;
        }
        int chars = 0;
        for (std::size_t n = count; n-- > 0;) {
            PictureTree::Node& node = program_.nodes_[firstNode + n];
            chars = node.op == Op::Char ? std::min(chars + 1, 255) : 0;
            node.chars = static_cast<std::uint8_t>(chars);
        }
        PictureTree::Alternative& alternative = program_.alternatives_[index];
        if (count != 0 && program_.nodes_[firstNode].op == Op::Char) {
            alternative.firstIsChar = true;
            alternative.first = program_.nodes_[firstNode].test;
        }
        starts_.size = base;
        return true;
    }

    // Whether the alternative can complete without taking text.
    bool MayTakeNothing(std::size_t index) const {
        const PictureTree::Alternative& alternative = program_.alternatives_[index];
        for (std::uint16_t n = alternative.firstNode; n < alternative.endNode; ++n) {
            const PictureTree::Node& node = program_.nodes_[n];
            bool nothing = false;
            switch (node.op) {
                case Op::Char:
                case Op::RepeatGroup:
                    nothing = false;
                    break;
                case Op::Repeat:
                    nothing = node.count == 0;
                    break;
                case Op::OptionalGroup:
                    nothing = true;
                    break;
                case Op::OneOf:
                case Op::Group:
                    nothing = node.op == Op::OneOf && node.count != 0;
                    for (std::uint16_t a = node.firstAlternative; a < node.endAlternative; ++a) {
                        nothing = nothing || MayTakeNothing(a);
                    }
                    break;
            }
            if (!nothing) {
                return false;
            }
        }
        return true;
    }

    // The element from position to end, within a scope ending at scopeEnd.
    bool Element(int position, int end, int scopeEnd, std::size_t index) {
        const PictureAnalysis::Cell& cell = picture_.At(position);
        // Written in place: the nodes never outgrow what Compile reserved,
        // so the reference stays valid while the groups inside add theirs.
        PictureTree::Node& node = program_.nodes_[index];
        node.position = static_cast<std::int16_t>(position);
        if (cell.kind <= Kind::Literal) {
            node.op = Op::Char;
            node.test = TestOf(cell);
        } else if (cell.kind == Kind::Escape) {
            if (position + 1 >= scopeEnd || end != position + 2) {
                return false;
            }
            node.op = Op::Char;
            node.test = EscapedTest(picture_.At(position + 1).character);
        } else if (cell.kind == Kind::Repeat) {
            const int elementStart = position + 1 + cell.countDigits;
            if (elementStart >= scopeEnd) {
                return false;
            }
            const PictureAnalysis::Cell& element = picture_.At(elementStart);
            if (element.kind <= Kind::Literal && end == elementStart + 1) {
                node.test = TestOf(element);
            } else if (element.kind == Kind::Escape && elementStart + 1 < scopeEnd &&
                       end == elementStart + 2) {
                node.test = EscapedTest(picture_.At(elementStart + 1).character);
            } else if ((element.kind == Kind::Group || element.kind == Kind::OptionalGroup) &&
                       element.closed && element.elementEnd == end) {
                // A repetition of a group with no repetition inside: each
                // pass matches the group alone, as an alternative of its own.
                const std::size_t nodesBefore = program_.nodes_.size();
                const std::size_t alternative = program_.alternatives_.size();
                program_.alternatives_.resize(alternative + 1);
                if (!Sequence(elementStart, end, true, alternative)) {
                    return false;
                }
                // A pass that takes no text ends the repetition unless it
                // put a literal in place of a space (an alternative that
                // failed may have): the program does not count those, so
                // such a group must either never complete without text or
                // hold no literal but the space.
                bool fillsSpaces = false;
                for (std::size_t n = nodesBefore; n < program_.nodes_.size(); ++n) {
                    const PictureTree::Node& inner = program_.nodes_[n];
                    if (inner.op == Op::Repeat || inner.op == Op::RepeatGroup) {
                        return false;
                    }
                    fillsSpaces =
                        fillsSpaces || (inner.op == Op::Char && inner.test.store == Store::Own &&
                                        inner.test.own != ' ');
                }
                if (fillsSpaces && MayTakeNothing(alternative)) {
                    return false;
                }
                node.op = Op::RepeatGroup;
                node.count = cell.count;
                node.elementStart = static_cast<std::int16_t>(elementStart);
                node.firstAlternative = static_cast<std::uint16_t>(alternative);
                node.repeatEnd = static_cast<std::int16_t>(end);
                // At most 257 passes, each trying the group's elements once.
                repeatSteps += 257 * (8 * static_cast<std::uint64_t>(end - elementStart + 2) + 3);
                return true;
            } else {
                return false;
            }
            node.op = Op::Repeat;
            node.count = cell.count;
            node.elementStart = static_cast<std::int16_t>(elementStart);
            repeatSteps += 800;
        } else if (cell.kind == Kind::Group || cell.kind == Kind::OptionalGroup) {
            if (!cell.closed || cell.elementEnd != end || end > scopeEnd) {
                return false;
            }
            std::uint16_t first = 0;
            std::uint16_t last = 0;
            if (!Alternatives(position + 1, end - 1, first, last)) {
                return false;
            }
            node.firstAlternative = first;
            node.endAlternative = last;
            bool oneCharacter = true;
            for (std::uint16_t a = first; a < last; ++a) {
                const PictureTree::Alternative& alternative = program_.alternatives_[a];
                const int length = alternative.endNode - alternative.firstNode;
                oneCharacter =
                    oneCharacter && (length == 0 || (length == 1 && alternative.firstIsChar));
            }
            node.op = oneCharacter               ? Op::OneOf
                      : cell.kind == Kind::Group ? Op::Group
                                                 : Op::OptionalGroup;
            // A group of one-character alternatives keeps in count whether
            // it is optional (1) or not (0).
            if (oneCharacter) {
                node.count = cell.kind == Kind::OptionalGroup ? 1 : 0;
            }
        } else {
            return false;
        }
        return true;
    }

    PictureTree& program_;
    const PictureAnalysis& picture_;
    // The stacks shared by the nested sequences and groups: the elements'
    // starts and the alternatives' ranges.
    Stack<int> starts_;
    Stack<std::pair<int, int>> ranges_;
};

std::unique_ptr<const PictureTree> PictureTree::Compile(const PictureAnalysis& picture) {
    if (!picture.PassesSyntaxCheck()) {
        return nullptr;
    }
    auto program = std::make_unique<PictureTree>();
    program->picture_ = &picture;
    // At most an element and an alternative per picture character, and
    // the whole picture's alternative.
    program->nodes_.reserve(static_cast<std::size_t>(picture.Length()) + 1);
    program->alternatives_.reserve(static_cast<std::size_t>(picture.Length()) + 1);
    PictureTreeBuilder builder(*program, picture);
    std::uint16_t first = 0;
    std::uint16_t end = 0;
    if (!builder.Alternatives(1, picture.End(), first, end) || first != 0) {
        return nullptr;
    }
    program->topEnd_ = end;

    // The bound. Per match of the whole picture (at most two: the match and
    // the one after filling), with L the picture's length: a step for each
    // element tried, for the end of each alternative tried, for each look
    // for a next alternative, for each look-up of a group's or repetition's
    // end, for each count digit and for each element passed over when the
    // text has run out, each at most once (no repetition of a group), so at
    // most 8 (L + 2) in all; each repetition's passes, at most 3 steps each
    // (the element, the end of its alternative, the look for another) and at
    // most 257 passes. Once per whole match (doubled here for margin): the
    // first walk of each element and the first look-up of each
    // alternative's end, which the analysis knows.
    const auto length = static_cast<std::uint64_t>(picture.Length());
    std::uint64_t perMatch = 8 * (length + 2) + builder.repeatSteps;
    std::uint64_t once = 0;
    for (int p = 1; p <= picture.Length(); ++p) {
        once += picture.WalkSteps(p) + picture.ChainLength(p);
    }
    const std::uint64_t bound = 2 * perMatch + 2 * once;
    if (bound >= PictureMatcher::StepBudget) {
        return nullptr;
    }
    program->stepBound_ = static_cast<std::uint32_t>(bound);

    // A table for each test: for each character what is stored, or -1
    // where the test fails. The tests of "#", "?", "&", "!" and "@" share
    // tables made once; each literal has its own, made per picture.
    auto setTable = [](Test& test) {
        test.map = SharedTable(test);
        if (test.map == nullptr) {
            // A literal (span 0, a space matching, its own character stored).
            test.map = LiteralTable(test.own);
        }
    };
    for (Alternative& alternative : program->alternatives_) {
        if (alternative.firstIsChar) {
            setTable(alternative.first);
        }
    }
    // A group of one alternative of one character ("[#]", "{a}") answers
    // as that character's test: it takes its table. Every other group of
    // one-character alternatives needs a table of its own.
    std::size_t oneOfs = 0;
    for (Node& node : program->nodes_) {
        if (node.op == Op::Char || node.op == Op::Repeat) {
            setTable(node.test);
        } else if (node.op == Op::OneOf) {
            const Alternative& only = program->alternatives_[node.firstAlternative];
            if (only.firstIsChar && node.endAlternative - node.firstAlternative == 1) {
                node.test.map = only.first.map;
            } else {
                ++oneOfs;
            }
        }
    }
    if (oneOfs == 0) {
        return program;
    }
    program->tables_.reserve(oneOfs);
    // A group of one-character alternatives: for each character, what the
    // first alternative that decides stores (one that takes the character),
    // OneOfEmpty where an empty alternative comes first, -1 where none takes
    // it.
    // Groups with the same alternatives share a table.
    // The groups' keys (the tests of their alternatives up to the first
    // empty one, nullptr for that one) back to back, and for each group
    // made its key's place and its table.
    struct Made {
        std::size_t first;
        std::size_t length;
        const std::int16_t* table;
    };
    Stack<const std::int16_t*> keys;
    Stack<Made> made;
    for (Node& node : program->nodes_) {
        if (node.op != Op::OneOf || node.test.map != nullptr) {
            continue;
        }
        const std::size_t keyStart = keys.size;
        for (std::uint16_t a = node.firstAlternative; a < node.endAlternative; ++a) {
            const Alternative& one = program->alternatives_[a];
            keys.Push(one.firstIsChar ? one.first.map : nullptr);
            if (!one.firstIsChar) {
                break;  // the alternatives after an empty one decide nothing
            }
        }
        const std::size_t keyLength = keys.size - keyStart;
        const auto key = keys.items.begin() + static_cast<std::ptrdiff_t>(keyStart);
        const auto madeEnd = made.items.begin() + static_cast<std::ptrdiff_t>(made.size);
        const auto found = std::find_if(made.items.begin(), madeEnd, [&](const Made& entry) {
            return entry.length == keyLength &&
                   std::equal(key, key + static_cast<std::ptrdiff_t>(keyLength),
                              keys.items.begin() + static_cast<std::ptrdiff_t>(entry.first));
        });
        if (found != madeEnd) {
            node.test.map = found->table;
            keys.size = keyStart;
            continue;
        }
        // From the last alternative to the first, each overriding the later
        // ones where it decides.
        std::array<std::int16_t, 256>& table = program->tables_.emplace_back();
        table.fill(-1);
        for (std::size_t k = keyLength; k-- > 0;) {
            const std::int16_t* const from = keys.items[keyStart + k];
            if (from == nullptr) {
                table.fill(OneOfEmpty);
                continue;
            }
            int own = 0;
            if (IsLiteralTable(from, own)) {
                // Only the literal's characters: the character, its other
                // case and the space.
                for (const int c : {own, own ^ 0x20, int{' '}}) {
                    if (from[c] >= 0) {
                        table[static_cast<std::size_t>(c)] = from[c];
                    }
                }
                continue;
            }
            for (std::size_t c = 0; c < 256; ++c) {  // without a branch: many at once
                table[c] = from[c] >= 0 ? from[c] : table[c];
            }
        }
        node.test.map = table.data();
        made.Push(Made{keyStart, keyLength, table.data()});
    }
    return program;
}

// MatchAlternatives: the alternatives in turn; the first complete one wins,
// the first incomplete one is remembered, and one that completes with less
// text than it is not complete.
template <bool Writes>
PictureResult PictureTree::Alternatives(std::uint16_t first, std::uint16_t end, Run& run) const {
    if (end - first == 1) {
        // One alternative: its answer, or Mismatch with J back at the start.
        const Alternative& alternative = alternatives_[first];
        const int textStart = run.j;
        if (alternative.firstIsChar && !Accepts(alternative.first, run.text[textStart])) {
            return PictureResult::Mismatch;
        }
        const PictureResult r = Sequence<Writes>(alternative, run);
        if (r == PictureResult::Mismatch) {
            run.j = textStart;
        }
        return r;
    }
    const int textStart = run.j;
    bool incompleteSeen = false;
    int incompleteStop = 0;
    int incompleteJ = 0;
    for (std::uint16_t a = first; a < end; ++a) {
        const Alternative& alternative = alternatives_[a];
        run.j = textStart;
        // The text has a character at J here (a group is entered only then,
        // the whole picture only with a text that is not empty). An
        // alternative whose first character rejects it ends at once with
        // nothing written.
        if (alternative.firstIsChar && !Accepts(alternative.first, run.text[textStart])) {
            continue;
        }
        PictureResult r = Sequence<Writes>(alternative, run);
        if (IsComplete(r) && incompleteSeen && run.j < incompleteJ) {
            r = PictureResult::Incomplete;
        }
        if (r != PictureResult::Mismatch && r != PictureResult::Incomplete) {
            return r == PictureResult::Complete && incompleteSeen ? PictureResult::CompleteOpen : r;
        }
        if (r == PictureResult::Incomplete && !incompleteSeen) {
            incompleteSeen = true;
            incompleteStop = run.stop;
            incompleteJ = run.j;
        }
    }
    if (incompleteSeen) {
        run.j = incompleteJ;
        run.stop = incompleteStop;
        return PictureResult::Incomplete;
    }
    run.j = textStart;
    return PictureResult::Mismatch;
}

// MatchSequence with SettleRest, MatchRepeat and MatchGroup for the
// elements the program holds.
template <bool Writes>
PictureResult PictureTree::Sequence(const Alternative& alternative, Run& run) const {
    // Locals, not members: a character stored may alias anything.
    PictureResult mark = PictureResult::Empty;
    char* const text = run.text;
    const int length = run.length;
    const Node* const nodes = nodes_.data();
    int j = run.j;
    for (std::uint16_t n = alternative.firstNode; n < alternative.endNode; ++n) {
        const Node& node = nodes[n];
        if (j > length) {
            run.j = j;
            if (!IsIncomplete(mark)) {
                return mark;
            }
            if (node.restOptional) {
                return PictureResult::CompleteOpen;
            }
            run.stop = node.position;
            return mark;
        }
        // The two commonest elements first, as plain branches (a jump
        // table costs more than it saves here).
        if (node.op == Op::Char) {
            // The run of characters from here, as far as the text goes.
            const int count = std::min(static_cast<int>(node.chars), length - j + 1);
            for (int k = 0; k < count; ++k) {
                const Test& test = nodes[n + k].test;
                const char c = text[j + k];
                if (!Accepts(test, c)) {
                    run.j = j + k;
                    return PictureResult::Mismatch;
                }
                if constexpr (Writes) {
                    text[j + k] = Stored(test, c);
                }
            }
            j += count;
            n = static_cast<std::uint16_t>(n + count - 1);
            mark = PictureResult::Incomplete;
            continue;
        }
        if (node.op == Op::OneOf) {
            // One character or nothing, the first alternative that takes
            // it winning; an empty alternative takes nothing. The table
            // holds that choice for each character (see Compile).
            const char c = text[j];
            const std::int16_t choice = node.test.map[static_cast<unsigned char>(c)];
            if (choice >= 0) {
                if constexpr (Writes) {
                    text[j] = static_cast<char>(choice);
                }
                ++j;
                mark = PictureResult::Incomplete;
            } else if (choice == OneOfEmpty) {
                mark = PictureResult::Incomplete;
            } else if (node.count != 0) {
                mark = PictureResult::IncompleteOpen;  // the optional group left out
            } else {
                run.j = j;
                return PictureResult::Mismatch;
            }
            continue;
        }
        switch (node.op) {
            case Op::Char:
            case Op::OneOf:
                break;
            case Op::Repeat: {
                if (node.count > 0) {
                    for (int pass = 0; pass < node.count; ++pass) {
                        if (j > length) {
                            run.j = j;
                            run.stop = node.elementStart;
                            return PictureResult::Incomplete;
                        }
                        const char c = text[j];
                        if (!Accepts(node.test, c)) {
                            run.j = j;
                            return PictureResult::Mismatch;
                        }
                        if constexpr (Writes) {
                            text[j] = Stored(node.test, c);
                        }
                        ++j;
                    }
                    mark = PictureResult::Incomplete;
                } else {
                    while (j <= length && Accepts(node.test, text[j])) {
                        if constexpr (Writes) {
                            text[j] = Stored(node.test, text[j]);
                        }
                        ++j;
                    }
                    mark = PictureResult::IncompleteOpen;
                }
                break;
            }
            case Op::RepeatGroup: {
                // MatchRepeat's passes over the group; a pass that takes no
                // text ends the repetition (every further pass would repeat
                // it exactly).
                const std::uint16_t pass = node.firstAlternative;
                PictureResult r = PictureResult::Complete;
                if (node.count > 0) {
                    for (int passes = 0; passes < node.count; ++passes) {
                        const int passStart = j;
                        if (j > length) {
                            run.j = j;
                            run.stop = node.elementStart;
                            return PictureResult::Incomplete;  // the pass found no text
                        }
                        run.j = j;
                        r = Alternatives<Writes>(pass, static_cast<std::uint16_t>(pass + 1), run);
                        j = run.j;
                        if (!IsComplete(r)) {
                            return r;
                        }
                        if (j == passStart) {
                            break;
                        }
                    }
                } else {
                    for (;;) {
                        const int passStart = j;
                        if (j > length) {
                            r = PictureResult::Empty;
                            break;
                        }
                        run.j = j;
                        r = Alternatives<Writes>(pass, static_cast<std::uint16_t>(pass + 1), run);
                        j = run.j;
                        if (!IsComplete(r)) {
                            break;
                        }
                        if (j == passStart) {
                            r = PictureResult::CompleteOpen;
                            break;
                        }
                    }
                    if (r == PictureResult::Empty || r == PictureResult::Mismatch) {
                        r = PictureResult::CompleteOpen;
                    }
                    if (!IsComplete(r)) {
                        // Incomplete: I is past the repetition, where filling
                        // would start.
                        run.j = j;
                        run.stop = node.repeatEnd;
                        return r;
                    }
                }
                mark = r == PictureResult::CompleteOpen ? PictureResult::IncompleteOpen
                                                        : PictureResult::Incomplete;
                break;
            }
            case Op::Group:
            case Op::OptionalGroup: {
                run.j = j;
                PictureResult r =
                    Alternatives<Writes>(node.firstAlternative, node.endAlternative, run);
                j = run.j;
                if (node.op == Op::OptionalGroup) {
                    if (IsIncomplete(r)) {
                        return r;
                    }
                    if (r == PictureResult::Mismatch) {
                        r = PictureResult::CompleteOpen;
                    }
                } else if (!IsComplete(r)) {
                    return r;
                }
                mark = r == PictureResult::CompleteOpen ? PictureResult::IncompleteOpen
                                                        : PictureResult::Incomplete;
                break;
            }
        }
    }
    run.j = j;
    return mark == PictureResult::IncompleteOpen ? PictureResult::CompleteOpen
                                                 : PictureResult::Complete;
}

template <bool Writes>
PictureResult PictureTree::Whole(Run& run) const {
    run.j = 1;
    PictureResult r = Alternatives<Writes>(0, topEnd_, run);
    if (r != PictureResult::Mismatch && run.j <= run.length) {
        r = PictureResult::Mismatch;
    }
    return r;
}

PictureResult PictureTree::MatchWhole(ShortString& text, bool fill) const {
    Run run{&text[1] - 1, static_cast<int>(text.Length()), 1, 0};
    PictureResult r = Whole<true>(run);
    if (r == PictureResult::Incomplete && fill && picture_->AppendFill(text, run.stop)) {
        run.length = static_cast<int>(text.Length());
        run.j = 1;
        r = Alternatives<true>(0, topEnd_, run);
    }
    return Reported(r);
}

PictureResult PictureTree::MatchCharacters(char* text, int length) const {
    Run run{text, length, 1, 0};
    return Reported(Whole<true>(run));
}

// Reading the text as it was, never writing it, gives every decision the
// match takes on the written text where the text holds no space: nothing a
// match writes changes which tests a character passes then (a letter
// changes only its case, and every test takes both cases; any other
// character is written as itself).
PictureResult PictureTree::MatchWithoutSpaces(const char* text, int length) const {
    Run run{const_cast<char*>(text), length, 1, 0};  // read only: Whole<false> never writes
    return Reported(Whole<false>(run));
}

bool PictureTree::MatchesCompletely(const ShortString& text) const {
    const std::string_view view = text.View();
    const int length = static_cast<int>(view.size());
    if (std::memchr(view.data(), ' ', view.size()) == nullptr) {
        return MatchWithoutSpaces(view.data() - 1, length) == PictureResult::Complete;
    }
    // In blocks of 16 from the length byte on: never past the text's 256
    // bytes, and quicker than a copy of any length.
    alignas(16) char characters[ShortString::MaxLength + 1];
    const char* from = view.data() - 1;
    for (int k = 0; k <= length; k += 16) {
        std::memcpy(characters + k, from + k, 16);
    }
    return MatchCharacters(characters, length) == PictureResult::Complete;
}
