/*
 * Forwards both checks to the matcher's inline members.
 */
#include "hand_time_matcher.h"

// A refused text keeps the characters rewritten before the mismatch.
bool CalledHandTyping(const HandTimeMatcher& hand, ShortString& text, bool fill) {
    return hand.Typing(text, fill);
}

bool CalledHandComplete(const HandTimeMatcher& hand, const ShortString& text) {
    return hand.Complete(text);
}
