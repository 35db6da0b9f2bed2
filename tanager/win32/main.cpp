// tanager on Windows: the profile and the message boxes of the real
// platform. Built as a GUI program without a window of its own; the run
// time's start-up calls main.

#include "../tanager_main.h"
#include "win32_profile.h"
#include "win32_windows.h"

int main(int argc, char** argv, char** envp) {
    tanager::win32_profile profile;
    tanager::win32_windows windows;
    tanager::platform services{profile, windows};
    return tanager::tanager_main(services, argc, argv, envp);
}
