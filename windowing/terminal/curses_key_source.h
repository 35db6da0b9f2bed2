#pragma once

#include "key_source.h"

namespace terminal {

// The terminal's keyboard as ncurses reads it on the screen that
// TerminalScreen started.
class CursesKeySource : public KeySource {
public:
    int Read(int waitMilliseconds) override;
    void Unread(int code) override;
    void SetRaw(bool raw) override;
    // True when the terminal hung up, or when reads failed again and again
    // with no code between.
    bool Ended() override;
    void Beep() override;

private:
    static constexpr int failedReadLimit = 100;
    int failedReads_ = 0;
    int readError_ = 0;  // errno after the last Read that answered noKey
};

}  // namespace terminal
