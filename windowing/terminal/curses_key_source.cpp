#include "curses_key_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "curses_include.h"

namespace terminal {

int CursesKeySource::Read(int waitMilliseconds) {
    timeout(waitMilliseconds);
    errno = 0;
    const int code = getch();
    if (code == ERR) {
        readError_ = errno;
        return noKey;
    }
    failedReads_ = 0;
    return code;
}

void CursesKeySource::Unread(int code) {
    ungetch(code);
}

void CursesKeySource::SetRaw(bool raw) {
    keypad(stdscr, raw ? FALSE : TRUE);
}

bool CursesKeySource::Ended() {
    if (readError_ == EINTR) {
        return false;
    }
    // ncurses leaves errno as its own inner calls left it, so only the
    // terminal itself can tell whether it is gone.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) < 0 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return true;
    }
    // A read that fails again and again without any key in between has no
    // terminal behind it either.
    return ++failedReads_ >= failedReadLimit;
}

void CursesKeySource::Beep() {
    beep();
}

}  // namespace terminal
