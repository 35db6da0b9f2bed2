// driveprobe as a Windows console program: the drives are Windows' drive
// letters, the report goes to standard output.
#include <windows.h>

#include <cstdio>

#include "command_line.h"
#include "driveprobe.h"
#include "runtime.h"
#include "win32_machine.h"

int main(int argument_count, char** argument_vector, char** environment) {
    if (const auto answer =
            read_command_line(argument_count, argument_vector, program_host::windows);
        answer.what != command_line_answer::action::run) {
        return write_command_line_answer(answer, stdout, stderr);
    }
    win32_machine machine(GetStdHandle(STD_OUTPUT_HANDLE), win32_working_directory());
    dos_attach_machine(&machine);
    const int status = run_program({clear_static_storage, driveprobe_main}, argument_count,
                                   argument_vector, environment);
    dos_attach_machine(nullptr);
    return status;
}
