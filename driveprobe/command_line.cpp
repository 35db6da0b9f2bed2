/*
 * Turns the arguments into an answer that holds an action, its finished text and an exit status,
 * and separately puts such a text on a stream. Reading the arguments touches no stream, so the
 * answers can be checked without starting the program. The caller's host value, not the platform
 * being built for, picks the wording, so both usage texts are compiled in.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// The project's version, set by the build.
constexpr const char* version = DRIVEPROBE_VERSION;

// Serves both a refused argument and a text that could not be written. Both usage texts spell out
// the 2 themselves, so they must change with it.
constexpr int refused_status = 2;

constexpr const char* linux_usage = R"(Usage: [WINEPREFIX=FOLDER] driveprobe [--help | --version]

Tests drives A: to E: one after the other and writes one line per drive to
standard output, "Testing drive X - ready" or "Testing drive X - not ready",
each ending in CR LF; no prompt appears. The drives are those of the Wine-style
prefix FOLDER (WINEPREFIX, by default ~/.wine): drive X: is the folder that
FOLDER/dosdevices/x: leads to. A letter without a link is a drive that does
not exist; a link whose target has no medium or cannot be read is a drive
that is not ready. The default drive is the one whose folder holds the
current directory.

Options:
  --help     show this text and exit
  --version  show the version and exit

Files:
  FOLDER/dosdevices/a: to FOLDER/dosdevices/e:
      read: where each drive leads, and whether its root folder can be
      entered; nothing is written.

Exit status:
  0  the five drives were tested (also when nobody reads the report), or
     --help or --version answered
  2  an unknown argument
)";

constexpr const char* windows_usage = R"(Usage: driveprobe [/? | --help | --version]

Tests drives A: to E: one after the other and writes one line per drive to
standard output, "Testing drive X - ready" or "Testing drive X - not ready".
A drive is ready when its root folder can be entered. Windows shows no
"There is no disk in the drive" box for an empty drive.

Options:
  /?, --help  show this text and exit
  --version   show the version and exit

Files:
  driveprobe reads and writes no file: it only enters each drive's root
  folder. The current directories of the Command Prompt do not change.

Exit status:
  0  the five drives were tested, or /?, --help or --version answered
  2  an unknown argument
)";

// The argument as it can be shown on one line: control characters as \xHH.
std::string printable(std::string_view argument) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char character : argument) {
        // Where char is signed, a byte such as 0xC3 would be negative and count as below 0x20.
        // Unsigned it is 195, so the bytes of UTF-8 letters pass through unchanged.
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F) {
            shown += "\\x";
            // High half first: a line feed, 0x0A, takes digits[0] and digits[10] and is shown as
            // \x0A.
            shown += digits[code >> 4];
            shown += digits[code & 0x0F];
        } else {
            shown += character;
        }
    }
    return shown;
}

}  // namespace

command_line_answer read_command_line(int argc, const char* const* argv, program_host host) {
    // argv[1] may be read only when argc is at least 2; the default answer already means run with
    // status 0.
    if (argc < 2) {
        return {};
    }
    const std::string_view argument = argv[1];
    if (argument == "--help" || (host == program_host::windows && argument == "/?")) {
        return {command_line_answer::action::show_help,
                host == program_host::windows ? windows_usage : linux_usage, 0};
    }
    if (argument == "--version") {
        return {command_line_answer::action::show_version,
                std::string("driveprobe ") + version + "\n", 0};
    }
    // The hint has to name an option this host accepts, since /? is itself refused on Linux.
    const char* help_option = host == program_host::windows ? "driveprobe /?" : "driveprobe --help";
    return {command_line_answer::action::refuse,
            "driveprobe: unknown argument '" + printable(argument) + "' (" + help_option +
                " shows the usage)\n",
            refused_status};
}

int write_command_line_answer(const command_line_answer& answer, std::FILE* out, std::FILE* error) {
    if (answer.what == command_line_answer::action::refuse) {
        std::fputs(answer.text.c_str(), error);
        return answer.exit_status;
    }
    // Cleared so that an error left by an earlier call is not reported as the reason for this one.
    errno = 0;
    // fputs may only fill the stream's buffer, so a full disk can first show up at the flush,
    // while the status can still change.
    const bool written = std::fputs(answer.text.c_str(), out) >= 0 && std::fflush(out) == 0;
    if (!written) {
        std::fprintf(error, "driveprobe: the text cannot be written: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return refused_status;
    }
    return answer.exit_status;
}
