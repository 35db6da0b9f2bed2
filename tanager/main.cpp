// tanager on Linux: the profile is the WIN.INI of the user's Wine-style
// prefix, and message boxes are drawn on the terminal.

#include <cstdio>

#include "command_line.h"
#include "host/terminal_windows.h"
#include "host/win_ini_profile.h"
#include "tanager_main.h"

int main(int argc, char** argv, char** envp) {
    if (const auto answer =
            tanager::read_command_line(argc, argv, tanager::program_host::linux_host);
        answer.what != tanager::command_line_answer::action::run) {
        return tanager::write_command_line_answer(answer, stdout, stderr);
    }
    tanager::win_ini_profile profile(tanager::win_ini_path_from_environment(),
                                     tanager::user_registry_path_from_environment());
    tanager::terminal_windows windows;
    tanager::platform services{profile, windows};
    return tanager::tanager_main(services, argc, argv, envp);
}
