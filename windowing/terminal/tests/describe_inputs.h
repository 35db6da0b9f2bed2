/*
 * Turns a list of model inputs into one line of text, so that a test can compare a whole sequence
 * with a single string.
 */
#pragma once

#include <string>
#include <vector>

#include "model.h"

namespace terminal {

// The inputs in a few words each, for comparing them in tests:
// "alt+shift+key40", "char97", "click3,4", "close".
inline std::string DescribeInputs(const std::vector<model::Input>& inputs) {
    std::string text;
    for (const model::Input& input : inputs) {
        // The space goes only between inputs, so an empty list gives an empty string.
        if (!text.empty()) {
            text += ' ';
        }
        switch (input.kind) {
            case model::Input::Kind::Key:
                // Modifiers are written for keys only, alt before shift.
                text += (input.alt ? "alt+" : "");
                text += (input.shift ? "shift+" : "");
                text += "key" + std::to_string(input.key);
                break;
            case model::Input::Kind::Character:
                text += "char" + std::to_string(input.character);
                break;
            case model::Input::Kind::Click:
                text += "click" + std::to_string(input.x) + "," + std::to_string(input.y);
                break;
            case model::Input::Kind::Close:
                text += "close";
                break;
            // A kind without a form of its own still leaves a word, so an unexpected input makes a
            // comparison fail instead of vanishing.
            default:
                text += "other";
                break;
        }
    }
    return text;
}

}  // namespace terminal
