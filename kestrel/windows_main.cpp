// kestrel on Windows: the program's logic on the real windowing system, its
// menu and dialog template compiled into the program from resources/kestrel.rc.
// Its command line is answered in a message box.

#include "command_line.h"
#include "validator_test_app.h"

int main(int argc, char** argv) {
    if (const CommandLineAnswer answer = ReadCommandLine(argc, argv, ProgramHost::Windows);
        answer.action != CommandLineAnswer::Action::Run) {
        return ShowCommandLineAnswer(answer);
    }
    return RunKestrel();
}
