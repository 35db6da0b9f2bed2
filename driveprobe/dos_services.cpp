/*
 * Packs each typed call into a register image, passes it through dos_interrupt_21 to the attached
 * machine and unpacks the result. Calls in progress form a linked stack of records that live in
 * the dispatcher's own frames, with innermost_call at the top. A critical-error handler can take
 * the top record from dos_call_in_progress and end that call with dos_resume_failed, which jumps
 * back into its dispatcher. The stack and the attached machine are plain globals, so calls must
 * come from one thread at a time.
 */
#include "dos_services.h"

#include <csetjmp>

struct dos_call_record {
    std::jmp_buf resume_point;
    dos_registers at_start;
    dos_registers* registers;
    dos_call_record* outer;
};

namespace {

dos_machine* attached_machine = nullptr;
dos_call_record* innermost_call = nullptr;

std::uint16_t function_word(std::uint8_t function, std::uint8_t sub_value = 0) {
    return static_cast<std::uint16_t>(function << 8 | sub_value);
}

}  // namespace

void dos_attach_machine(dos_machine* machine) {
    attached_machine = machine;
}

void dos_interrupt_21(dos_registers& registers) {
    dos_call_record call;
    // The record is filled in before setjmp and not changed afterwards, so its values are still
    // defined after a longjmp.
    call.at_start = registers;
    call.registers = &registers;
    call.outer = innermost_call;
    innermost_call = &call;
    // setjmp answers non-zero when dos_resume_failed brings the call back here;
    // it has then already put the failed result into registers.
    if (setjmp(call.resume_point) == 0) {
        if (attached_machine != nullptr) {
            attached_machine->execute(registers);
        } else {
            registers.ax = dos_error_invalid_function;
            registers.carry = true;
        }
    }
    // Both ways out pass here, so the record leaves the stack before its frame is gone.
    innermost_call = call.outer;
}

dos_call_record* dos_call_in_progress() {
    return innermost_call;
}

// The call must still be inside its dispatcher: a longjmp into a frame that has returned is
// undefined.
void dos_resume_failed(dos_call_record* call) {
    *call->registers = call->at_start;
    call->registers->ax = 0;
    call->registers->carry = true;
    // Records of calls nested inside this one die with the jump; moving the top back to call lets
    // the dispatcher pop it as usual.
    innermost_call = call;
    std::longjmp(call->resume_point, 1);
}

void dos_set_interrupt_vector(std::uint8_t number, dos_interrupt_vector vector) {
    dos_registers registers;
    registers.ax = function_word(dos_set_interrupt_vector_function, number);
    registers.vector = vector;
    dos_interrupt_21(registers);
}

dos_result dos_change_directory(const char* path) {
    dos_registers registers;
    registers.ax = function_word(dos_change_directory_function);
    registers.buffer = const_cast<char*>(path);
    dos_interrupt_21(registers);
    return {registers.carry, registers.ax};
}

dos_result dos_get_current_directory(std::uint8_t drive_code, char* buffer) {
    dos_registers registers;
    registers.ax = function_word(dos_get_current_directory_function);
    registers.dx = drive_code;
    registers.buffer = buffer;
    dos_interrupt_21(registers);
    return {registers.carry, registers.ax};
}

dos_result dos_write(std::uint16_t handle, const void* data, std::uint16_t count) {
    dos_registers registers;
    registers.ax = function_word(dos_write_function);
    registers.bx = handle;
    registers.cx = count;
    registers.buffer = const_cast<void*>(data);
    dos_interrupt_21(registers);
    return {registers.carry, registers.ax};
}

std::uint8_t dos_get_verify_flag() {
    dos_registers registers;
    registers.ax = function_word(dos_get_verify_flag_function);
    dos_interrupt_21(registers);
    return static_cast<std::uint8_t>(registers.ax & 0xFF);
}

void dos_terminate(std::uint8_t return_code) {
    dos_registers registers;
    registers.ax = function_word(dos_terminate_function, return_code);
    dos_interrupt_21(registers);
}
