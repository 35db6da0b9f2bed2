/*
 * Tests five drives by trying to make the root of each its current directory, and prints a verdict
 * for each. The handler must be installed first: it records a critical error in
 * critical_error_flag and returns to the program, where drive_ready reads the flag.
 */
#include "driveprobe.h"

#include <cstring>

#include "dos_services.h"
#include "runtime.h"

std::int16_t critical_error_flag = 0;
char saved_directory[65] = {};
char probe_path[4] = {};

int driveprobe_main(int, char**, char**) {
    install_critical_error_handler();
    for (std::int16_t drive = 0; drive <= 4; ++drive) {
        dos_printf("Testing drive %c - ", 'A' + drive);
        if (drive_ready(drive) == 0) {
            dos_printf("not ");
        }
        dos_printf("ready\n");
    }
    return 0;
}

void install_critical_error_handler() {
    dos_install_critical_error_routine(critical_error_handler);
}

std::int16_t drive_ready(std::int16_t drive) {
    // DOS leaves out the leading backslash, so it is put in beforehand: "WORK" becomes "\WORK",
    // and the root's empty answer becomes "\".
    saved_directory[0] = '\\';
    (void)dos_get_current_directory(0, saved_directory + 1);

    probe_path[0] = static_cast<char>('A' + drive);
    probe_path[1] = ':';
    probe_path[2] = '\\';
    probe_path[3] = '\0';

    std::int16_t verdict = 1;
    if (dos_change_directory(probe_path).failed || critical_error_flag != 0) {
        critical_error_flag = 0;
        verdict = 0;
    }
    // No drive letter: this puts back the default drive's directory only.
    (void)dos_change_directory(saved_directory);
    return verdict;
}

void critical_error_handler(int, int, int, int) {
    // Set before the call below, which does not come back here.
    critical_error_flag = 1;
    dos_return_to_program();
}

void clear_static_storage() {
    critical_error_flag = 0;
    std::memset(saved_directory, 0, sizeof saved_directory);
    std::memset(probe_path, 0, sizeof probe_path);
}
