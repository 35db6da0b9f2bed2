#include "picture_position_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "picture_tree.h"

namespace {

using Op = PictureTree::Op;

// Whether the table stores, for every character it stores, that same
// character again.
bool StoresItsOwnAgain(const std::int16_t* table) {
    for (int c = 0; c < 256; ++c) {
        const std::int16_t stored = table[c];
        if (stored >= 0 && table[stored] != stored) {
            return false;
        }
    }
    return true;
}

// The table past the fixed positions where no repetition ends the picture.
constexpr std::array<std::int16_t, 256> refusesAll = [] {
    std::array<std::int16_t, 256> table{};
    table.fill(-1);
    return table;
}();

}  // namespace

std::unique_ptr<const PicturePositionTable> PicturePositionTable::Make(const PictureTree& tree) {
    if (tree.TopEnd() != 1) {
        return nullptr;
    }
    const PictureTree::Alternative& top = tree.AlternativeList()[0];
    const std::vector<PictureTree::Node>& nodes = tree.Nodes();
    // First the kinds of element alone, before anything is made: most
    // pictures that do not fit fail here. And the positions, at most one
    // per character of a text.
    std::size_t positions = 1;
    for (std::uint16_t n = top.firstNode; n < top.endNode; ++n) {
        const PictureTree::Node& node = nodes[n];
        const bool fits = node.op == Op::Char || (node.op == Op::OneOf && node.count == 0) ||
                          (node.op == Op::Repeat && (node.count != 0 || n + 1 == top.endNode));
        positions += node.op == Op::Repeat ? node.count : 1;
        if (!fits || positions > ShortString::MaxLength + 1) {
            return nullptr;
        }
    }
    // Every entry of ends_ starts zero-filled, without fill; the empty text
    // (which the engine answers itself) is Incomplete, the others are
    // written below.
    auto made = std::make_unique<PicturePositionTable>();
    made->ends_[0].result = PictureResult::Incomplete;
    made->ends_[0].filled = PictureResult::Incomplete;
    std::vector<const std::int16_t*> tables;
    // stops[j]: where the tree stops when the text ends before position j.
    std::vector<int> stops;
    tables.reserve(positions);
    stops.reserve(positions);
    tables.push_back(nullptr);
    stops.push_back(0);
    const PictureTree::Node* tail = nullptr;
    for (std::uint16_t n = top.firstNode; n < top.endNode; ++n) {
        const PictureTree::Node& node = nodes[n];
        if (tail != nullptr) {
            return nullptr;  // a repetition without a count only as the last element
        }
        switch (node.op) {
            case Op::Char:
                tables.push_back(node.test.map);
                stops.push_back(node.position);
                break;
            case Op::OneOf:
                // Required, and no alternative empty.
                if (node.count != 0 || std::find(node.test.map, node.test.map + 256,
                                                 PictureTree::OneOfEmpty) != node.test.map + 256) {
                    return nullptr;
                }
                tables.push_back(node.test.map);
                stops.push_back(node.position);
                break;
            case Op::Repeat:
                if (node.count == 0) {
                    tail = &node;
                    break;
                }
                if (node.count > ShortString::MaxLength) {
                    return nullptr;
                }
                for (int pass = 0; pass < node.count; ++pass) {
                    tables.push_back(node.test.map);
                    stops.push_back(pass == 0 ? node.position : node.elementStart);
                }
                break;
            default:
                return nullptr;
        }
        if (tables.size() > ShortString::MaxLength + 1) {
            return nullptr;
        }
    }
    // The tables of single tests store their own characters again (a
    // literal its own character, the others the character or its upper
    // case); a group's table need not.
    for (std::uint16_t n = top.firstNode; n < top.endNode; ++n) {
        if (nodes[n].op == Op::OneOf && !StoresItsOwnAgain(nodes[n].test.map)) {
            return nullptr;
        }
    }

    const int n = static_cast<int>(tables.size()) - 1;
    const std::int16_t* const tailTable = tail != nullptr ? tail->test.map : nullptr;
    const bool tailMayBeLeftOut = tail == nullptr || tail->restOptional;
    // The answer where the text ends after `length` characters that all
    // passed, and where filling starts if that is Incomplete.
    auto answerAt = [&](int length, int& stop) {
        if (length < n) {
            stop = stops[static_cast<std::size_t>(length + 1)];
            return PictureResult::Incomplete;
        }
        if (length > n || tailMayBeLeftOut) {
            return PictureResult::Complete;
        }
        stop = tail->position;
        return PictureResult::Incomplete;
    };
    const PictureAnalysis& picture = tree.Analysis();
    // The fills, from the longest text down, kept back to front: where the
    // fill after `length` characters is the literal of the next position
    // followed by the fill after one more character, it takes one character
    // more in front of that one, so a run of literals costs a character per
    // position, not per position and literal after it.
    std::string reversed;
    std::vector<int> reversedEnd(static_cast<std::size_t>(n) + 2, -1);
    for (int length = n; length >= 1; --length) {
        End& end = made->ends_[static_cast<std::size_t>(length)];
        int stop = 0;
        end.result = answerAt(length, stop);
        end.filled = end.result;
        if (end.result != PictureResult::Incomplete || stop > picture.Length() ||
            picture.FillCount(stop) == 0) {
            continue;
        }
        // The literals appended (as many as the text takes), then the
        // second match over them: the characters before are unchanged.
        const int room = static_cast<int>(ShortString::MaxLength) - length;
        const int appended = std::min(picture.FillCount(stop), room);
        end.fillLength = static_cast<std::uint8_t>(appended);
        const auto first = static_cast<unsigned char>(picture.FillCharacter(stop));
        const End& after = made->ends_[static_cast<std::size_t>(length) + 1];
        if (length + 2 <= n &&
            picture.FillNext(stop) == stops[static_cast<std::size_t>(length) + 2] &&
            after.fillLength + 1 == appended &&
            reversedEnd[static_cast<std::size_t>(length) + 1] ==
                static_cast<int>(reversed.size()) &&
            tables[static_cast<std::size_t>(length) + 1][first] == first) {
            // The next position takes its literal as it is; the rest is the
            // fill after one more character.
            reversed.push_back(static_cast<char>(first));
            end.filled = after.filled;
            reversedEnd[static_cast<std::size_t>(length)] = static_cast<int>(reversed.size());
            continue;
        }
        char fill[ShortString::MaxLength];
        for (int i = 0, k = stop; i < appended; ++i, k = picture.FillNext(k)) {
            fill[i] = picture.FillCharacter(k);
        }
        bool refused = false;
        for (int i = 0; i < appended; ++i) {
            const int position = length + 1 + i;
            const std::int16_t* table =
                position <= n ? tables[static_cast<std::size_t>(position)] : tailTable;
            if (table == nullptr) {
                break;  // past the last element: the second match never looks
            }
            const std::int16_t stored = table[static_cast<unsigned char>(fill[i])];
            if (stored < 0) {
                // Refused by a fixed position: a Mismatch; by the last
                // repetition: it ends there, complete.
                refused = position <= n;
                break;
            }
            fill[i] = static_cast<char>(stored);
        }
        int ignored = 0;
        end.filled = refused ? PictureResult::Mismatch : answerAt(length + appended, ignored);
        for (int i = appended; i-- > 0;) {
            reversed.push_back(fill[i]);
        }
        reversedEnd[static_cast<std::size_t>(length)] = static_cast<int>(reversed.size());
    }
    made->fills_.assign(reversed.rbegin(), reversed.rend());
    const int size = static_cast<int>(reversed.size());
    for (int length = 1; length <= n; ++length) {
        const int last = reversedEnd[static_cast<std::size_t>(length)];
        if (last >= 0) {
            made->ends_[static_cast<std::size_t>(length)].fillStart =
                static_cast<std::uint16_t>(size - last);
        }
    }
    // Past the fixed positions every character meets the last repetition
    // (complete wherever the text ends), or where there is none a table
    // that refuses all: the text left over is a Mismatch.
    const auto fixedEnd = static_cast<std::ptrdiff_t>(n) + 1;
    std::copy(tables.begin() + 1, tables.begin() + fixedEnd, made->tables_.begin() + 1);
    std::fill(made->tables_.begin() + fixedEnd, made->tables_.end(),
              tailTable != nullptr ? tailTable : refusesAll.data());
    const PictureResult past =
        tailTable != nullptr ? PictureResult::Complete : PictureResult::Mismatch;
    for (std::size_t length = static_cast<std::size_t>(n) + 1; length < made->ends_.size();
         ++length) {
        made->ends_[length].result = past;
        made->ends_[length].filled = past;
    }
    return made;
}
