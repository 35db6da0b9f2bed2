#pragma once

namespace terminal {

// Where the keyboard's codes come from: ncurses reading the terminal in the
// program, a list of codes in tests. Codes are those of ncurses: a byte
// (0 to 255), or a key that it decoded (KEY_DOWN, KEY_MOUSE, KEY_RESIZE ...).
class KeySource {
public:
    // Read's answer when no code came in time.
    static constexpr int noKey = -1;
    // Read's wait that lasts until a code comes.
    static constexpr int waitForever = -1;

    virtual ~KeySource() = default;

    // The next code, waiting at most waitMilliseconds for it (0: only a code
    // that is there already; waitForever: as long as it takes); noKey when
    // none came.
    virtual int Read(int waitMilliseconds) = 0;
    // Puts a code back: the next Read answers it.
    virtual void Unread(int code) = 0;
    // While raw, the terminal's bytes come as they are, each on its own,
    // with no keys decoded from them (the text of a paste).
    virtual void SetRaw(bool raw) = 0;
    // After a Read that waited for ever answered noKey: true when the input
    // has ended for good, false when reading may go on (an interrupted
    // read, a report that ncurses threw away).
    virtual bool Ended() = 0;
    // Tells the user that a key was refused.
    virtual void Beep() = 0;
};

}  // namespace terminal
