/*
 * Makes one pass over the profile: fields of the device entry give a section name, and the
 * orientation in that section decides whether a box is shown and which. One buffer holds both
 * profile answers in turn, so the section name must be complete before the second read overwrites
 * the fields it is built from.
 */
#include "tanager_main.h"

#include <cstring>

#include "run_time.h"

namespace tanager {

int tanager_main(platform& services, int argc, char** argv, char** envp) {
    (void)argc;
    (void)argv;
    (void)envp;
    char profile_value[profile_value_size];
    char printer_section_name[printer_section_name_size];

    if (services.profile.get_profile_string("windows", "device", "?", profile_value,
                                            profile_value_size) == 0) {
        run_time_abort(services.windows);
    }

    // strtok skips empty fields, so "a,,b" has two fields; a missing field
    // counts as empty text.
    const char* device_name = std::strtok(profile_value, ",");
    // Passing null makes strtok go on in the text it was last given, so a further field is asked
    // for only after the one before it was found.
    const char* driver_name = device_name != nullptr ? std::strtok(nullptr, ",") : nullptr;
    const char* port_name = driver_name != nullptr ? std::strtok(nullptr, ",") : nullptr;

    // The name's length is at most the device entry's length plus the one
    // comma, which the buffer has room for.
    std::strcpy(printer_section_name, device_name != nullptr ? device_name : "");
    std::strcat(printer_section_name, ",");
    std::strcat(printer_section_name, port_name != nullptr ? port_name : "");
    const std::size_t name_length = std::strlen(printer_section_name);
    // The comma is there even when both fields are missing, so the length is at least 1 and the
    // index is valid. "Office Laser,LASER,LPT1:" ends up as "Office Laser,LPT1".
    if (printer_section_name[name_length - 1] == ':') {
        printer_section_name[name_length - 1] = '\0';
    }

    if (services.profile.get_profile_string(printer_section_name, "orientation", "?", profile_value,
                                            profile_value_size) == 0) {
        run_time_abort(services.windows);
    }

    // Only the first character decides: "10" passes as portrait, and the "?" default for a missing
    // section or key takes the first case.
    switch (profile_value[0]) {
        case '?': {
            const window_handle owner = services.windows.get_active_window();
            services.windows.message_box(owner,
                                         "Can't determine paper orientation of default printer.",
                                         "Printer orientation resetter", MB_OKCANCEL);
            break;
        }
        case '1':
            break;
        default: {
            const window_handle owner = services.windows.get_active_window();
            // Any answer but Yes, including 0 for a box that could not be shown, leaves the
            // profile unchanged.
            if (services.windows.message_box(owner, "Reset paper orientation to Portrait?",
                                             printer_section_name, MB_YESNO) == IDYES) {
                if (services.profile.write_profile_string(printer_section_name, "orientation",
                                                          "1") == 0) {
                    run_time_abort(services.windows);
                }
            }
            break;
        }
    }
    return 0;
}

}  // namespace tanager
