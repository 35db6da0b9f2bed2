#include "key_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curses_include.h"
#include "describe_inputs.h"

namespace terminal {
namespace {

TEST(KeyTranslatorTest, MapsTerminalKeysToModelInputs) {
    struct Row {
        int key;
        const char* expected;
    };
    const Row rows[] = {
        {'\t', "key9"},
        {KEY_BTAB, "shift+key9"},
        {'\r', "key13"},
        {'\n', "key13"},
        {KEY_ENTER, "key13"},
        {' ', "key32"},
        {KEY_LEFT, "key37"},
        {KEY_SRIGHT, "shift+key39"},
        {KEY_HOME, "key36"},
        {KEY_FIND, "key36"},  // ESC [ 1 ~ where the description calls it Find
        {KEY_SELECT, "key35"},
        {KEY_A1, "key36"},
        {KEY_C1, "key35"},
        {KEY_SHOME, "shift+key36"},
        {KEY_SEND, "shift+key35"},
        {KEY_UP, "key38"},
        {KEY_DOWN, "key40"},
        {KEY_DC, "key46"},
        {KEY_BACKSPACE, "key8"},
        {0x7F, "key8"},
        {0x08, "key8"},
        {KEY_F(4), "key115"},
        {KEY_F(10), "key121"},
        {KEY_F(52), "alt+key115"},  // Alt+F4 as xterm reports it
        {0x11, "close"},            // Ctrl+Q
        {0x03, "char3"},            // Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z go to the control
        {0x18, "char24"},
        {0x16, "char22"},
        {0x1A, "char26"},
        {'a', ""},  // printable characters are decoded elsewhere
        {0x01, ""},
        {KEY_F(5), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(DescribeInputs(KeyTranslator::FromKey(row.key)), row.expected);
    }
}

TEST(KeyTranslatorTest, MapsTheKeyAfterEscapeToAlt) {
    struct Row {
        int key;
        const char* expected;
    };
    const Row rows[] = {
        {'f', "alt+key70"},
        {'P', "alt+shift+key80"},
        {'7', "alt+key55"},
        {KEY_F(4), "alt+key115"},
        {'[', ""},
        {'\t', ""},
        // Keys that ncurses decoded from the sequence after Escape.
        {KEY_DOWN, "alt+key40"},
        {KEY_SLEFT, "alt+shift+key37"},
        {KEY_MOUSE, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(DescribeInputs(KeyTranslator::FromAltKey(row.key)), row.expected);
    }
}

// Sequences are given without their leading Escape, as the input reads them
// after it.
TEST(KeyTranslatorTest, DecodesWholeEscapeSequences) {
    using Meaning = KeyTranslator::Sequence::Meaning;
    struct Row {
        const char* sequence;
        Meaning meaning;
        const char* keys;
    };
    const Row rows[] = {
        {"[1~", Meaning::Keys, "key36"},  // Home as tmux sends it
        {"[7~", Meaning::Keys, "key36"},
        {"[H", Meaning::Keys, "key36"},
        {"OH", Meaning::Keys, "key36"},
        {"[4~", Meaning::Keys, "key35"},
        {"[8~", Meaning::Keys, "key35"},
        {"[F", Meaning::Keys, "key35"},
        {"OF", Meaning::Keys, "key35"},
        {"[3~", Meaning::Keys, "key46"},
        {"[1;2H", Meaning::Keys, "shift+key36"},
        {"[4;2~", Meaning::Keys, "shift+key35"},
        {"[1;5H", Meaning::Keys, "key36"},      // Ctrl adds nothing
        {"[1;3B", Meaning::Keys, "alt+key40"},  // Alt+Down as tmux and xterm send it
        {"[1;4A", Meaning::Keys, "alt+shift+key38"},
        {"[1;7D", Meaning::Keys, "alt+key37"},  // Ctrl+Alt
        {"[1;9C", Meaning::Keys, "alt+key39"},  // Meta
        {"[3;3~", Meaning::Keys, "alt+key46"},
        {"[1;3F", Meaning::Keys, "alt+key35"},
        {"[200~", Meaning::PasteStart, ""},
        {"[201~", Meaning::Ignored, ""},  // a paste's end with no start
        {"[200;2~", Meaning::Unknown, ""},
        {"[1;2D", Meaning::Keys, "shift+key37"},
        {"OA", Meaning::Keys, "key38"},
        {"[Z", Meaning::Keys, "shift+key9"},
        {"OS", Meaning::Keys, "key115"},
        {"[I", Meaning::Ignored, ""},  // focus reports
        {"[O", Meaning::Ignored, ""},
        {"[<2;10;10M", Meaning::Ignored, ""},   // right button
        {"[<0;10;10m", Meaning::Ignored, ""},   // a release
        {"[<32;10;10M", Meaning::Ignored, ""},  // motion
        {"[<9;x;yM", Meaning::Ignored, ""},     // malformed
        {"[1;2P", Meaning::Unknown, ""},        // F13
        {"[25~", Meaning::Unknown, ""},
        {"[2~", Meaning::Unknown, ""},
        {"[1;x~", Meaning::Unknown, ""},
        {"[", Meaning::Unknown, ""},  // cut short
        {"[1;2", Meaning::Unknown, ""},
        {"OP", Meaning::Unknown, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sequence);
        const KeyTranslator::Sequence decoded = KeyTranslator::Decode(row.sequence);
        EXPECT_EQ(decoded.meaning, row.meaning);
        EXPECT_EQ(DescribeInputs(decoded.inputs), row.keys);
    }
}

// The names that terminal descriptions give keys with modifiers, for which
// ncurses makes codes of its own.
TEST(KeyTranslatorTest, DecodesModifiedKeysByTheirNames) {
    struct Row {
        const char* name;
        const char* expected;
    };
    const Row rows[] = {
        {"kDN3", "alt+key40"},
        {"kUP4", "alt+shift+key38"},
        {"kLFT5", "key37"},
        {"kRIT2", "shift+key39"},
        {"kHOM7", "alt+key36"},
        {"kEND8", "alt+shift+key35"},
        {"kDC3", "alt+key46"},
        {"kDN9", ""},
        {"kDN1", ""},
        {"kDN", ""},
        {"kDN33", ""},
        {"kNXT3", ""},  // Page Down: kestrel has no use for it
        {"kUP", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DescribeInputs(KeyTranslator::FromKeyName(row.name)), row.expected);
    }
}

TEST(KeyTranslatorTest, DecodesLeftClicksInBothMouseReportForms) {
    const KeyTranslator::Sequence sgr = KeyTranslator::Decode("[<0;12;3M");
    EXPECT_EQ(sgr.meaning, KeyTranslator::Sequence::Meaning::Click);
    EXPECT_EQ(sgr.column, 11);
    EXPECT_EQ(sgr.row, 2);
    const KeyTranslator::Sequence plain = KeyTranslator::Decode("[M ,#");
    EXPECT_EQ(plain.meaning, KeyTranslator::Sequence::Meaning::Click);
    EXPECT_EQ(plain.column, 11);
    EXPECT_EQ(plain.row, 2);
    EXPECT_EQ(KeyTranslator::Decode("[M\",#").meaning, KeyTranslator::Sequence::Meaning::Ignored);
}

// The input reads a sequence until it is complete, so a complete sequence
// must never stop short of its final byte, and a mouse report's three bytes
// are awaited even when they look like final bytes.
TEST(KeyTranslatorTest, TellsWhenASequenceIsComplete) {
    struct Row {
        const char* sequence;
        bool complete;
    };
    const Row rows[] = {
        {"[", false},       {"[1", false},   {"[1;", false}, {"[1~", true}, {"[<0;1;1", false},
        {"[<0;1;1M", true}, {"O", false},    {"OH", true},   {"[M", false}, {"[MA", false},
        {"[MAB", false},    {"[MABC", true}, {"[H", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sequence);
        EXPECT_EQ(KeyTranslator::Complete(row.sequence), row.complete);
    }
}

}  // namespace
}  // namespace terminal
