/*
 * Turns the program's arguments into one answer and shows that answer in the way the host allows.
 * ReadCommandLine prints nothing itself: it picks an action, a text and an exit status, so the
 * same decision serves both hosts. A caller that gets anything but Run passes the answer on,
 * either to WriteCommandLineAnswer for streams or to ShowCommandLineAnswer for a message box, and
 * ends with the status that call returns. That status can differ from the one in the answer when
 * the text cannot be written.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform.h"

namespace {

// The project's version, set by the build.
constexpr const char* version = KESTREL_VERSION;

// Serves both an unknown argument and a text that cannot be written. The usage texts spell the
// number out, so a change here has to be made there too.
constexpr int refusedStatus = 2;

// Line breaks inside the raw literal are printed as they stand. Quotation marks need no escape,
// but a closing parenthesis directly before one would end the literal.
constexpr const char* terminalUsage = R"(Usage: kestrel [--help | --version]

Opens the main window "Validator Test" in this terminal. File > Test opens the
dialog "Stand Clear!  Validator Testing in Progress", whose six fields each
check what is typed: a filter (the period and the digits), a whole number from
1 to 50, a lookup in a list of names, a time of day (##:## {a,p}m), a required
field and case conversion. Nothing typed is stored. Ctrl+Q closes the active
window; closing the main window ends kestrel. The terminal must be at least
62 x 22 cells, and TERM must name its type.

Options:
  --help     show this text and exit
  --version  show the version and exit

Files:
  kestrel reads and writes no file of its own; it reads only the description
  of the terminal type that TERM names, from the terminfo database.

Exit status:
  0  the main window was closed, or --help or --version answered
  1  No was answered in an "Application Error" box
  2  the terminal cannot be used (not a terminal, an unknown TERM or one that
     cannot place the cursor, fewer than 62 x 22 cells), or an unknown argument
)";

// Each paragraph is one long line, which leaves the wrapping to the message box.
constexpr const char* windowsUsage = R"(Usage: kestrel.exe [/? | --help | --version]

Opens the main window "Validator Test". File > Test opens the dialog "Stand Clear!  Validator Testing in Progress", whose six fields each check what is typed: a filter (the period and the digits), a whole number from 1 to 50, a lookup in a list of names, a time of day (##:## {a,p}m), a required field and case conversion. Nothing typed is stored. Closing the main window ends kestrel.

/? or --help shows this text, --version the version.

Files: kestrel reads and writes no file.

Exit status: 0 when the main window is closed, or after /?, --help or --version; 1 after No in an "Application Error" box; 2 after an unknown argument.
)";

// The argument as it can be shown on one line: control characters as \xHH.
std::string Printable(std::string_view argument) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char character : argument) {
        // Where char is signed, a byte such as 0xC3 would be negative, count as below 0x20 and
        // give a negative index into digits. As unsigned char it passes through unchanged, so
        // UTF-8 text stays readable.
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x20 || code == 0x7F) {
            shown += "\\x";
            // The high half comes first: a line feed, 0x0A, gives digits[0] and digits[10], shown
            // as \x0A.
            shown += digits[code >> 4];
            shown += digits[code & 0x0F];
        } else {
            shown += character;
        }
    }
    return shown;
}

}  // namespace

CommandLineAnswer ReadCommandLine(int argc, const char* const* argv, ProgramHost host) {
    // Also covers an argc of 0, and has to come before argv[1] is read.
    if (argc < 2) {
        return {};
    }
    const std::string_view argument = argv[1];
    if (argument == "--help" || (host == ProgramHost::Windows && argument == "/?")) {
        return {CommandLineAnswer::Action::ShowHelp,
                host == ProgramHost::Windows ? windowsUsage : terminalUsage, 0};
    }
    if (argument == "--version") {
        return {CommandLineAnswer::Action::ShowVersion, std::string("kestrel ") + version + "\n",
                0};
    }
    const char* helpOption = host == ProgramHost::Windows ? "kestrel.exe /?" : "kestrel --help";
    return {CommandLineAnswer::Action::Refuse,
            "kestrel: unknown argument '" + Printable(argument) + "' (" + helpOption +
                " shows the usage)\n",
            refusedStatus};
}

int WriteCommandLineAnswer(const CommandLineAnswer& answer, std::FILE* out, std::FILE* error) {
    if (answer.action == CommandLineAnswer::Action::Refuse) {
        std::fputs(answer.text.c_str(), error);
        return answer.exitStatus;
    }
    // A stale errno from earlier work would otherwise be reported as the cause when the failing
    // write sets none.
    errno = 0;
    // Output may sit in the stream's buffer after fputs succeeds, so a full disk can first show up
    // in the flush.
    const bool written = std::fputs(answer.text.c_str(), out) >= 0 && std::fflush(out) == 0;
    if (!written) {
        std::fprintf(error, "kestrel: the text cannot be written: %s\n",
                     errno != 0 ? std::strerror(errno) : "write error");
        return refusedStatus;
    }
    return answer.exitStatus;
}

int ShowCommandLineAnswer(const CommandLineAnswer& answer) {
    const unsigned icon = answer.action == CommandLineAnswer::Action::Refuse
                              ? platform::MB_ICONHAND
                              : platform::MB_ICONINFORMATION;
    std::string text = answer.text;
    // The line feeds that end the text for a terminal would add blank space at the foot of the
    // box.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    platform::ShowMessageBox(nullptr, text.c_str(), "kestrel", platform::MB_OK | icon);
    return answer.exitStatus;
}
