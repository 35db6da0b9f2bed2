/*
 * Carries out interrupt 21h calls by decoding AH and AL and sending the two directory calls and
 * the write to helpers that answer an outcome, which complete then turns into AX and carry. A path
 * goes through split_drive and join_directory to the platform's enter, and only an accepted
 * directory is stored in current_directories_. Critical errors travel outward as plain data and
 * are raised in complete alone, because the installed vector may jump out past these frames and
 * never return.
 */
#include "directory_machine.h"

#include <cstring>
#include <optional>

#include "dos_path.h"

directory_machine::directory_machine() {
    current_directories_.fill("\\");
}

directory_machine::outcome directory_machine::critical_error(std::uint16_t ax, std::uint16_t code) {
    critical_error_frame frame;
    frame.ax = ax;
    frame.di = code;
    // The value 0 never reaches the program: complete puts 53h into AX once the handler has
    // answered.
    return {true, 0, true, frame};
}

std::string directory_machine::current_directory(char letter) const {
    // Either case works: 'c' and 'C' both give 2. A character that is no letter gives an index
    // outside 0 to 25, for which at throws std::out_of_range.
    const int drive = letter >= 'a' ? letter - 'a' : letter - 'A';
    return current_directories_.at(drive);
}

void directory_machine::execute(dos_registers& registers) {
    const std::uint8_t function = registers.ax >> 8;
    const std::uint8_t sub_value = registers.ax & 0xFF;
    switch (function) {
        case dos_set_interrupt_vector_function:
            // Other vectors are accepted without being kept, and AX and carry stay as the caller
            // set them.
            if (sub_value == dos_critical_error_interrupt) {
                critical_error_vector_ = registers.vector;
            }
            return;
        case dos_change_directory_function:
            complete(registers, change_directory(static_cast<const char*>(registers.buffer)));
            return;
        case dos_get_current_directory_function:
            complete(registers, get_current_directory(registers.dx & 0xFF,
                                                      static_cast<char*>(registers.buffer)));
            return;
        case dos_write_function:
            complete(registers, write(registers.bx, registers.buffer, registers.cx));
            return;
        case dos_get_verify_flag_function:
            // No platform here has a verify flag; DOS starts with it off.
            registers.ax &= 0xFF00;
            registers.carry = false;
            return;
        case dos_terminate_function:
            // The process itself ends when main returns the status.
            critical_error_vector_ = nullptr;
            return;
        default:
            registers.ax = dos_error_invalid_function;
            registers.carry = true;
            return;
    }
}

directory_machine::outcome directory_machine::change_directory(const char* path) {
    // Every text of this routine is gone before it returns, so none is alive
    // while complete raises a critical error.
    const std::optional<drive_and_rest> split = split_drive(path, default_drive_);
    if (!split || !drive_exists(split->drive)) {
        return failed_with(dos_error_path_not_found);
    }
    const std::optional<std::string> directory =
        join_directory(current_directories_[split->drive], split->rest);
    if (!directory) {
        return failed_with(dos_error_path_not_found);
    }
    const outcome entered = enter(split->drive, *directory);
    if (entered.critical) {
        return entered;
    }
    if (entered.failed) {
        return failed_with(dos_error_path_not_found);
    }
    // Stored only after enter has agreed, so a failed change leaves the drive where it was.
    current_directories_[split->drive] = *directory;
    return succeeded();
}

directory_machine::outcome directory_machine::get_current_directory(std::uint8_t drive_code,
                                                                    char* buffer) const {
    const int drive = drive_code == 0 ? default_drive_ : drive_code - 1;
    if (drive >= 26 || !drive_exists(drive)) {
        return failed_with(dos_error_invalid_drive);
    }
    const std::string& current = current_directories_[drive];
    // Skipping the leading backslash leaves size() - 1 characters, so size() bytes include the
    // NUL: "\WORK" copies five bytes, "WORK" and the NUL, and "\" copies the NUL alone.
    std::memcpy(buffer, current.c_str() + 1, current.size());
    return succeeded();
}

void directory_machine::complete(dos_registers& registers, const outcome& result) const {
    if (result.critical) {
        // Without a vector there is nobody to ask; the call fails as it does
        // when a handler answers fail.
        if (critical_error_vector_ != nullptr) {
            (void)critical_error_vector_(result.frame);
        }
        registers.ax = dos_error_fail_on_critical_error;
        registers.carry = true;
        return;
    }
    registers.ax = result.value;
    registers.carry = result.failed;
}
