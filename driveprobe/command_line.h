#pragma once
// driveprobe's command line. Started with no argument, driveprobe tests the
// drives; it also answers --help and --version, and on Windows /?, and
// refuses any other argument.

#include <cstdio>
#include <string>

// Which driveprobe the texts describe: the Linux program, whose drives are
// those of a Wine-style prefix, or driveprobe.exe, whose texts name the
// Windows option /?.
enum class program_host { linux_host, windows };

// What the command line asks of the program.
struct command_line_answer {
    enum class action { run, show_help, show_version, refuse };
    action what = action::run;
    // The usage, the version line or the one-line refusal, each ending in a
    // line feed; empty for run.
    std::string text;
    // The status the program ends with once the text is shown: 0, or 2 for a
    // refusal.
    int exit_status = 0;
};

// Reads the arguments that follow the program's name (argv[1] to
// argv[argc - 1]). With none the answer is run. Otherwise the first argument
// decides, as GNU programs read their options in order: "--help" (and "/?"
// for Windows) asks for the usage, "--version" for "driveprobe VERSION", and
// anything else is refused with "driveprobe: unknown argument '...'", the
// argument's control characters written as \xHH so that the refusal stays
// one line.
command_line_answer read_command_line(int argc, const char* const* argv, program_host host);

// Shows an answer other than run: the usage or the version on `out`, a
// refusal on `error`. Answers the exit status; when the text cannot be
// written to `out` (a full disk, a closed pipe), says so in one line on
// `error` and answers 2.
int write_command_line_answer(const command_line_answer& answer, std::FILE* out, std::FILE* error);
