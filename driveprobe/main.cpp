// driveprobe on a Linux host: the drives are those of the Wine-style prefix
// that WINEPREFIX names (by default ~/.wine), the report goes to standard
// output.
#include <unistd.h>

#include <cstdio>

#include "command_line.h"
#include "driveprobe.h"
#include "host_machine.h"
#include "runtime.h"

int main(int argument_count, char** argument_vector, char** environment) {
    if (const auto answer =
            read_command_line(argument_count, argument_vector, program_host::linux_host);
        answer.what != command_line_answer::action::run) {
        return write_command_line_answer(answer, stdout, stderr);
    }
    host_machine machine(host_prefix_from_environment(), host_working_directory().value_or("/"),
                         STDOUT_FILENO);
    dos_attach_machine(&machine);
    const int status = run_program({clear_static_storage, driveprobe_main}, argument_count,
                                   argument_vector, environment);
    dos_attach_machine(nullptr);
    return status;
}
