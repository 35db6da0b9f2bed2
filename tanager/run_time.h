#pragma once
// The parts of the run time that tanager relies on beyond the standard
// library: its reaction to `abort`.

#include <string>

#include "platform.h"

namespace tanager {

// The file name of a program from the path of its executable: everything up
// to and including the last '/' or '\' removed. A path without either is its
// own file name.
std::string program_file_name(const char* executable_path);

// The path of the running program's executable, from the backend the
// program is built with; a fixed name when the system does not tell.
std::string running_executable_path();

// The run time's default action on `abort`: shows "Program Aborted" under the
// file name of the running program, with the style MB_ICONHAND |
// MB_SYSTEMMODAL and the desktop window as owner, and when the box is closed
// ends the process at once with exit status 3, without running registered
// exit routines or flushing standard streams. Never returns.
[[noreturn]] void run_time_abort(window_services& windows);

}  // namespace tanager
