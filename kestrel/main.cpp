// kestrel in a terminal: the program's logic on the model platform, drawn on
// the screen and fed by the keyboard and the mouse.

#include <cstdio>
#include <string>

#include "command_line.h"
#include "model.h"
#include "resource_script.h"
#include "terminal_front_end.h"
#include "terminal_screen.h"
#include "validator_test_app.h"

namespace {

// The same number the usage text gives for a terminal that cannot be used.
constexpr int cannotStartStatus = 2;

}  // namespace

int main(int argc, char** argv) {
    // Answered before any terminal check, so that --help and --version also work with redirected
    // output or an unknown TERM.
    if (const CommandLineAnswer answer = ReadCommandLine(argc, argv, ProgramHost::Terminal);
        answer.action != CommandLineAnswer::Action::Run) {
        return WriteCommandLineAnswer(answer, stdout, stderr);
    }
    using terminal::TerminalScreen;
    if (!TerminalScreen::IsTerminal()) {
        std::fputs(
            "kestrel: this program runs in a terminal; its standard input and output "
            "must be a terminal.\n",
            stderr);
        return cannotStartStatus;
    }
    if (const auto problem = TerminalScreen::TypeProblem()) {
        std::fprintf(stderr,
                     "kestrel: this terminal cannot be used: %s. kestrel needs a full-screen "
                     "terminal such as xterm (check TERM).\n",
                     problem->c_str());
        return cannotStartStatus;
    }
    // A size that cannot be found out does not stop the start; only a known size that is too small
    // does.
    if (const auto size = TerminalScreen::CurrentSize();
        size && !TerminalScreen::LargeEnough(*size)) {
        std::fprintf(
            stderr, "kestrel: the terminal has %d x %d cells; kestrel needs at least %d x %d.\n",
            size->columns, size->rows, TerminalScreen::minimumColumns, TerminalScreen::minimumRows);
        return cannotStartStatus;
    }
    std::string error;
    // Loaded before the front end starts, so a failure is reported on the ordinary screen.
    if (!model::LoadResourceScript(KestrelResourceScript, &error)) {
        std::fprintf(stderr, "kestrel: the program's resources cannot be read: %s\n",
                     error.c_str());
        return cannotStartStatus;
    }

    terminal::TerminalFrontEnd frontEnd;
    if (!frontEnd.Start()) {
        std::fputs("kestrel: this terminal cannot be used (check that TERM names its type).\n",
                   stderr);
        return cannotStartStatus;
    }
    // Gives the terminal back when the program ends through this handler, without relying on Stop
    // below being reached. The status it receives is not needed for that.
    model::SetProgramEndHandler([](int) { TerminalScreen::Restore(); });

    // The status is kept until Stop has run, then becomes the exit status.
    const int status = RunKestrel();
    frontEnd.Stop();
    return status;
}
