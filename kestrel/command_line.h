#pragma once
// kestrel's command line. Started with no argument, kestrel opens its main
// window; it also answers --help and --version, and on Windows /?, and
// refuses any other argument.

#include <cstdio>
#include <string>

// Which kestrel the texts describe: the terminal program or kestrel.exe,
// whose texts name the Windows option /? too.
enum class ProgramHost { Terminal, Windows };

// What the command line asks of the program.
struct CommandLineAnswer {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    // The usage, the version line or the one-line refusal, each ending in a
    // line feed; empty for Run.
    std::string text;
    // The status the program ends with once the text is shown: 0, or 2 for a
    // refusal.
    int exitStatus = 0;
};

// Reads the arguments that follow the program's name (argv[1] to
// argv[argc - 1]). With none the answer is Run. Otherwise the first argument
// decides, as GNU programs read their options in order: "--help" (and "/?"
// for Windows) asks for the usage, "--version" for "kestrel VERSION", and
// anything else is refused with "kestrel: unknown argument '...'", the
// argument's control characters written as \xHH so that the refusal stays
// one line.
CommandLineAnswer ReadCommandLine(int argc, const char* const* argv, ProgramHost host);

// The terminal program's way of showing an answer other than Run: the usage
// or the version on `out`, a refusal on `error`. Answers the exit status;
// when the text cannot be written to `out` (a full disk, a closed pipe), says
// so in one line on `error` and answers 2.
int WriteCommandLineAnswer(const CommandLineAnswer& answer, std::FILE* out, std::FILE* error);

// kestrel.exe's way, as a program with windows and no console: a message box
// captioned "kestrel" with an information icon, or a stop icon for a
// refusal, and an OK button. Answers the exit status.
int ShowCommandLineAnswer(const CommandLineAnswer& answer);
