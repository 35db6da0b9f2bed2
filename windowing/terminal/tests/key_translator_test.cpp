#include "key_translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curses_include.h"

namespace terminal {
namespace {

using model::Input;

std::string Describe(const std::vector<Input>& inputs) {
    std::string text;
    for (const Input& input : inputs) {
        if (!text.empty()) {
            text += ' ';
        }
        switch (input.kind) {
            case Input::Kind::Key:
                text += (input.alt ? "alt+" : "");
                text += (input.shift ? "shift+" : "");
                text += "key" + std::to_string(input.key);
                break;
            case Input::Kind::Character:
                text += "char" + std::to_string(input.character);
                break;
            case Input::Kind::Close:
                text += "close";
                break;
            default:
                text += "other";
                break;
        }
    }
    return text;
}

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
        {' ', "key32 char32"},
        {KEY_LEFT, "key37"},
        {KEY_SRIGHT, "shift+key39"},
        {KEY_HOME, "key36"},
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
        {'a', ""},                  // printable characters are decoded elsewhere
        {0x03, ""},
        {KEY_F(5), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Describe(KeyTranslator::FromKey(row.key)), row.expected);
    }
}

TEST(KeyTranslatorTest, MapsTheKeyAfterEscapeToAlt) {
    struct Row {
        int key;
        const char* expected;
    };
    const Row rows[] = {
        {'f', "alt+key70"}, {'P', "alt+shift+key80"},
        {'7', "alt+key55"}, {KEY_F(4), "alt+key115"},
        {'[', ""},          {'\t', ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Describe(KeyTranslator::FromAltKey(row.key)), row.expected);
    }
}

}  // namespace
}  // namespace terminal
