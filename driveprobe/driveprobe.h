#pragma once

#include <cstdint>

// driveprobe: tests the drives A: to E: one after the other under a
// critical-error handler of its own, so that DOS shows no prompt, and writes
// one line per drive saying whether it is ready.

// 1 once a critical error has happened, back to 0 when drive_ready reports a
// drive not ready.
extern std::int16_t critical_error_flag;

// A backslash followed by the default drive's current directory as DOS
// reported it on the latest test.
extern char saved_directory[65];

// The root of the drive being tested, such as "C:\".
extern char probe_path[4];

// The entry routine: installs the critical-error handler, tests drives A: to
// E: and writes "Testing drive X - ready" or "Testing drive X - not ready" for
// each, the first part of a line before its drive is tested. Its arguments are
// ignored. Answers 0.
int driveprobe_main(int argument_count, char** argument_vector, char** environment);

// Makes critical_error_handler the program's critical-error handler.
void install_critical_error_handler();

// Tests drive (0 = A:): answers 1 when its root can be made its current
// directory and no critical error has happened since the last not-ready
// answer, 0 otherwise (clearing critical_error_flag). The default drive's
// current directory is put back afterwards; a ready drive other than the
// default one is left at its root.
std::int16_t drive_ready(std::int16_t drive);

// Called through the critical-error entry: sets critical_error_flag and makes
// the interrupted DOS call fail. Its arguments are ignored. Never returns.
[[noreturn]] void critical_error_handler(int error_code, int ax, int bp, int si);

// Sets the variables above to zero, as they are when the program is loaded.
void clear_static_storage();
