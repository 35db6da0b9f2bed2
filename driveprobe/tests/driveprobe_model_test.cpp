// driveprobe run whole on the model machine: prepared drives and output, the
// bytes and screen rows it produced, and what became of the drives.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "driveprobe.h"
#include "model_machine.h"
#include "runtime.h"

namespace {

// Runs the program on machine with a command line it is expected to ignore.
int run_on(model_machine& machine) {
    char program_name[] = "DRIVEPROB.EXE";
    char option[] = "/?";
    char* arguments[] = {program_name, option, nullptr};
    char variable[] = "PATH=C:\\";
    char* environment[] = {variable, nullptr};
    dos_attach_machine(&machine);
    const int status =
        run_program({clear_static_storage, driveprobe_main}, 2, arguments, environment);
    dos_attach_machine(nullptr);
    return status;
}

std::string line(char letter, bool ready) {
    return std::string("Testing drive ") + letter + " - " + (ready ? "" : "not ") + "ready\r\n";
}

std::string report(const std::array<bool, 5>& ready) {
    std::string text;
    for (int drive = 0; drive < 5; ++drive) {
        text += line(static_cast<char>('A' + drive), ready[drive]);
    }
    return text;
}

TEST(DriveprobeRun, ReportsEachDriveOnAFile) {
    using condition = drive_condition;
    struct row {
        const char* name;
        std::array<condition, 5> drives;
        std::array<bool, 5> ready;
    };
    const row rows[] = {
        {"floppy without a diskette, the rest still tested",
         {condition::no_medium, condition::absent, condition::ready, condition::ready,
          condition::ready},
         {false, false, true, true, true}},
        {"drives A: to C: only",
         {condition::ready, condition::ready, condition::ready, condition::absent,
          condition::absent},
         {true, true, true, false, false}},
        {"an unreadable drive between ready ones",
         {condition::ready, condition::ready, condition::ready, condition::unreadable,
          condition::ready},
         {true, true, true, false, true}},
        {"every drive without a medium",
         {condition::no_medium, condition::no_medium, condition::no_medium, condition::no_medium,
          condition::no_medium},
         {false, false, false, false, false}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        model_machine machine;
        for (int drive = 0; drive < 5; ++drive) {
            machine.set_drive(static_cast<char>('A' + drive), r.drives[drive]);
        }
        machine.set_output(output_kind::file);

        EXPECT_EQ(run_on(machine), 0);
        EXPECT_EQ(machine.exit_code(), 0);
        EXPECT_EQ(machine.output_bytes(), report(r.ready));
        EXPECT_EQ(machine.prompts_shown(), 0);
    }
}

TEST(DriveprobeRun, ShowsFiveRowsOnTheScreen) {
    model_machine machine;
    machine.set_drive('A', drive_condition::no_medium);
    machine.set_drive('C', drive_condition::ready);

    run_on(machine);

    const std::vector<std::string> expected = {
        "Testing drive A - not ready", "Testing drive B - not ready", "Testing drive C - ready",
        "Testing drive D - not ready", "Testing drive E - not ready",
    };
    EXPECT_EQ(machine.screen_rows(), expected);
}

TEST(DriveprobeRun, KeepsTheDefaultDrivesDirectoryAndLeavesOthersAtTheirRoot) {
    struct row {
        const char* name;
        char default_drive;
        const char* expected_c;
        const char* expected_d;
        const char* expected_f;
    };
    const row rows[] = {
        {"started in C:\\WORK", 'C', "\\WORK", "\\", "\\TOOLS"},
        {"started in D:\\DATA", 'D', "\\", "\\DATA", "\\TOOLS"},
        // F: is never probed, so only A: to E: move to their roots.
        {"started in F:\\TOOLS", 'F', "\\", "\\", "\\TOOLS"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        model_machine machine;
        machine.set_drive('C', drive_condition::ready, {"\\WORK"});
        machine.set_current_directory('C', "\\WORK");
        machine.set_drive('D', drive_condition::ready, {"\\DATA"});
        machine.set_current_directory('D', "\\DATA");
        machine.set_drive('F', drive_condition::ready, {"\\TOOLS"});
        machine.set_current_directory('F', "\\TOOLS");
        machine.set_default_drive(r.default_drive);
        machine.set_output(output_kind::file);

        run_on(machine);

        EXPECT_EQ(machine.output_bytes(), report({false, false, true, true, false}));
        EXPECT_EQ(machine.current_directory('C'), r.expected_c);
        EXPECT_EQ(machine.current_directory('D'), r.expected_d);
        EXPECT_EQ(machine.current_directory('F'), r.expected_f);
        EXPECT_EQ(machine.default_drive(), r.default_drive);
    }
}

// The whole conversation with DOS for a run started in C:\WORK: the handler
// comes first, each line's first part reaches the output before its drive is
// probed, the default drive goes to its root during its own probe and straight
// back, and the program ends with status 0.
TEST(DriveprobeRun, TalksToDosInThisOrder) {
    model_machine machine;
    machine.set_drive('A', drive_condition::no_medium);
    machine.set_drive('C', drive_condition::ready, {"\\WORK"});
    machine.set_current_directory('C', "\\WORK");
    machine.set_output(output_kind::file);

    run_on(machine);

    const std::vector<std::string> expected = {
        "set vector 24h",
        "write Testing drive A - ",
        "get current directory 0",
        "change directory A:\\",
        "critical error 02h",
        "get verify flag",
        "change directory \\WORK",
        "write not ready\r\nTesting drive B - ",
        "get current directory 0",
        "change directory B:\\",
        "change directory \\WORK",
        "write not ready\r\nTesting drive C - ",
        "get current directory 0",
        "change directory C:\\",
        "change directory \\WORK",
        "write ready\r\nTesting drive D - ",
        "get current directory 0",
        "change directory D:\\",
        "change directory \\WORK",
        "write not ready\r\nTesting drive E - ",
        "get current directory 0",
        "change directory E:\\",
        "change directory \\WORK",
        "write not ready\r\n",
        "terminate 0",
    };
    EXPECT_EQ(machine.transcript(), expected);
    // DOS takes the program's critical-error vector back when it ends.
    EXPECT_EQ(machine.critical_error_vector(), nullptr);
}

TEST(DriveprobeRun, LosesTextSilentlyWhileTheOutputDeviceIsNotReady) {
    // Each line is 18 characters of "Testing drive X - " and then "ready" or
    // "not ready"; every character, carriage return included, is one write.
    struct row {
        const char* name;
        std::size_t first_failing_write;
        std::size_t failing_writes;
        std::string expected;
        short flag_after;
    };
    const std::string first_line = line('A', true);
    const row rows[] = {
        {"while the first part of B's line is written", first_line.size(), 18,
         first_line + "not ready\r\n" + line('C', true) + line('D', true) + line('E', true), 0},
        {"while the end of B's line is written", first_line.size() + 18, 7,
         first_line + "Testing drive B - " + "Testing drive C - not ready\r\n" + line('D', true) +
             line('E', true),
         0},
        {"a single character of C's line", 2 * first_line.size() + 3, 1,
         first_line + line('B', true) + "Tesing drive C - not ready\r\n" + line('D', true) +
             line('E', true),
         0},
        {"after the last probe", 4 * first_line.size() + 20, 3,
         report({true, true, true, true, true}).substr(0, 4 * first_line.size() + 20) + "\r\n", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        model_machine machine;
        for (const char letter : {'A', 'B', 'C', 'D', 'E'}) {
            machine.set_drive(letter, drive_condition::ready);
        }
        machine.set_output(output_kind::device);
        machine.make_device_not_ready(r.first_failing_write, r.failing_writes);

        EXPECT_EQ(run_on(machine), 0);
        EXPECT_EQ(machine.output_bytes(), r.expected);
        EXPECT_EQ(machine.prompts_shown(), 0);
        EXPECT_EQ(machine.verify_flag_requests(), static_cast<int>(r.failing_writes));
        EXPECT_EQ(critical_error_flag, r.flag_after);
    }
}

// Started on A: and its diskette taken out: every restore of A:'s directory
// raises a critical error of its own, which the next drive then pays for even
// though its probe succeeds.
TEST(DriveprobeRun, CountsACriticalErrorWhileRestoringAgainstTheNextDrive) {
    model_machine machine;
    machine.set_drive('A', drive_condition::no_medium);
    for (const char letter : {'B', 'C', 'D', 'E'}) {
        machine.set_drive(letter, drive_condition::ready);
    }
    machine.set_default_drive('A');
    machine.set_output(output_kind::file);

    EXPECT_EQ(run_on(machine), 0);

    EXPECT_EQ(machine.output_bytes(), report({false, false, false, false, false}));
    EXPECT_EQ(machine.prompts_shown(), 0);
    // The probe of A: and the five restores.
    EXPECT_EQ(machine.verify_flag_requests(), 6);
    EXPECT_EQ(critical_error_flag, 1);
}

TEST(DriveprobeRun, CarriesOnWhenGetCurrentDirectoryFails) {
    struct row {
        const char* name;
        std::size_t first_failing_call;
        const char* saved_after;
        const char* c_after;
    };
    const row rows[] = {
        // Only the backslash is there to go back to.
        {"from the first test on", 0, "\\", "\\"},
        // The directory read on the first test is used again.
        {"from the second test on", 1, "\\WORK", "\\WORK"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        model_machine machine;
        machine.set_drive('C', drive_condition::ready, {"\\WORK"});
        machine.set_current_directory('C', "\\WORK");
        machine.set_drive('D', drive_condition::ready);
        machine.make_get_current_directory_fail(r.first_failing_call);
        machine.set_output(output_kind::file);

        run_on(machine);

        EXPECT_EQ(machine.output_bytes(), report({false, false, true, true, false}));
        EXPECT_STREQ(saved_directory, r.saved_after);
        EXPECT_EQ(machine.current_directory('C'), r.c_after);
    }
}

TEST(DriveprobeRun, StartsFromClearedStorage) {
    // A flag left over from an earlier run must not turn A: not ready.
    critical_error_flag = 1;
    model_machine machine;
    machine.set_drive('A', drive_condition::ready);
    machine.set_output(output_kind::file);

    run_on(machine);

    EXPECT_EQ(machine.output_bytes(), report({true, false, false, false, false}));
    EXPECT_STREQ(probe_path, "E:\\");
}

}  // namespace
