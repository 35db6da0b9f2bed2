#include "picture_automaton.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace {

using Op = PictureTree::Op;
using Store = PictureTree::Store;
using Test = PictureTree::Test;

[[gnu::always_inline]] inline bool Accepts(const Test& test, char c) {
    return PictureTree::Accepts(test, c);
}

}  // namespace

// The tree flattened into a deterministic automaton. It serves a picture
// whose whole is one alternative of characters, one-character groups,
// repetitions of one character and groups (optional or not) of one
// alternative of those. There the tree decides every step from the one
// character at J alone: a character test, a one-character group and a
// repetition's pass take it or pass it on untouched (to the next element,
// with nothing written), and a group is left only at its end or where one
// of its elements rejects the character. One case re-reads text: an
// optional group that took characters and then rejects one puts J back
// where it began; the automaton serves such a picture only where nothing
// follows the group, so that the match then ends with text left over (a
// Mismatch, or after filling the second match's CompleteOpen), whatever
// it would read again. Every other read of a character is its only one,
// before anything is written there, so the automaton reads each character
// once, writes what the tree writes and stops where it stops.
//
// The states are the points between two characters: the element about to
// be tried (and the group's, when inside one), the marks of the sequences
// (the tree's mark: Empty, Incomplete or IncompleteOpen), whether the
// group took text yet, and the passes of a counted repetition done or a
// repetition without count under way. Step runs the tree's rules from a
// point on one character up to the point after it; End runs them on a
// text that ends there. Characters that every test of the picture treats
// alike (and, where a test stores letters in upper case, that are letters
// or not alike) share a class, and one character of each class stands for
// it.
class PictureAutomatonBuilder {
public:
    PictureAutomatonBuilder(const PictureTree& tree, PictureAutomaton& automaton)
        : tree_(tree),
          automaton_(automaton),
          outer_(tree.Nodes().data() + tree.AlternativeList()[0].firstNode),
          outerCount_(tree.AlternativeList()[0].endNode - tree.AlternativeList()[0].firstNode) {}

    // Makes the automaton; false where it does not serve the picture.
    bool Build() {
        if (tree_.TopEnd() != 1) {
            return false;
        }
        const PictureTree::Alternative& top = tree_.AlternativeList()[0];
        for (std::uint16_t n = top.firstNode; n < top.endNode; ++n) {
            const PictureTree::Node& node = tree_.Nodes()[n];
            if (node.op == Op::RepeatGroup) {
                return false;
            }
            if (node.op == Op::Group || node.op == Op::OptionalGroup) {
                if (node.endAlternative - node.firstAlternative != 1) {
                    return false;
                }
                const PictureTree::Alternative& inner =
                    tree_.AlternativeList()[node.firstAlternative];
                for (std::uint16_t m = inner.firstNode; m < inner.endNode; ++m) {
                    const Op op = tree_.Nodes()[m].op;
                    if (op != Op::Char && op != Op::OneOf && op != Op::Repeat) {
                        return false;
                    }
                }
            }
        }
        // About a state for each element, one for each pass of a counted
        // repetition: a first guess, to give up early on what will not fit.
        std::size_t estimate = 1;
        for (const PictureTree::Node& node : tree_.Nodes()) {
            estimate += node.op == Op::Repeat && node.count > 0 ? node.count : 1;
        }
        if (estimate > 2 * MaxStates || !MakeClasses() ||
            estimate * static_cast<std::size_t>(classes_) > 2 * MaxTransitions) {
            return false;
        }
        // The points found so far (the states), on the stack; only those
        // found are written.
        std::array<Point, MaxStates> points;
        std::size_t pointCount = 1;
        points[0] = Start;
        // How many of them are at each outer element: a point at one with
        // none is new without a search.
        std::array<std::uint8_t, ShortString::MaxLength + 2> atOuter{};
        atOuter[0] = 1;
        std::vector<std::uint32_t> transitions;
        const std::size_t width = std::size_t{1} << automaton_.classShift_;
        transitions.reserve(width * std::min(MaxStates, MaxTransitions / classes_ + 1));
        for (std::size_t s = 0; s < pointCount; ++s) {
            transitions.resize((s + 1) * width, PictureAutomaton::MismatchRow);
            for (int k = 0; k < classes_; ++k) {
                const char c = static_cast<char>(representative_[static_cast<std::size_t>(k)]);
                Point next = points[s];
                const Test* store = nullptr;
                const Outcome outcome = Step(next, c, store);
                std::uint32_t row = 0;
                if (outcome == Outcome::Refuse) {
                    return false;
                }
                if (outcome == Outcome::Mismatch) {
                    row = PictureAutomaton::MismatchRow;
                } else if (outcome == Outcome::Leftover) {
                    row = PictureAutomaton::LeftoverRow;
                } else {
                    const auto outer = static_cast<std::size_t>(next.outer);
                    const std::size_t index =
                        atOuter[outer] == 0 ? pointCount : Find(points.data(), pointCount, next);
                    if (index == pointCount) {
                        if (pointCount >= MaxStates ||
                            (pointCount + 1) * static_cast<std::size_t>(classes_) >
                                MaxTransitions) {
                            return false;
                        }
                        points[pointCount++] = next;
                        ++atOuter[outer];
                    }
                    row = static_cast<std::uint32_t>(index << automaton_.classShift_);
                    // What is stored: the character itself, its upper case
                    // (a letter's class), or the picture's own character.
                    std::uint32_t keep = 0xFF;
                    std::uint32_t put = 0;
                    if (store->store == Store::Own) {
                        keep = 0;
                        put = static_cast<unsigned char>(store->own);
                    } else if (store->store == Store::Upper &&
                               letter_[static_cast<std::size_t>(k)]) {
                        keep = 0xDF;
                    }
                    row |= keep << 16 | put << 24;
                }
                transitions[s * width + static_cast<std::size_t>(k)] = row;
            }
        }
        std::vector<PictureResult> results;
        std::vector<std::int16_t> stops;
        results.reserve(pointCount);
        stops.reserve(pointCount);
        for (std::size_t s = 0; s < pointCount; ++s) {
            int stop = 0;
            const PictureResult r = End(points[s], stop);
            if (r == PictureResult::Empty && s != 0) {
                return false;  // never: only the start has an Empty mark
            }
            results.push_back(r);
            stops.push_back(static_cast<std::int16_t>(stop));
        }
        automaton_.transitions_ = std::move(transitions);
        automaton_.endResult_ = std::move(results);
        automaton_.endStop_ = std::move(stops);
        MakeFills();
        MakeSteps();
        return true;
    }

private:
    // Where the text ends in a state whose answer is Incomplete, filling
    // appends the same literals whatever the text was, and the match after
    // filling reads the text again: the characters stored lead through
    // the same states (checked here for every transition that stores the
    // picture's own character: that character takes the same transition;
    // a character stored as typed or in upper case stays in its class),
    // so it reaches the state again and goes on over the literals. Each
    // such state keeps those literals as the second match leaves them and
    // its answer, so that filling needs no second match; a state where
    // filling appends nothing keeps that (its answer stays Incomplete).
    // Not made where the check fails; filling then matches again.
    void MakeFills() {
        PictureAutomaton& a = automaton_;
        const std::size_t width = std::size_t{1} << a.classShift_;
        const std::size_t states = a.endResult_.size();
        a.fills_.resize(states);
        auto stored = [](std::uint32_t transition, unsigned char c) {
            return static_cast<unsigned char>((c & (transition >> 16)) | (transition >> 24));
        };
        for (std::size_t row = 0; row < a.transitions_.size(); ++row) {
            const std::uint32_t transition = a.transitions_[row];
            if ((transition & 0xFFFF) >= PictureAutomaton::LeftoverRow ||
                ((transition >> 16) & 0xFF) != 0) {
                continue;
            }
            const auto own = static_cast<unsigned char>(transition >> 24);
            const std::uint32_t again = a.transitions_[row - row % width + a.classOf_[own]];
            if ((again & 0xFFFF) != (transition & 0xFFFF) || stored(again, own) != own) {
                return;
            }
        }
        const PictureAnalysis& picture = *a.picture_;
        for (std::size_t state = 0; state < states; ++state) {
            const int stop = a.endStop_[state];
            if (a.endResult_[state] != PictureResult::Incomplete) {
                continue;
            }
            PictureAutomaton::Fill& fill = a.fills_[state];
            fill.made = true;
            if (stop > picture.Length() || picture.FillCount(stop) == 0) {
                continue;  // nothing appended: the answer stays Incomplete
            }
            fill.start = static_cast<std::uint16_t>(a.fillCharacters_.size());
            fill.length = static_cast<std::uint8_t>(std::min(picture.FillCount(stop), 255));
            std::uint32_t at = static_cast<std::uint32_t>(state << a.classShift_);
            PictureResult r = PictureResult::Empty;
            int k = stop;
            for (int i = 0; i < fill.length; ++i, k = picture.FillNext(k)) {
                auto c = static_cast<unsigned char>(picture.FillCharacter(k));
                if (r == PictureResult::Empty) {
                    const std::uint32_t transition = a.transitions_[at + a.classOf_[c]];
                    const std::uint32_t next = transition & 0xFFFF;
                    if (next == PictureAutomaton::MismatchRow) {
                        r = PictureResult::Mismatch;
                    } else if (next == PictureAutomaton::LeftoverRow) {
                        r = PictureResult::Complete;  // text left over: no longer checked
                    } else {
                        c = stored(transition, c);
                        at = next;
                    }
                }
                a.fillCharacters_.push_back(static_cast<char>(c));
            }
            fill.filled =
                r != PictureResult::Empty ? r : Reported(a.endResult_[at >> a.classShift_]);
        }
    }

    // Several characters a step where the states are few: the space, which
    // a literal stores as the literal, first gets a class of its own where
    // the row has an unused slot (its transitions are those of the class it
    // leaves, since every test treats it as that class), so that the
    // classes whose characters are all stored as they are typed are known
    // by their transitions alone. Then for each length up to the longest
    // step, each run of classes of that length and each state: the state
    // those transitions lead to; StepMismatch or StepLeftover where the
    // run's last transition ends the match (nothing before it was stored
    // as another character, so the run needs nothing written); StepStop
    // where an earlier one ends it or one stores a character as another:
    // that run goes one character at a time, as the single transitions say.
    void MakeSteps() {
        PictureAutomaton& a = automaton_;
        const unsigned shift = a.classShift_;
        const std::size_t width = std::size_t{1} << shift;
        const std::size_t states = a.endResult_.size();
        std::size_t length = 0;
        std::size_t size = 0;
        std::size_t table = states;
        while (length < PictureAutomaton::MaxStepLength && size + table * width <= MaxSteps) {
            table *= width;
            size += table;
            ++length;
        }
        if (length < 2) {
            return;
        }
        const std::size_t spaceClass = a.classOf_[' '];
        if (static_cast<std::size_t>(classes_) < std::min(width, MaxClasses) &&
            members_[spaceClass] > 1) {
            const auto split = static_cast<std::size_t>(classes_);
            for (std::size_t row = 0; row < a.transitions_.size(); row += width) {
                a.transitions_[row + split] = a.transitions_[row + spaceClass];
            }
            a.classOf_[' '] = static_cast<std::uint8_t>(split);
            --members_[spaceClass];
            members_[split] = 1;
            ++classes_;
        }
        // The single transitions so (by state, then class): a class of one
        // character stored as the picture's own character, that character,
        // stores it as it is. On the way, the fewest characters that lead
        // to each state: the states were found breadth first from the
        // start, so a state is first reached from the one found earliest.
        const auto classes = static_cast<std::size_t>(classes_);
        std::array<std::uint8_t, MaxStates * MaxClasses> one;  // states * classes written
        std::array<std::uint16_t, MaxStates> fewest;
        fewest.fill(0xFFFF);
        fewest[0] = 0;
        std::uint16_t shortest = 0xFFFF;
        for (std::size_t state = 0; state < states; ++state) {
            if (IsComplete(a.endResult_[state])) {
                shortest = std::min(shortest, fewest[state]);
            }
            for (std::size_t k = 0; k < classes; ++k) {
                const std::uint32_t transition = a.transitions_[state * width + k];
                const std::uint32_t next = transition & 0xFFFF;
                const std::uint32_t keep = (transition >> 16) & 0xFF;
                const std::uint32_t put = transition >> 24;
                std::uint8_t code = PictureAutomaton::StepStop;
                if (next == PictureAutomaton::MismatchRow) {
                    code = PictureAutomaton::StepMismatch;
                } else if (next == PictureAutomaton::LeftoverRow) {
                    code = PictureAutomaton::StepLeftover;
                } else if ((keep == 0xFF && put == 0) ||
                           (keep == 0 && members_[k] == 1 && a.classOf_[put] == k)) {
                    code = static_cast<std::uint8_t>(next >> shift);
                }
                if (next < PictureAutomaton::LeftoverRow && fewest[next >> shift] == 0xFFFF) {
                    fewest[next >> shift] = static_cast<std::uint16_t>(fewest[state] + 1);
                }
                one[state * classes + k] = code;
            }
        }
        a.shortestComplete_ = shortest;
        a.steps_.assign(size, PictureAutomaton::StepStop);
        a.stepLength_ = static_cast<std::uint8_t>(length);
        // Each place's class already in its place in the tuple, times the
        // states: a run's entry is the sum of its characters' values.
        a.stepClass_.resize(length * 256);
        for (std::size_t place = 0; place < length; ++place) {
            const std::size_t factor = states << (shift * (length - 1 - place));
            std::uint16_t* const values = a.stepClass_.data() + place * 256;
            for (std::size_t c = 0; c < 256; ++c) {
                values[c] = static_cast<std::uint16_t>(a.classOf_[c] * factor);
            }
        }
        // Length by length, from the runs one shorter that lead on to a
        // state: (run, start state, state reached), at most one for each
        // entry of the longest step's table but one.
        struct Path {
            std::uint16_t tuple;
            std::uint8_t start;
            std::uint8_t at;
        };
        const std::size_t most = size / width;
        std::array<Path, MaxSteps> buffer;  // 2 * most at most: not filled
        Path* runs = buffer.data();
        Path* longer = runs + most;
        std::size_t count = states;
        for (std::size_t state = 0; state < states; ++state) {
            runs[state] =
                Path{0, static_cast<std::uint8_t>(state), static_cast<std::uint8_t>(state)};
        }
        std::size_t offset = 0;
        for (std::size_t m = 1, part = states * width; m <= length; ++m, part *= width) {
            a.stepOffset_[m] = static_cast<std::uint16_t>(offset);
            std::uint8_t* const steps = a.steps_.data() + offset;
            offset += part;
            const bool last = m == length;
            std::size_t made = 0;
            for (std::size_t r = 0; r < count; ++r) {
                const Path run = runs[r];
                const std::uint8_t* const row = one.data() + run.at * classes;
                const std::size_t first = static_cast<std::size_t>(run.tuple) << shift;
                std::size_t entry = first * states + run.start;
                for (std::size_t k = 0; k < classes; ++k, entry += states) {
                    const std::uint8_t code = row[k];
                    if (code == PictureAutomaton::StepStop) {
                        continue;
                    }
                    steps[entry] = code;
                    if (code < PictureAutomaton::StepStop && !last) {
                        longer[made++] =
                            Path{static_cast<std::uint16_t>(first | k), run.start, code};
                    }
                }
            }
            std::swap(runs, longer);
            count = made;
        }
    }

    // Beyond these (a long counted repetition, many different literals)
    // the automaton would cost more to make than it saves, and the tree
    // serves: making it stays within a few microseconds.
    static constexpr std::size_t MaxStates = 64;
    static constexpr std::size_t MaxClasses = 12;
    static constexpr std::size_t MaxTransitions = 128;
    // The steps of up to PictureAutomaton::MaxStepLength characters: at
    // most MaxSteps entries (a few kilobytes, in the first-level cache).
    static constexpr std::size_t MaxSteps = 4096;

    // A point between two characters. inner < 0 outside a group; pass
    // counts the passes of a counted repetition done, starred that a
    // repetition without count took a character (both of the element at
    // the innermost level).
    // No default member initialisers: an array of them is not written
    // before the points found are; Start is the first.
    struct Point {
        std::int16_t outer;
        std::int16_t inner;
        PictureResult outerMark;
        PictureResult innerMark;
        std::uint16_t pass;
        bool starred;
        bool took;  // the group took text
        bool operator==(const Point&) const = default;
    };
    static constexpr Point Start{0,     -1,   PictureResult::Empty, PictureResult::Empty, 0,
                                 false, false};
    // The point's index among the count points, or count for a new one;
    // the points reached most recently are looked at first.
    static std::size_t Find(const Point* points, std::size_t count, const Point& point) {
        for (std::size_t k = count; k-- > 0;) {
            if (points[k] == point) {
                return k;
            }
        }
        return count;
    }
    enum class Outcome { Next, Mismatch, Leftover, Refuse };
    // What one element does with a character.
    enum class Act { Take, Stay, Pass, Fail };

    // The element's answer to c: Take it and go on to the next element,
    // take it and Stay at this one, Pass it on untouched (mark: the mark
    // the sequence then has), or Fail.
    Act Element(const PictureTree::Node& node, const Point& point, char c, PictureResult& mark,
                const Test*& store) const {
        switch (node.op) {
            case Op::Char:
                if (Accepts(node.test, c)) {
                    store = &node.test;
                    return Act::Take;
                }
                return Act::Fail;
            case Op::OneOf:
                for (std::uint16_t a = node.firstAlternative; a < node.endAlternative; ++a) {
                    const PictureTree::Alternative& one = tree_.AlternativeList()[a];
                    if (!one.firstIsChar) {
                        mark = PictureResult::Incomplete;
                        return Act::Pass;
                    }
                    if (Accepts(one.first, c)) {
                        store = &one.first;
                        return Act::Take;
                    }
                }
                if (node.count != 0) {
                    mark = PictureResult::IncompleteOpen;
                    return Act::Pass;
                }
                return Act::Fail;
            case Op::Repeat:
                if (node.count > 0) {
                    if (!Accepts(node.test, c)) {
                        return Act::Fail;
                    }
                    store = &node.test;
                    return point.pass + 1 < node.count ? Act::Stay : Act::Take;
                }
                if (Accepts(node.test, c)) {
                    store = &node.test;
                    return Act::Stay;
                }
                mark = PictureResult::IncompleteOpen;
                return Act::Pass;
            default:
                return Act::Fail;
        }
    }

    const PictureTree::Alternative& Top() const { return tree_.AlternativeList()[0]; }
    const PictureTree::Node& OuterNode(const Point& point) const { return outer_[point.outer]; }
    int OuterCount() const { return outerCount_; }
    const PictureTree::Alternative& Inner(const Point& point) const {
        return tree_.AlternativeList()[OuterNode(point).firstAlternative];
    }

    // Leaves the group at the outer element: with r, the group's answer.
    static void LeaveGroup(Point& point, PictureResult r) {
        point.outerMark = r == PictureResult::CompleteOpen ? PictureResult::IncompleteOpen
                                                           : PictureResult::Incomplete;
        ++point.outer;
        point.inner = -1;
        point.innerMark = PictureResult::Empty;
        point.took = false;
    }

    Outcome Step(Point& point, char c, const Test*& store) const {
        for (;;) {
            if (point.inner >= 0) {
                const PictureTree::Alternative& inner = Inner(point);
                if (point.inner == inner.endNode - inner.firstNode) {
                    LeaveGroup(point, point.innerMark == PictureResult::IncompleteOpen
                                          ? PictureResult::CompleteOpen
                                          : PictureResult::Complete);
                    continue;
                }
                const PictureTree::Node& node =
                    tree_.Nodes()[inner.firstNode + static_cast<std::size_t>(point.inner)];
                PictureResult mark = point.innerMark;
                switch (Element(node, point, c, mark, store)) {
                    case Act::Take:
                        ++point.inner;
                        point.innerMark = PictureResult::Incomplete;
                        point.pass = 0;
                        point.starred = false;
                        point.took = true;
                        return Outcome::Next;
                    case Act::Stay:
                        Stay(point, node);
                        point.took = true;
                        return Outcome::Next;
                    case Act::Pass:
                        ++point.inner;
                        point.innerMark = mark;
                        point.pass = 0;
                        point.starred = false;
                        continue;
                    case Act::Fail:
                        if (OuterNode(point).op == Op::Group) {
                            return Outcome::Mismatch;
                        }
                        if (!point.took) {
                            LeaveGroup(point, PictureResult::CompleteOpen);
                            point.pass = 0;
                            point.starred = false;
                            continue;
                        }
                        // J back at the group's start, read again by what
                        // follows: served only when nothing does.
                        return point.outer + 1 == OuterCount() ? Outcome::Leftover
                                                               : Outcome::Refuse;
                }
            }
            if (point.outer == OuterCount()) {
                return Outcome::Leftover;
            }
            const PictureTree::Node& node = OuterNode(point);
            if (node.op == Op::Group || node.op == Op::OptionalGroup) {
                point.inner = 0;
                point.innerMark = PictureResult::Empty;
                point.took = false;
                continue;
            }
            PictureResult mark = point.outerMark;
            switch (Element(node, point, c, mark, store)) {
                case Act::Take:
                    ++point.outer;
                    point.outerMark = PictureResult::Incomplete;
                    point.pass = 0;
                    point.starred = false;
                    return Outcome::Next;
                case Act::Stay:
                    Stay(point, node);
                    return Outcome::Next;
                case Act::Pass:
                    ++point.outer;
                    point.outerMark = mark;
                    point.pass = 0;
                    point.starred = false;
                    continue;
                case Act::Fail:
                    return Outcome::Mismatch;
            }
        }
    }

    // Within a repetition: one pass more, the marks before it no longer
    // matter (they are set when the repetition ends).
    static void Stay(Point& point, const PictureTree::Node& node) {
        if (node.count > 0) {
            ++point.pass;
        } else {
            point.starred = true;
        }
        (point.inner >= 0 ? point.innerMark : point.outerMark) = PictureResult::Empty;
    }

    // The tree's answer when the text ends at the point (Sequence's
    // check of J against the length, and what the groups make of it).
    PictureResult End(Point point, int& stop) const {
        for (;;) {
            const bool inGroup = point.inner >= 0;
            const PictureTree::Alternative& sequence = inGroup ? Inner(point) : Top();
            const int index = inGroup ? point.inner : point.outer;
            const int count = sequence.endNode - sequence.firstNode;
            PictureResult& mark = inGroup ? point.innerMark : point.outerMark;
            if (index < count) {
                const PictureTree::Node& node =
                    tree_.Nodes()[sequence.firstNode + static_cast<std::size_t>(index)];
                if (point.starred) {
                    // The repetition ends with the text.
                    point.starred = false;
                    mark = PictureResult::IncompleteOpen;
                    ++(inGroup ? point.inner : point.outer);
                    continue;
                }
                if (point.pass > 0) {
                    stop = node.elementStart;
                    return PictureResult::Incomplete;
                }
            }
            PictureResult r;
            if (index == count) {
                r = mark == PictureResult::IncompleteOpen ? PictureResult::CompleteOpen
                                                          : PictureResult::Complete;
            } else {
                const PictureTree::Node& node =
                    tree_.Nodes()[sequence.firstNode + static_cast<std::size_t>(index)];
                if (!IsIncomplete(mark)) {
                    return mark;
                }
                if (!node.restOptional) {
                    stop = node.position;
                    return mark;
                }
                r = PictureResult::CompleteOpen;
            }
            if (!inGroup) {
                return r;
            }
            LeaveGroup(point, r);
        }
    }

    // The classes: characters with the same answer from every table the
    // picture's tests use, letters apart from the rest where a test
    // stores them in upper case.
    bool MakeClasses() {
        // Each literal other than the space, both cases together, is a
        // class of its own, and the characters no literal takes one more:
        // too many literals need not be looked at further. A literal's
        // table is known by its character, any other by a search among
        // the few others.
        std::array<const std::int16_t*, 63> maps{};
        std::size_t mapCount = 0;
        std::array<const std::int16_t*, 63> others{};
        std::size_t otherCount = 0;
        std::array<bool, 256> seen{};
        std::array<bool, 256> literal{};
        std::size_t literals = 0;
        auto add = [&](const std::int16_t* map) {
            if (map == nullptr) {
                return true;
            }
            int own = 0;
            if (IsLiteralTable(map, own)) {
                if (seen[static_cast<std::size_t>(own)]) {
                    return true;
                }
                seen[static_cast<std::size_t>(own)] = true;
                if (own != ' ') {
                    const auto folded = static_cast<std::size_t>(static_cast<unsigned char>(
                        PictureAnalysis::ToUpper(static_cast<char>(own))));
                    literals += literal[folded] ? 0 : 1;
                    literal[folded] = true;
                }
            } else {
                const auto end = others.begin() + static_cast<std::ptrdiff_t>(otherCount);
                if (std::find(others.begin(), end, map) != end) {
                    return true;
                }
                others[otherCount++] = map;
            }
            if (mapCount == maps.size()) {
                return false;
            }
            maps[mapCount++] = map;
            return literals + 1 <= MaxClasses;
        };
        bool upper = false;  // a test stores a letter in upper case
        for (const PictureTree::Node& node : tree_.Nodes()) {
            if (node.op == Op::Char || node.op == Op::Repeat) {
                upper = upper || node.test.store == Store::Upper;
                if (!add(node.test.map)) {
                    return false;
                }
            }
        }
        for (const PictureTree::Alternative& alternative : tree_.AlternativeList()) {
            if (alternative.firstIsChar) {
                upper = upper || alternative.first.store == Store::Upper;
                if (!add(alternative.first.map)) {
                    return false;
                }
            }
        }
        // Each character's answers as bits, the letter's bit (if any) the highest
        // (map by map, a loop the compiler runs on many characters at once;
        // a literal's table takes only its three characters).
        std::array<std::uint64_t, 256> answers{};
        for (std::size_t m = 0; m < mapCount; ++m) {
            const std::int16_t* const map = maps[m];
            int own = 0;
            if (IsLiteralTable(map, own)) {
                for (const int c : {own, own ^ 0x20, int{' '}}) {
                    answers[static_cast<std::size_t>(c)] |= static_cast<std::uint64_t>(map[c] >= 0)
                                                            << m;
                }
                continue;
            }
            for (std::size_t c = 0; c < 256; ++c) {
                answers[c] |= static_cast<std::uint64_t>(map[c] >= 0) << m;
            }
        }
        // Letters apart only where a test stores them in upper case: no
        // other step treats them apart from the characters beside them.
        for (int c = 'A'; upper && c <= 'z'; ++c) {
            if (c <= 'Z' || c >= 'a') {
                answers[static_cast<std::size_t>(c)] |= std::uint64_t{1} << 63;
            }
        }
        std::array<std::uint64_t, MaxClasses> classAnswers{};
        std::array<std::uint8_t, 256> classOf{};
        int classes = 0;
        // Neighbours mostly share a class: a run of equal answers takes
        // one class, the previous run's first.
        int previous = 0;
        for (std::size_t c = 0; c < 256;) {
            const std::uint64_t bits = answers[c];
            int found = previous;
            if (found >= classes || classAnswers[static_cast<std::size_t>(found)] != bits) {
                found = 0;
            }
            while (found < classes && classAnswers[static_cast<std::size_t>(found)] != bits) {
                ++found;
            }
            if (found == classes) {
                if (classes == static_cast<int>(MaxClasses)) {
                    return false;
                }
                ++classes;
                classAnswers[static_cast<std::size_t>(found)] = bits;
                representative_[static_cast<std::size_t>(found)] = static_cast<int>(c);
                letter_[static_cast<std::size_t>(found)] = (bits >> 63) != 0;
            }
            const std::size_t start = c;
            while (c < 256 && answers[c] == bits) {
                ++c;
            }
            std::fill(classOf.begin() + static_cast<std::ptrdiff_t>(start),
                      classOf.begin() + static_cast<std::ptrdiff_t>(c),
                      static_cast<std::uint8_t>(found));
            members_[static_cast<std::size_t>(found)] += static_cast<int>(c - start);
            previous = found;
        }
        unsigned shift = 0;
        while ((1 << shift) < classes) {
            ++shift;
        }
        classes_ = classes;
        automaton_.classOf_ = classOf;
        automaton_.classShift_ = shift;
        return true;
    }

    const PictureTree& tree_;
    PictureAutomaton& automaton_;
    // The whole picture's elements (Top's nodes) and their number.
    const PictureTree::Node* outer_;
    int outerCount_;
    int classes_ = 0;
    std::array<int, MaxClasses> representative_{};
    std::array<bool, MaxClasses> letter_{};
    std::array<int, MaxClasses> members_{};  // the characters of each class
};

std::unique_ptr<const PictureAutomaton> PictureAutomaton::Make(const PictureTree& tree) {
    auto automaton = std::make_unique<PictureAutomaton>();
    automaton->picture_ = &tree.Analysis();
    if (!PictureAutomatonBuilder(tree, *automaton).Build()) {
        return nullptr;
    }
    return automaton;
}

// The single transitions from the state at (a state's index) over
// text[j] to text[length], writing what they store where Writes is true:
// Mismatch or Empty (text left over) where the match ends before the
// text does, else the answer of the state reached.
template <bool Writes>
PictureResult PictureAutomaton::RunSingle(char* text, int j, int length, std::uint32_t at,
                                          std::uint32_t& state) const {
    const std::uint32_t* const transitions = transitions_.data();
    const std::uint8_t* const classOf = classOf_.data();
    const unsigned shift = classShift_;
    std::uint32_t row = at << shift;
    for (; j <= length; ++j) {
        const auto c = static_cast<unsigned char>(text[j]);
        const std::uint32_t transition = transitions[row + classOf[c]];
        row = transition & 0xFFFF;
        if (row >= LeftoverRow) {
            return row == LeftoverRow ? PictureResult::Empty : PictureResult::Mismatch;
        }
        if constexpr (Writes) {
            text[j] = static_cast<char>((c & (transition >> 16)) | (transition >> 24));
        }
    }
    state = row >> shift;
    return endResult_[state];
}

// The run as RunSingle's from the start, Steps characters a look-up
// (steps_) and the last few characters with one more, each stored as it
// is (nothing written); from a step that stops, the single transitions go
// on, writing what they store.
template <bool Writes, int Steps>
[[gnu::always_inline]] inline PictureResult PictureAutomaton::Run(char* text, int length,
                                                                  std::uint32_t& state) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text) + 1;
    const auto* const end = p + length;
    const std::uint16_t* const stepClass = stepClass_.data();
    const std::uint8_t* const steps = steps_.data();
    std::uint32_t at = 0;
    std::uint8_t next = 0;
    const std::uint8_t* const full = steps + stepOffset_[Steps];
    for (; p + Steps <= end; p += Steps) {
        std::size_t entry = at;
        for (int i = 0; i < Steps; ++i) {
            entry += stepClass[i * 256 + p[i]];
        }
        next = full[entry];
        if (next >= StepStop) {
            break;
        }
        at = next;
    }
    if (next < StepStop && p != end) {
        // The last few characters: the last places of a step.
        const auto rest = static_cast<int>(end - p);
        const std::uint16_t* const places = stepClass + (Steps - rest) * 256;
        std::size_t entry = stepOffset_[static_cast<std::size_t>(rest)] + at;
        for (int i = 0; i < Steps - 1; ++i) {
            if (i < rest) {
                entry += places[i * 256 + p[i]];
            }
        }
        next = steps[entry];
        if (next < StepStop) {
            at = next;
            p = end;
        }
    }
    if (next < StepStop) {
        state = at;
        return endResult_[at];
    }
    if (next == StepMismatch) {
        return PictureResult::Mismatch;
    }
    if (next == StepLeftover) {
        return PictureResult::Empty;
    }
    return RunSingle<Writes>(text,
                             static_cast<int>(p - reinterpret_cast<const unsigned char*>(text)),
                             length, at, state);
}

template <bool Writes>
[[gnu::always_inline]] inline PictureResult PictureAutomaton::Answer(char* text, int length,
                                                                     bool whole,
                                                                     std::uint32_t& state) const {
    PictureResult r = PictureResult::Empty;
    switch (stepLength_) {
        case 4:
            r = Run<Writes, 4>(text, length, state);
            break;
        case 3:
            r = Run<Writes, 3>(text, length, state);
            break;
        case 2:
            r = Run<Writes, 2>(text, length, state);
            break;
        default:
            r = RunSingle<Writes>(text, 1, length, 0, state);
            break;
    }
    if (r == PictureResult::Empty) {
        // Text left over; the match itself completed, open or not.
        return whole ? PictureResult::Mismatch : PictureResult::CompleteOpen;
    }
    return r;
}

PictureResult PictureAutomaton::MatchWhole(ShortString& text, bool fill) const {
    char* const characters = &text[1] - 1;
    const int length = static_cast<int>(text.Length());
    std::uint32_t state = 0;
    PictureResult r = Answer<true>(characters, length, true, state);
    if (r != PictureResult::Incomplete || !fill) {
        return Reported(r);
    }
    const Fill& made = fills_[state];
    if (made.made && length + made.length <= static_cast<int>(ShortString::MaxLength)) {
        if (made.length != 0) {
            std::memcpy(characters + length + 1, fillCharacters_.data() + made.start, made.length);
            text.SetLength(static_cast<std::size_t>(length) + made.length);
        }
        return made.filled;
    }
    if (picture_->AppendFill(text, endStop_[state])) {
        r = Answer<true>(characters, static_cast<int>(text.Length()), false, state);
    }
    return Reported(r);
}

PictureResult PictureAutomaton::MatchWithoutWriting(const char* text, int length) const {
    std::uint32_t state = 0;
    // read only: Answer<false> never writes
    return Reported(Answer<false>(const_cast<char*>(text), length, true, state));
}

bool PictureAutomaton::MatchesCompletely(const ShortString& text) const {
    const std::string_view view = text.View();
    if (view.size() < shortestComplete_) {
        return false;  // too short to reach a state whose answer is Complete
    }
    std::uint32_t state = 0;
    // read only: Answer<false> never writes
    return IsComplete(Answer<false>(const_cast<char*>(view.data() - 1),
                                    static_cast<int>(view.size()), true, state));
}
