#pragma once

#include <cstdint>

// The answer of matching a text against a picture. PictureValidator::MatchPicture
// answers only the first five; CompleteOpen and IncompleteOpen exist inside the
// matcher and are reported as Complete and Incomplete.
enum class PictureResult : std::uint8_t {
    Complete = 0,    // the text matches the whole picture
    Incomplete = 1,  // the text ran out while the picture still requires more
    Empty = 2,       // the text is empty (in the matcher: nothing of this part matched)
    Mismatch = 3,    // the text cannot match the picture
    BadPicture = 4,  // the picture fails the syntax check
    // Complete, and the picture would also have allowed more here.
    CompleteOpen = 5,
    // The text ran out right after an open-ended element and a required
    // element follows; literal filling is not done.
    IncompleteOpen = 6,
};

inline bool IsComplete(PictureResult r) {
    return r == PictureResult::Complete || r == PictureResult::CompleteOpen;
}

inline bool IsIncomplete(PictureResult r) {
    return r == PictureResult::Incomplete || r == PictureResult::IncompleteOpen;
}

// The answer as MatchPicture reports it: CompleteOpen as Complete,
// IncompleteOpen as Incomplete, any other as it is.
inline PictureResult Reported(PictureResult r) {
    if (r == PictureResult::CompleteOpen) {
        return PictureResult::Complete;
    }
    if (r == PictureResult::IncompleteOpen) {
        return PictureResult::Incomplete;
    }
    return r;
}
