// The DOS services layer on the model machine: formatted output, and the
// critical-error entry with its return-to-program path.
#include <gtest/gtest.h>

#include <string>

#include "dos_services.h"
#include "model_machine.h"
#include "runtime.h"

namespace {

// Attaches a machine for one scope. Declare it after the machine: destruction runs in reverse
// order, so the machine is detached while it still exists. Copying is barred because a copy's
// destructor would detach it early.
class attached {
public:
    explicit attached(model_machine& machine) { dos_attach_machine(&machine); }
    ~attached() { dos_attach_machine(nullptr); }
    attached(const attached&) = delete;
    attached& operator=(const attached&) = delete;
};

TEST(DosPrintf, WritesOneCharacterAtATimeWithCarriageReturns) {
    struct row {
        const char* name;
        int (*print)();
        const char* written;
        int answer;
    };
    // The answer counts characters before line ends are expanded: "ready" and its line feed make
    // 6, though 7 bytes are written. The lowest int is spelled as a subtraction because 2147483648
    // does not fit a 32-bit int.
    const row rows[] = {
        {"a line feed", [] { return dos_printf("ready\n"); }, "ready\r\n", 6},
        {"a character", [] { return dos_printf("drive %c - ", 'A' + 2); }, "drive C - ", 10},
        {"a text and numbers", [] { return dos_printf("%s=%d,%d", "x", -2147483647 - 1, 0); },
         "x=-2147483648,0", 15},
        {"percent signs", [] { return dos_printf("100%% %q%"); }, "100% %q%", 8},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        model_machine machine;
        machine.set_output(output_kind::file);
        const attached guard(machine);

        EXPECT_EQ(r.print(), r.answer);
        EXPECT_EQ(machine.output_bytes(), r.written);
    }
}

TEST(DosPrintf, HandsEachCharacterToItsOwnWrite) {
    model_machine machine;
    machine.set_output(output_kind::device);
    // Every second write fails: had two characters shared a write, they would
    // be lost or kept together.
    const attached guard(machine);
    dos_install_critical_error_routine([](int, int, int, int) { dos_return_to_program(); });
    // Write numbers run on across both calls: a is 0, b is 1, the line end 2 and 3, c is 4 and d
    // is 5. Failing 1 and then 4 drops exactly b and c.
    machine.make_device_not_ready(1, 1);
    dos_printf("ab\n");
    machine.make_device_not_ready(4, 1);
    dos_printf("cd");
    EXPECT_EQ(machine.output_bytes(), "a\r\nd");
}

// Kept outside the test because the routine is a plain function pointer and can capture nothing;
// the test resets the count before use.
int handler_calls = 0;
int handler_error_code = -1;

[[noreturn]] void recording_routine(int error_code, int, int, int) {
    ++handler_calls;
    handler_error_code = error_code;
    dos_return_to_program();
}

TEST(CriticalError, FailsTheInterruptedCallWithItsRegistersBackAndValueZero) {
    model_machine machine;
    machine.set_output(output_kind::device);
    machine.make_device_not_ready(0, 1);
    const attached guard(machine);
    handler_calls = 0;
    dos_install_critical_error_routine(recording_routine);

    char text[] = "xy";
    // Raw registers are used instead of dos_write so that the test can see what the failed call
    // leaves in them.
    dos_registers registers;
    registers.ax = 0x4000;
    registers.bx = dos_standard_output;
    registers.cx = 2;
    registers.dx = 0x1234;
    registers.buffer = text;
    dos_interrupt_21(registers);

    EXPECT_TRUE(registers.carry);
    EXPECT_EQ(registers.ax, 0);
    EXPECT_EQ(registers.bx, dos_standard_output);
    EXPECT_EQ(registers.cx, 2);
    EXPECT_EQ(registers.dx, 0x1234);
    EXPECT_EQ(registers.buffer, text);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(handler_error_code, critical_error_drive_not_ready);
    EXPECT_EQ(machine.prompts_shown(), 0);
    // One request shows that the return path ran once, since dos_return_to_program issues it.
    EXPECT_EQ(machine.verify_flag_requests(), 1);
    EXPECT_EQ(dos_call_in_progress(), nullptr);

    // The next call runs as usual.
    const dos_result next = dos_write(dos_standard_output, text, 2);
    EXPECT_FALSE(next.failed);
    EXPECT_EQ(next.value, 2);
    EXPECT_EQ(machine.output_bytes(), "xy");
    EXPECT_EQ(handler_calls, 1);
}

// The vector belongs to the machine, so a routine installed by an earlier test is not reached
// here. Unlike the return path, which leaves 0, this failure carries an error code.
TEST(CriticalError, WithoutAHandlerDosPromptsAndTheCallFails) {
    model_machine machine;
    machine.set_drive('A', drive_condition::no_medium);
    const attached guard(machine);

    const dos_result result = dos_change_directory("A:\\");

    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.value, dos_error_fail_on_critical_error);
    EXPECT_EQ(machine.prompts_shown(), 1);
}

}  // namespace
