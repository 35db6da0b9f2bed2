#pragma once

#include <cstdint>

#include "dos_services.h"

// The parts of a DOS C run time that driveprobe relies on: the critical-error
// entry with its return-to-program path, formatted output to standard output,
// and the start-up that runs the program.

// A program's critical-error routine: the DOS error code and DOS's device
// information (AX, BP and SI as DOS set them). It is expected never to return;
// it ends by calling dos_return_to_program.
using critical_error_routine = void (*)(int error_code, int ax, int bp, int si);

// Records routine as the one to call on a critical error and points interrupt
// 24h at critical_error_entry.
void dos_install_critical_error_routine(critical_error_routine routine);

// The program's critical-error entry, which DOS calls during one of the
// program's calls. It records which call was interrupted and calls the
// installed routine. Should the routine return after all, the entry answers
// fail to DOS.
std::uint8_t critical_error_entry(const critical_error_frame& frame);

// The return-to-program path, for the installed routine only: issues Get
// Verify Flag, ignores its result, and ends the interrupted call as failed
// (carry set, AX 0, its other registers as the program passed them). It never
// returns: neither to its caller nor to the entry, so DOS gets no action code.
[[noreturn]] void dos_return_to_program();

// Formats like printf and hands the text to standard output one character per
// DOS write as it goes, a line feed as carriage return and line feed. Knows
// %c, %s, %d and %%; any other conversion is written as it stands. Failed
// writes are not reported. Answers the number of characters formatted, a line
// feed counting once.
int dos_printf(const char* format, ...);

// What the start-up needs of a program: a routine that sets its static storage
// to zero, as loading a program does, and its entry routine.
struct program_image {
    void (*clear_static_storage)();
    int (*entry)(int argument_count, char** argument_vector, char** environment);
};

// The start-up: clears the program's static storage, calls its entry routine
// with the arguments, ends the program through Terminate Process with the
// entry's status, and answers that status.
int run_program(const program_image& program, int argument_count, char** argument_vector,
                char** environment);
