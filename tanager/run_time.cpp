/*
 * Names the running program in an abort box and then ends the process. The last separator of
 * either kind counts, so "C:\apps/tanager.exe" gives "tanager.exe".
 */
#include "run_time.h"

#include <cstdlib>

namespace tanager {

std::string program_file_name(const char* executable_path) {
    std::string path = executable_path;
    const std::string::size_type separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

void run_time_abort(window_services& windows) {
    const std::string caption = program_file_name(running_executable_path().c_str());
    const window_handle desktop = windows.get_desktop_window();
    windows.message_box(desktop, "Program Aborted", caption.c_str(), MB_ICONHAND | MB_SYSTEMMODAL);
    // Reached whatever message_box answered, even 0 for a box that could not be shown.
    std::_Exit(3);
}

}  // namespace tanager
