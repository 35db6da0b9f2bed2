// driveprobe as a Windows console program: the drives are Windows' drive
// letters, the report goes to standard output.
#include <windows.h>

#include "driveprobe.h"
#include "runtime.h"
#include "win32_machine.h"

int main(int argument_count, char** argument_vector, char** environment) {
    win32_machine machine(GetStdHandle(STD_OUTPUT_HANDLE), win32_working_directory());
    dos_attach_machine(&machine);
    const int status = run_program({clear_static_storage, driveprobe_main}, argument_count,
                                   argument_vector, environment);
    dos_attach_machine(nullptr);
    return status;
}
