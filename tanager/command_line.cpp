/*
 * Turns the program's arguments into an answer made of an action, a text and an exit status, and
 * delivers that answer. Reading prints nothing: it only builds the answer, choosing the wording by
 * host. Delivery is a separate step with two forms, one writing to C streams and one opening a
 * message box, and both hand back the status the process should end with. Arguments echoed in a
 * refusal are first made printable.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace tanager {

namespace {

// The project's version, set by the build.
constexpr const char* version = TANAGER_VERSION;

// Both usage texts list this status as 2, so a change here has to be made there too.
constexpr int refused_status = 2;

constexpr const char* linux_usage = R"(Usage: [WINEPREFIX=FOLDER] tanager [--help | --version]

Finds the default printer in the Windows profile of the Wine-style prefix
FOLDER (WINEPREFIX, by default ~/.wine), reads the paper orientation of that
printer's section in win.ini and, unless it is already portrait (1), asks
"Reset paper orientation to Portrait?". Yes writes orientation=1 and changes
nothing else; No writes nothing. The boxes are drawn in this terminal; without
a terminal each is reported in one line on standard error and nothing is
written.

Options:
  --help     show this text and exit
  --version  show the version and exit

Files:
  FOLDER/user.reg
      read: the default printer, the value Device of
      HKEY_CURRENT_USER\Software\Microsoft\Windows NT\CurrentVersion\Windows.
      While this file exists its setting wins: win.ini's [windows] device=
      line is then ignored, as on Windows NT and later.
  FOLDER/drive_c/windows/win.ini
      read: the printer's section [device name,port] and its orientation,
      and [windows] device= when there is no user.reg;
      written: orientation=1 after Yes, and nothing else.

Exit status:
  0  done: nothing to do, the question answered, or the orientation cannot be
     determined; or --help or --version answered
  2  an unknown argument
  3  "Program Aborted": win.ini could not be written, or the device or the
     orientation entry is empty
)";

// Each paragraph is a single long line, unlike the hand-wrapped Linux text, which leaves the line
// breaking to whatever displays it.
constexpr const char* windows_usage = R"(Usage: tanager.exe [/? | --help | --version]

Finds the default printer in the Windows profile, reads the paper orientation of that printer's section in WIN.INI and, unless it is already portrait (1), asks "Reset paper orientation to Portrait?". Yes writes orientation=1 and changes nothing else; No writes nothing.

/? or --help shows this text, --version the version.

Files: the default printer is the device entry of the profile's [windows] section, which Windows NT and later keep in the registry (HKEY_CURRENT_USER\Software\Microsoft\Windows NT\CurrentVersion\Windows, value Device). The printer's section [device name,port] is read from WIN.INI in the Windows folder, and written there after Yes.

Exit status: 0 when done (also when nothing was to do or the orientation cannot be determined), or after /?, --help or --version; 2 after an unknown argument; 3 after "Program Aborted" (WIN.INI could not be written, or the device or the orientation entry is empty).
)";

// The argument as it can be shown on one line: control characters as \xHH.
std::string printable(std::string_view argument) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char character : argument) {
        // Where char is signed, a byte such as 0xE9 would be negative, pass the test below as a
        // control character and give a negative index into digits. As unsigned it is 233 and is
        // copied unchanged.
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F) {
            shown += "\\x";
            // High half first: a line feed, 0x0A, gives digits[0] and digits[10], so it shows as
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

// Only the first argument decides; later ones are not looked at. The comparison is exact and
// case-sensitive, and "/?" counts as help on Windows alone, so on another host it is refused like
// any unknown word.
command_line_answer read_command_line(int argc, const char* const* argv, program_host host) {
    if (argc < 2) {
        return {};
    }
    const std::string_view argument = argv[1];
    if (argument == "--help" || (host == program_host::windows && argument == "/?")) {
        return {command_line_answer::action::show_help,
                host == program_host::windows ? windows_usage : linux_usage, 0};
    }
    if (argument == "--version") {
        return {command_line_answer::action::show_version, std::string("tanager ") + version + "\n",
                0};
    }
    // The hint has to name an option that the help test above accepts for the same host.
    const char* help_option = host == program_host::windows ? "tanager.exe /?" : "tanager --help";
    return {command_line_answer::action::refuse,
            "tanager: unknown argument '" + printable(argument) + "' (" + help_option +
                " shows the usage)\n",
            refused_status};
}

int write_command_line_answer(const command_line_answer& answer, std::FILE* out, std::FILE* error) {
    if (answer.what == command_line_answer::action::refuse) {
        std::fputs(answer.text.c_str(), error);
        return answer.exit_status;
    }
    // Cleared so that a nonzero value after a failure comes from this write and not from an
    // earlier call; if it stays zero, the generic "write error" is printed.
    errno = 0;
    // The flush matters because fputs may only fill the buffer, and a full disk would then show up
    // after success had been returned.
    const bool written = std::fputs(answer.text.c_str(), out) >= 0 && std::fflush(out) == 0;
    if (!written) {
        std::fprintf(error, "tanager: the text cannot be written: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return refused_status;
    }
    return answer.exit_status;
}

int show_command_line_answer(const command_line_answer& answer, window_services& windows) {
    const unsigned icon =
        answer.what == command_line_answer::action::refuse ? MB_ICONHAND : MB_ICONINFORMATION;
    std::string text = answer.text;
    // The texts end in a line feed meant for a stream, which would add an empty line to the box.
    // The empty test comes first because back() on an empty string is undefined.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    windows.message_box(no_window, text.c_str(), "tanager", MB_OK | icon);
    return answer.exit_status;
}

}  // namespace tanager
