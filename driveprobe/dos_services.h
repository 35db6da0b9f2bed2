#pragma once

#include <cstdint>

// driveprobe's DOS services: the register image of an interrupt 21h call, the
// machine that carries the calls out (a model in the tests, the host system
// for a person), the call dispatcher, and one typed routine per service the
// program uses. Every call goes through dos_interrupt_21, which is also where
// a call interrupted by a critical error comes back to.

// Function numbers of interrupt 21h (the value of AH).
inline constexpr std::uint8_t dos_set_interrupt_vector_function = 0x25;
inline constexpr std::uint8_t dos_change_directory_function = 0x3B;
inline constexpr std::uint8_t dos_write_function = 0x40;
inline constexpr std::uint8_t dos_get_current_directory_function = 0x47;
inline constexpr std::uint8_t dos_terminate_function = 0x4C;
inline constexpr std::uint8_t dos_get_verify_flag_function = 0x54;

// The critical-error interrupt, and the handle of standard output.
inline constexpr std::uint8_t dos_critical_error_interrupt = 0x24;
inline constexpr std::uint16_t dos_standard_output = 1;

// Error values that a failed call leaves in AX.
inline constexpr std::uint16_t dos_error_invalid_function = 0x01;
inline constexpr std::uint16_t dos_error_path_not_found = 0x03;
inline constexpr std::uint16_t dos_error_access_denied = 0x05;
inline constexpr std::uint16_t dos_error_invalid_handle = 0x06;
inline constexpr std::uint16_t dos_error_invalid_drive = 0x0F;
inline constexpr std::uint16_t dos_error_fail_on_critical_error = 0x53;

// Size of the buffer that Get Current Directory fills: up to 63 characters and
// the terminating NUL.
inline constexpr int dos_current_directory_size = 64;

// What DOS hands to the critical-error interrupt.
struct critical_error_frame {
    // AH: bit 7 clear for a disk error, set for another device; bit 0 set when
    // the failed operation was a write. AL: the drive (0 = A:) of a disk error.
    std::uint16_t ax = 0;
    // Low byte: the error code (for instance 02h, drive not ready).
    std::uint16_t di = 0;
    // BP:SI: the device header of the failing device; 0 in this layer.
    std::uint16_t bp = 0;
    std::uint16_t si = 0;
};

// Critical-error error codes that the backends raise.
inline constexpr std::uint16_t critical_error_drive_not_ready = 0x02;
inline constexpr std::uint16_t critical_error_unknown_media = 0x07;
inline constexpr std::uint16_t critical_error_read_fault = 0x0B;
inline constexpr std::uint16_t critical_error_general_failure = 0x0C;
inline constexpr std::uint16_t critical_error_invalid_disk_change = 0x0F;

// Action codes a critical-error entry may hand back to DOS when it returns.
inline constexpr std::uint8_t critical_error_ignore = 0;
inline constexpr std::uint8_t critical_error_retry = 1;
inline constexpr std::uint8_t critical_error_abort = 2;
inline constexpr std::uint8_t critical_error_fail = 3;

// An interrupt vector as function 25h installs it. A critical-error entry
// either answers an action code or never returns at all.
using dos_interrupt_vector = std::uint8_t (*)(const critical_error_frame& frame);

// The registers of one interrupt 21h call. On return, carry set means the call
// failed and AX holds the error value.
struct dos_registers {
    std::uint16_t ax = 0;                   // AH: function; AL: its sub-value; the result on return
    std::uint16_t bx = 0;                   // a handle
    std::uint16_t cx = 0;                   // a count
    std::uint16_t dx = 0;                   // DL: a drive code
    void* buffer = nullptr;                 // DS:DX or DS:SI: the call's text or buffer
    dos_interrupt_vector vector = nullptr;  // DS:DX of function 25h
    bool carry = false;
};

// Carries out interrupt 21h calls. A machine raises a critical error by calling
// the vector that function 25h installed for interrupt 24h; when a vector never
// returns, the machine's execute never returns either, so at that point its
// frames must hold nothing that needs destroying.
class dos_machine {
public:
    virtual ~dos_machine() = default;

    // Performs the call in registers and leaves its result there.
    virtual void execute(dos_registers& registers) = 0;
};

// Makes machine the one that carries out every following call; nullptr
// detaches it, after which every call fails with invalid function.
void dos_attach_machine(dos_machine* machine);

// The call dispatcher. Sets a resume point, keeps a copy of registers as they
// were at the start of the call, and hands the call to the attached machine.
// Returns when the machine is done, or when dos_resume_failed ends the call.
void dos_interrupt_21(dos_registers& registers);

// The call currently being carried out (the innermost one, when a critical
// error entry itself makes a call), or nullptr outside any call.
struct dos_call_record;
dos_call_record* dos_call_in_progress();

// Ends call straight from its dispatcher: its registers get back the values
// they had when it started, except AX, which becomes 0, and carry is set.
// Calls nested inside it are dropped. Never returns to its caller.
[[noreturn]] void dos_resume_failed(dos_call_record* call);

// The result of a typed call: failed is the carry flag, value is AX.
struct dos_result {
    bool failed = false;
    std::uint16_t value = 0;
};

// Function 25h: points interrupt number at vector.
void dos_set_interrupt_vector(std::uint8_t number, dos_interrupt_vector vector);

// Function 3Bh: makes path the current directory of its drive (of the default
// drive when path has no drive letter). Fails when the drive or the directory
// does not exist or cannot be entered.
dos_result dos_change_directory(const char* path);

// Function 47h: writes the current directory of a drive (drive code 0 = the
// default drive, 1 = A:) into buffer, which must hold
// dos_current_directory_size bytes: no drive letter, no leading backslash,
// empty for the root. On failure buffer is left as it was.
dos_result dos_get_current_directory(std::uint8_t drive_code, char* buffer);

// Function 40h: writes count bytes of data to handle; on success value is the
// number of bytes written.
dos_result dos_write(std::uint16_t handle, const void* data, std::uint16_t count);

// Function 54h: answers the verify flag (0 or 1).
std::uint8_t dos_get_verify_flag();

// Function 4Ch: ends the program with return_code. On the host the process
// ends later, when the program's main returns the same status.
void dos_terminate(std::uint8_t return_code);
