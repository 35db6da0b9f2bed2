// driveprobe on a Linux host: the drives are those of the Wine-style prefix
// that WINEPREFIX names (by default ~/.wine), the report goes to standard
// output.
#include <unistd.h>

#include "driveprobe.h"
#include "host_machine.h"
#include "runtime.h"

int main(int argument_count, char** argument_vector, char** environment) {
    host_machine machine(host_prefix_from_environment(), host_working_directory().value_or("/"),
                         STDOUT_FILENO);
    dos_attach_machine(&machine);
    const int status = run_program({clear_static_storage, driveprobe_main}, argument_count,
                                   argument_vector, environment);
    dos_attach_machine(nullptr);
    return status;
}
