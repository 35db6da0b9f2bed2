// The built tanager program, run as a person would run it but without a
// terminal: its message boxes then say on standard error that they cannot be
// shown and answer 0.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <string>
#include <vector>

#include "odd_files.h"
#include "temporary_folder.h"

namespace tanager {
namespace {

using testing::read_file;
using testing::temporary_folder;
using testing::write_file;

struct program_result {
    // Stays -1 when the program could not be started. A real exit status lies between 0 and 255,
    // so -1 cannot be mistaken for one.
    int exit_status = -1;
    std::string standard_error;
};

// Runs tanager with `arguments` after its name, WINEPREFIX set to `prefix`,
// standard input and output on /dev/null. A run that has not ended after ten
// seconds is killed and has the exit status -1.
program_result run_tanager(const std::string& prefix, const std::vector<std::string>& arguments) {
    temporary_folder scratch;
    const std::string error_path = scratch.path() + "/stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard error goes to a file rather than a pipe, so the child cannot block on a full pipe
    // while the loop below only waits for it to end.
    posix_spawn_file_actions_addopen(&actions, 2, error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words = {TANAGER_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The loop takes references because argv keeps pointers into the strings themselves. The list
    // must be complete before this point, since growing it later could move the strings and leave
    // those pointers dangling.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::string prefix_variable = "WINEPREFIX=" + prefix;
    std::string term_variable = "TERM=xterm";
    // The child gets these two variables and nothing of the test's own environment, so the
    // settings of whoever runs the tests cannot change the outcome.
    char* envp[] = {prefix_variable.data(), term_variable.data(), nullptr};

    program_result result;
    pid_t child = 0;
    if (posix_spawn(&child, TANAGER_PROGRAM, &actions, nullptr, argv.data(), envp) == 0) {
        int status = 0;
        const std::time_t deadline = std::time(nullptr) + 10;
        pid_t ended = 0;
        // With WNOHANG, waitpid answers 0 while the child still runs and its process id once it
        // has ended, so ended is still 0 after the loop only when the deadline has passed.
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::time(nullptr) < deadline) {
            usleep(10'000);
        }
        if (ended == 0) {
            kill(child, SIGKILL);
            // This wait may block, because SIGKILL cannot be caught, and it reaps the child so
            // that no zombie is left behind.
            waitpid(child, &status, 0);
            result.exit_status = -1;
        } else {
            // A death by signal is reported as 128 plus its number, as shells do: SIGABRT, 6,
            // would give 134 and so cannot pass for the exit status 3 of the run time's abort.
            result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    // Must be read before the return, since scratch removes its folder when the function ends.
    result.standard_error = read_file(error_path).value_or("");
    return result;
}

// Field 1 and field 3 without its colon give the section "Office Laser,LPT1", whose orientation 2
// is not portrait, so a normal run reaches the question.
const std::string office_laser_win_ini =
    "[windows]\r\ndevice=Office Laser,LASER,LPT1:\r\n\r\n[Office Laser,LPT1]\r\norientation=2\r\n";

// Covers the ways a run can end: 0 for an ordinary end, 2 for a refused argument and 3 for the
// abort. A missing WIN.INI ends with a message and 0, while a device or orientation entry that is
// present but empty aborts with 3.
TEST(TanagerProgram, ExitsWithTheStatusOfItsPath) {
    struct row {
        const char* name;
        std::optional<std::string> win_ini;  // nothing: no WIN.INI at all
        std::vector<std::string> arguments;
        int exit_status;
        std::string standard_error;
    };
    const row rows[] = {
        {"question without a terminal",
         office_laser_win_ini,
         {},
         0,
         "tanager: no terminal: the question \"Reset paper orientation to Portrait?\" in the box "
         "\"Office Laser,LPT1\" was not asked, nothing was written\n"},
        {"an unknown argument is refused before anything is read",
         office_laser_win_ini,
         {"/portrait", "--help"},
         2,
         "tanager: unknown argument '/portrait' (tanager --help shows the usage)\n"},
        {"already portrait", "[windows]\ndevice=P,D,LPT2:\n[P,LPT2]\norientation=1\n", {}, 0, ""},
        {"no WIN.INI",
         std::nullopt,
         {},
         0,
         "tanager: no terminal: the message \"Can't determine paper orientation of default "
         "printer.\" in the box \"Printer orientation resetter\" was not shown, nothing was "
         "written\n"},
        {"empty device entry",
         "[windows]\r\ndevice=\r\n",
         {},
         3,
         "tanager: no terminal: the message \"Program Aborted\" in the box \"tanager\" was not "
         "shown, nothing was written\n"},
        {"empty orientation entry",
         "[windows]\ndevice=P,D,LPT2:\n[P,LPT2]\norientation=\n",
         {},
         3,
         "tanager: no terminal: the message \"Program Aborted\" in the box \"tanager\" was not "
         "shown, nothing was written\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temporary_folder prefix;
        const std::string windows_folder = prefix.path() + "/drive_c/windows";
        // mkdir creates a single level and fails when the parent is missing, so drive_c has to
        // come before windows.
        mkdir((prefix.path() + "/drive_c").c_str(), 0755);
        mkdir(windows_folder.c_str(), 0755);
        const std::string win_ini = windows_folder + "/win.ini";
        if (r.win_ini) {
            write_file(win_ini, *r.win_ini);
        }
        const program_result result = run_tanager(prefix.path(), r.arguments);
        EXPECT_EQ(result.exit_status, r.exit_status);
        EXPECT_EQ(result.standard_error, r.standard_error);
        // Both sides are optional, so the row without a WIN.INI also checks that the run did not
        // create one. In the other rows the bytes must be unchanged, line endings included.
        EXPECT_EQ(read_file(win_ini), r.win_ini);
    }
}

// A prefix whose win.ini or user.reg cannot be read, however it would take
// a reader: tanager ends at once through its ordinary path, the box that says
// it cannot determine the orientation, and leaves the thing as it was.
TEST(TanagerProgram, EndsPromptlyWhenAProfileFileCannotBeRead) {
    using testing::make_odd_file;
    using testing::odd_file;
    const std::string undetermined =
        "tanager: no terminal: the message \"Can't determine paper orientation of default "
        "printer.\" in the box \"Printer orientation resetter\" was not shown, nothing was "
        "written\n";
    struct row {
        const char* file;  // relative to the prefix
        odd_file kind;
    };
    const row rows[] = {
        {"drive_c/windows/win.ini", odd_file::fifo},
        {"drive_c/windows/win.ini", odd_file::endless_zeros},
        {"drive_c/windows/win.ini", odd_file::endless_noise},
        {"user.reg", odd_file::fifo},
        {"user.reg", odd_file::endless_zeros},
        {"user.reg", odd_file::link_loop},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " is a " + testing::name_of(r.kind));
        temporary_folder prefix;
        mkdir((prefix.path() + "/drive_c").c_str(), 0755);
        mkdir((prefix.path() + "/drive_c/windows").c_str(), 0755);
        const std::string win_ini = prefix.path() + "/drive_c/windows/win.ini";
        // With a readable registry this WIN.INI would lead to the question, as in the test above.
        // Getting the undetermined message instead shows that the unreadable user.reg alone
        // decides the outcome. In the other rows win.ini must stay absent here, because
        // make_odd_file needs a free path.
        if (std::string(r.file) == "user.reg") {
            write_file(win_ini, office_laser_win_ini);
        }
        ASSERT_TRUE(make_odd_file(prefix.path() + "/" + r.file, r.kind));
        const program_result result = run_tanager(prefix.path(), {});
        // A run that hangs is killed and reports -1, so expecting 0 also checks that the program
        // did not get stuck on the file.
        EXPECT_EQ(result.exit_status, 0);
        EXPECT_EQ(result.standard_error, undetermined);
        // Only a regular win.ini is read back. Opening a FIFO here would block the test itself,
        // and reading a link to an endless device would never finish.
        if (std::string(r.file) == "user.reg") {
            EXPECT_EQ(read_file(win_ini), office_laser_win_ini);
        }
    }
}

}  // namespace
}  // namespace tanager
