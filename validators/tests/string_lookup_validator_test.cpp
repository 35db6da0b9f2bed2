/*
 * Checks a sorted list of short texts and the validator that accepts a value when the list holds
 * it. The list tests cover order, lookup, duplicates and growth, with the expected positions
 * written out in tables of rows. The validator tests build on the same three names and look at
 * matching, refusal without a list and ownership of the list. Refusals show a message box, which
 * is read back from a shared record, so that record is cleared before a refusal is provoked.
 */
#include "string_lookup_validator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "recording_message_box.h"

namespace {

// A list that counts its destructions.
class CountedList : public SortedStringList {
public:
    // The counter is held by reference, so it must be declared before whatever owns the list and
    // outlive it.
    explicit CountedList(int& destroyed) : SortedStringList(8, 8), destroyed_(destroyed) {}
    ~CountedList() override { ++destroyed_; }

private:
    int& destroyed_;
};

std::unique_ptr<SortedStringList> ThreeNames() {
    auto list = std::make_unique<SortedStringList>(8, 8);
    // The names go in unsorted, so finding Donald at 0, Goofy at 1 and Mickey at 2 later shows
    // that Add itself keeps the order.
    for (const char* name : {"Mickey", "Donald", "Goofy"}) {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns one.
        EXPECT_TRUE(list->Add(ShortString(name)));
    }
    return list;
}

TEST(SortedStringListTest, OrdersTextsByUnsignedCodes) {
    const struct {
        const char* a;
        const char* b;
        int order;
    } rows[] = {
        {"Goofy", "Mickey", -1},
        {"Mickey", "mickey", -1},
        {"Mick", "Mickey", -1},
        {"Mickey", "Mickey", 0},
        {"", "", 0},
        {"b", "a", 1},
        {"\x80", "z", 1},  // codes above 127 sort after ASCII
        {"a ", "a", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        const int order = CompareTexts(ShortString(row.a), ShortString(row.b));
        // Just the sign of the answer counts, so it is reduced to -1, 0 or 1: an order of -7 gives
        // 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), row.order);
    }
}

TEST(SortedStringListTest, FindsTextsAndTheirPlaces) {
    const auto list = ThreeNames();
    ASSERT_EQ(list->Count(), 3u);
    EXPECT_EQ(list->At(0), "Donald");
    EXPECT_EQ(list->At(1), "Goofy");
    EXPECT_EQ(list->At(2), "Mickey");
    // For a missing text the index is the place where it would be inserted: Eve falls after Donald
    // at 0 and before Goofy at 1, so it gives 1, and Zebra, past the last entry, gives 3, the
    // count.
    const struct {
        const char* text;
        bool found;
        std::size_t index;
    } rows[] = {{"Donald", true, 0},  {"Goofy", true, 1},  {"Mickey", true, 2}, {"Eve", false, 1},
                {"Harold", false, 2}, {"Zebra", false, 3}, {"Able", false, 0},  {"", false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const SortedStringList::FindResult result = list->Find(ShortString(row.text));
        EXPECT_EQ(result.found, row.found);
        EXPECT_EQ(result.index, row.index);
    }
    const SortedStringList empty(8, 8);
    const SortedStringList::FindResult nothing = empty.Find(ShortString("Goofy"));
    EXPECT_FALSE(nothing.found);
    EXPECT_EQ(nothing.index, 0u);
}

// Texts that agree in their first eight characters are told apart by the
// rest, texts that stop early by their length; zero characters and codes
// above 127 order like any other code.
TEST(SortedStringListTest, OrdersTextsThatShareLongBeginnings) {
    const std::string full(255, 'q');
    const std::string texts[] = {
        "abcdefgh",
        "abcdefghi",
        "abcdefgh\x01",
        "abcdefgg\xff",
        "abcdefg",
        "abcdefh",
        "a",
        std::string("ab\0", 3),
        std::string("ab\0\0", 4),
        "ab",
        "\x80",
        "\x7f",
        full,
        full.substr(0, 254),
        full + "r",  // cut to 255 characters: the same as full
    };
    // Starting at 4 with steps of 4, the list has to grow while the texts go in, so the order must
    // survive growth as well as insertion.
    SortedStringList list(4, 4);
    for (const std::string& text : texts) {
        EXPECT_TRUE(list.Add(ShortString(text)));
    }
    // The last text repeats an earlier one once it is cut, which leaves 14 of the 15 texts.
    ASSERT_EQ(list.Count(), std::size(texts) - 1);
    for (std::size_t k = 1; k < list.Count(); ++k) {
        // Strictly less, so two equal neighbours, which a missed duplicate would leave, fail as
        // well.
        EXPECT_LT(CompareTexts(ShortString(list.At(k - 1)), ShortString(list.At(k))), 0) << k;
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const SortedStringList::FindResult result = list.Find(ShortString(text));
        ASSERT_TRUE(result.found);
        EXPECT_EQ(list.At(result.index), ShortString(text).View());
    }
    // The sorted order is a, ab, ab with one and with two zeros, abcdefg, abcdefgg\xff, abcdefgh,
    // abcdefgh\x01, abcdefghi, abcdefh, 254 and 255 times q, \x7f and \x80, at places 0 to 13. So
    // b belongs at 10, before the q texts, and \xff at 14, the end.
    const struct {
        std::string text;
        std::size_t index;
    } absent[] = {
        {std::string("ab\0\0\0", 5), 4},    // after "ab\0\0", before "abcdefg"
        {std::string("abcdefgh\0", 9), 7},  // between "abcdefgh" and "abcdefgh\x01"
        {"abcdefgha", 8},
        {"b", 10},
        {"\xff", 14},
    };
    for (const auto& row : absent) {
        SCOPED_TRACE(row.text);
        const SortedStringList::FindResult result = list.Find(ShortString(row.text));
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.index, row.index);
    }
}

TEST(SortedStringListTest, AddsEachTextOnceAndNoEmptyOne) {
    auto list = ThreeNames();
    // A duplicate answers true, since the list does hold the text, while an empty text answers
    // false; neither changes the count.
    EXPECT_TRUE(list->Add(ShortString("Goofy")));
    EXPECT_EQ(list->Count(), 3u);
    EXPECT_FALSE(list->Add(ShortString("")));
    EXPECT_EQ(list->Count(), 3u);
}

TEST(SortedStringListTest, GrowsByItsStepUpToItsLimit) {
    SortedStringList list(8, 8);
    char name[8];
    for (std::size_t k = 0; k < SortedStringList::MaxCount; ++k) {
        // Padding makes text order follow numeric order while the numbers fit five digits, so the
        // names arrive already sorted: 42 becomes 00042.
        std::snprintf(name, sizeof name, "%05zu", k);
        ASSERT_TRUE(list.Add(ShortString(name))) << name;
    }
    EXPECT_EQ(list.Count(), SortedStringList::MaxCount);
    EXPECT_EQ(list.Capacity(), SortedStringList::MaxCount);
    EXPECT_FALSE(list.Add(ShortString("overflow")));
    EXPECT_EQ(list.Count(), SortedStringList::MaxCount);
    EXPECT_FALSE(list.Find(ShortString("overflow")).found);

    // With a step of 0 the list cannot grow, so the second text is refused at a capacity of 1.
    SortedStringList fixed(1, 0);
    EXPECT_TRUE(fixed.Add(ShortString("one")));
    EXPECT_FALSE(fixed.Add(ShortString("two")));
    EXPECT_EQ(fixed.Count(), 1u);
}

TEST(StringLookupValidatorTest, AcceptsExactlyTheListedTexts) {
    StringLookupValidator validator(ThreeNames());
    const struct {
        const char* text;
        bool complete;
    } rows[] = {{"Mickey", true},  {"Donald", true}, {"Goofy", true},    {"mickey", false},
                {"MICKEY", false}, {"Mick", false},  {"Mickey ", false}, {" Mickey", false},
                {"Harold", false}, {"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ShortString text(row.text);
        // Partial input is accepted even for a text outside the list, such as Harold, and is left
        // unchanged; the list decides in CheckComplete.
        EXPECT_TRUE(validator.CheckPartial(text, false));
        EXPECT_EQ(text.View(), row.text);
        EXPECT_EQ(validator.CheckComplete(text), row.complete);
        // The buffer must still read abc after the three transfers, since an answer of 0 leaves
        // moving the text to the caller.
        char buffer[4] = "abc";
        for (auto direction : {TransferDirection::QuerySize, TransferDirection::BufferToText,
                               TransferDirection::TextToBuffer}) {
            EXPECT_EQ(validator.TransferValue(text, buffer, direction), 0u);
        }
        EXPECT_STREQ(buffer, "abc");
    }
}

TEST(StringLookupValidatorTest, RefusesEverythingWithoutAList) {
    StringLookupValidator validator(nullptr);
    RecordedMessageBoxes().clear();
    // Without a list even the empty text is refused, and both refusals show a box of their own,
    // hence two records.
    for (const char* text : {"Mickey", ""}) {
        EXPECT_FALSE(validator.Validate(ShortString(text)));
    }
    ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
    for (const RecordedMessageBox& box : RecordedMessageBoxes()) {
        EXPECT_EQ(box,
                  (RecordedMessageBox{nullptr, "Input not in valid-list", "Validator", 0x0030}));
    }
}

TEST(StringLookupValidatorTest, OwnsItsList) {
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    {
        StringLookupValidator validator(std::make_unique<CountedList>(firstDestroyed));
        // Replacing destroys the old list at once; the new one lives until the validator ends with
        // the block.
        validator.ReplaceList(std::make_unique<CountedList>(secondDestroyed));
        EXPECT_EQ(firstDestroyed, 1);
        EXPECT_EQ(secondDestroyed, 0);
        EXPECT_NE(validator.ValidList(), nullptr);
    }
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(secondDestroyed, 1);

    int droppedDestroyed = 0;
    StringLookupValidator validator(std::make_unique<CountedList>(droppedDestroyed));
    // Null is a valid replacement: the old list is still destroyed, and the validator is left
    // without one.
    validator.ReplaceList(nullptr);
    EXPECT_EQ(droppedDestroyed, 1);
    EXPECT_EQ(validator.ValidList(), nullptr);
}

}  // namespace
