// tanager on Windows: the profile and the message boxes of the real
// platform. Built as a GUI program without a window of its own; the run
// time's start-up calls main. Its command line is answered in a message box.

#include "../command_line.h"
#include "../tanager_main.h"
#include "win32_profile.h"
#include "win32_windows.h"

int main(int argc, char** argv, char** envp) {
    tanager::win32_windows windows;
    if (const auto answer = tanager::read_command_line(argc, argv, tanager::program_host::windows);
        answer.what != tanager::command_line_answer::action::run) {
        return tanager::show_command_line_answer(answer, windows);
    }
    tanager::win32_profile profile;
    tanager::platform services{profile, windows};
    return tanager::tanager_main(services, argc, argv, envp);
}
