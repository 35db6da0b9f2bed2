// driveprobe on the host machine, in a prepared Wine-style prefix: run in
// this process, and run as the built program a person starts.
#include "host_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driveprobe.h"
#include "runtime.h"

namespace {

namespace fs = std::filesystem;

// A prefix with five kinds of drive entry:
//   a: leads to a plain file, b: to itself (neither can be entered),
//   c: to drive_c, which holds the working directory drive_c/work,
//   d: has no entry at all, e: leads to drive_e, a ready folder.
class prepared_prefix {
public:
    prepared_prefix() {
        char pattern[] = "/tmp/driveprobe-prefix-XXXXXX";
        root = mkdtemp(pattern);
        const fs::path devices = root / "dosdevices";
        fs::create_directories(devices);
        fs::create_directories(root / "drive_c" / "work");
        fs::create_directories(root / "drive_e");
        std::ofstream(root / "not-a-folder") << "x";
        fs::create_symlink("../not-a-folder", devices / "a:");
        fs::create_symlink("b:", devices / "b:");
        fs::create_symlink("../drive_c", devices / "c:");
        fs::create_symlink("../drive_e", devices / "e:");
    }
    ~prepared_prefix() { fs::remove_all(root); }
    prepared_prefix(const prepared_prefix&) = delete;
    prepared_prefix& operator=(const prepared_prefix&) = delete;

    fs::path root;
};

const char expected_report[] =
    "Testing drive A - not ready\r\n"
    "Testing drive B - not ready\r\n"
    "Testing drive C - ready\r\n"
    "Testing drive D - not ready\r\n"
    "Testing drive E - ready\r\n";

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(HostMachine, RunsTheProgramInAPreparedPrefix) {
    const prepared_prefix prefix;
    const fs::path output_path = prefix.root / "output";
    const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(output, 0);
    host_machine machine(prefix.root.string(), (prefix.root / "drive_c" / "work").string(), output);
    EXPECT_EQ(machine.default_drive(), 'C');
    EXPECT_EQ(machine.current_directory('C'), "\\work");

    dos_attach_machine(&machine);
    char name[] = "driveprobe";
    char* arguments[] = {name, nullptr};
    const int status = run_program({clear_static_storage, driveprobe_main}, 1, arguments, nullptr);
    dos_attach_machine(nullptr);
    close(output);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_file(output_path), expected_report);
    EXPECT_EQ(machine.current_directory('C'), "\\work");
    EXPECT_EQ(machine.current_directory('E'), "\\");
}

TEST(HostMachine, FindsTheDefaultDriveFromTheWorkingDirectory) {
    const prepared_prefix prefix;
    // z: holds everything, as in a usual prefix; the innermost folder wins.
    fs::create_symlink("/", prefix.root / "dosdevices" / "z:");
    struct row {
        fs::path working_directory;
        char drive;
        std::string directory;
    };
    const row rows[] = {
        {prefix.root / "drive_c" / "work", 'C', "\\work"},
        {prefix.root / "drive_e", 'E', "\\"},
        {prefix.root / "dosdevices", 'Z', (prefix.root / "dosdevices").string()},
        // Too deep for DOS: the drive starts at its root.
        {prefix.root / "drive_c" / std::string(70, 'x'), 'C', "\\"},
    };
    fs::create_directories(prefix.root / "drive_c" / std::string(70, 'x'));
    for (const row& r : rows) {
        SCOPED_TRACE(r.working_directory);
        const host_machine machine(prefix.root.string(), r.working_directory.string(), -1);
        std::string expected = r.directory;
        for (char& character : expected) {
            character = character == '/' ? '\\' : character;
        }
        EXPECT_EQ(machine.default_drive(), r.drive);
        EXPECT_EQ(machine.current_directory(r.drive), expected);
    }
}

TEST(HostMachine, MeetsMediumAndDeviceErrorsAsCriticalErrors) {
    struct row {
        int error_number;
        bool critical;
    };
    const row rows[] = {
        {ENOMEDIUM, true}, {EIO, true},     {ENXIO, true},    {ENODEV, true},
        {ENOENT, false},   {EACCES, false}, {ENOTDIR, false}, {ELOOP, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.error_number);
        EXPECT_EQ(host_error_is_critical(r.error_number), r.critical);
    }
}

// The slave side of a terminal whose master has gone: every write to it fails
// with an I/O error, which the host meets as a critical error.
int hung_up_terminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        return -1;
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    close(master);
    return slave;
}

int host_handler_calls = 0;

[[noreturn]] void counting_routine(int, int, int, int) {
    ++host_handler_calls;
    dos_return_to_program();
}

TEST(HostMachine, FailsAWriteToAHungUpTerminalThroughTheCriticalErrorHandler) {
    const prepared_prefix prefix;
    const int output = hung_up_terminal();
    ASSERT_GE(output, 0);
    host_machine machine(prefix.root.string(), (prefix.root / "drive_c" / "work").string(), output);
    dos_attach_machine(&machine);

    host_handler_calls = 0;
    dos_install_critical_error_routine(counting_routine);
    const dos_result write = dos_write(dos_standard_output, "x", 1);
    EXPECT_TRUE(write.failed);
    EXPECT_EQ(write.value, 0);
    EXPECT_EQ(host_handler_calls, 1);

    // The whole run: every line is lost, and since every write raises a
    // critical error, every drive counts as not ready; the run still ends
    // normally with its drives where they belong.
    char name[] = "driveprobe";
    char* arguments[] = {name, nullptr};
    const int status = run_program({clear_static_storage, driveprobe_main}, 1, arguments, nullptr);
    dos_attach_machine(nullptr);
    close(output);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(critical_error_flag, 1);
    EXPECT_EQ(machine.current_directory('C'), "\\work");
}

TEST(DriveprobeProgram, PrintsTheReportForThePrefixInWineprefix) {
    const prepared_prefix prefix;
    const std::string command = "cd '" + (prefix.root / "drive_c" / "work").string() +
                                "' && WINEPREFIX='" + prefix.root.string() + "' '" +
                                DRIVEPROBE_PROGRAM + "'";
    FILE* program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, program)) > 0;) {
        output.append(buffer, got);
    }
    const int status = pclose(program);

    EXPECT_EQ(output, expected_report);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A reader that has gone away loses the report, as any failed write does; the
// program still tests every drive and ends with status 0.
TEST(DriveprobeProgram, EndsNormallyWhenNobodyReadsItsOutput) {
    const prepared_prefix prefix;
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    close(pipe_ends[0]);
    const std::string working_directory = (prefix.root / "drive_c" / "work").string();
    const std::string prefix_variable = "WINEPREFIX=" + prefix.root.string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a shell starts it: with the ordinary reaction to a broken pipe.
        std::signal(SIGPIPE, SIG_DFL);
        dup2(pipe_ends[1], STDOUT_FILENO);
        if (chdir(working_directory.c_str()) != 0) {
            _exit(120);
        }
        char program[] = DRIVEPROBE_PROGRAM;
        char* arguments[] = {program, nullptr};
        char* environment[] = {const_cast<char*>(prefix_variable.c_str()), nullptr};
        execve(program, arguments, environment);
        _exit(121);
    }
    close(pipe_ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
