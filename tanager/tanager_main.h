#pragma once
// tanager's one pass: find the default printer in WIN.INI, read its paper
// orientation and, when it is not portrait, offer to reset it to portrait.

#include "platform.h"

namespace tanager {

// Room for 127 characters and the NUL: the device entry, then the
// orientation value.
inline constexpr int profile_value_size = 128;

// Room for the longest printer section name the device entry can give: a
// single field of 127 characters followed by the comma.
inline constexpr int printer_section_name_size = profile_value_size + 1;

// The body of the program's `main`, run against `services`. Reads
// [windows] device, builds the printer section name (field 1, ",", field 3
// with one trailing ':' removed), reads that section's orientation and
// either does nothing (it starts with '1'), tells the user it cannot be
// determined (it reads "?"), or asks "Reset paper orientation to Portrait?"
// and on Yes writes "1". Answers 0. An empty device or orientation entry and
// a failed write end the process through the run time's abort with exit
// status 3 instead of returning. The arguments are not used.
int tanager_main(platform& services, int argc, char** argv, char** envp);

}  // namespace tanager
