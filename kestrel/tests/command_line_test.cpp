// kestrel's command line on both hosts; the terminal program's whole answers
// are checked on the built program (testing/program_options.sh).

#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = CommandLineAnswer::Action;

// Each row is one call of ReadCommandLine, checked for action, text and exit status; the same
// argument can appear under both hosts with different answers.
TEST(KestrelCommandLine, FirstArgumentDecides) {
    struct Row {
        std::vector<const char*> arguments;
        ProgramHost host;
        Action expected;
        // Only the beginning of the answer's text, so a row needn't repeat the whole usage.
        const char* textStart;
        int status;
    };
    // "/?" is refused with status 2 on the terminal but shows the help on Windows. "--bogus" after
    // "--version" goes unreported, and a tab and a DEL byte come back spelled out as \x09\x7F.
    const Row rows[] = {
        {{}, ProgramHost::Terminal, Action::Run, "", 0},
        {{"--help"}, ProgramHost::Terminal, Action::ShowHelp, "Usage: kestrel [--help", 0},
        {{"--version", "--bogus"},
         ProgramHost::Terminal,
         Action::ShowVersion,
         "kestrel " KESTREL_VERSION "\n",
         0},
        {{"/?"},
         ProgramHost::Terminal,
         Action::Refuse,
         "kestrel: unknown argument '/?' (kestrel --help shows the usage)\n",
         2},
        {{"/?"}, ProgramHost::Windows, Action::ShowHelp, "Usage: kestrel.exe [/? | --help", 0},
        {{"--help"}, ProgramHost::Windows, Action::ShowHelp, "Usage: kestrel.exe", 0},
        {{"-?"},
         ProgramHost::Windows,
         Action::Refuse,
         "kestrel: unknown argument '-?' (kestrel.exe /? shows the usage)\n",
         2},
        {{"\t\x7F"},
         ProgramHost::Windows,
         Action::Refuse,
         "kestrel: unknown argument '\\x09\\x7F' (",
         2},
    };
    for (const Row& row : rows) {
        // The program's name takes index 0, as in main, so a row's arguments start at 1. No null
        // pointer follows the last one; the count alone marks the end.
        std::vector<const char*> argv{"kestrel"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        SCOPED_TRACE(row.textStart);
        const CommandLineAnswer answer =
            ReadCommandLine(static_cast<int>(argv.size()), argv.data(), row.host);
        EXPECT_EQ(answer.action, row.expected);
        // Searching backwards from position 0 can match only at the very start, so 0 means the
        // text begins with textStart; anything else gives npos.
        EXPECT_EQ(answer.text.rfind(row.textStart, 0), 0u) << answer.text;
        EXPECT_EQ(answer.exitStatus, row.status);
    }
}

}  // namespace
