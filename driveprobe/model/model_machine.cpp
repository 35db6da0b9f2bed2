/*
 * Simulates DOS in memory: drives with a condition, a list of directories and a current directory,
 * plus output that goes to a screen grid or a byte string. The setters arrange the scene; execute
 * then decodes each interrupt 21h call, helpers work out an outcome, and complete writes it to the
 * registers or raises the critical error. Along the way, calls and critical errors are noted in
 * one ordered transcript. Directory names are compared in upper case, so the setters and
 * change_directory all convert them.
 */
#include "model_machine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dos_path.h"

namespace {

int drive_index(char letter) {
    // Gives 2 for both 'c' and 'C'. The cast is needed because toupper is undefined for a negative
    // char.
    return std::toupper(static_cast<unsigned char>(letter)) - 'A';
}

std::string upper_case(std::string_view text) {
    std::string result(text);
    for (char& character : result) {
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }
    return result;
}

std::string hex_byte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value & 0xFF);
    return text;
}

}  // namespace

void model_machine::set_drive(char letter, drive_condition condition,
                              std::initializer_list<std::string_view> directories) {
    drive& target = drives_.at(drive_index(letter));
    target.condition = condition;
    // The root can be entered on every ready drive. change_directory looks for exact entries, so a
    // parent such as "\A" must be listed itself even when "\A\B" is.
    target.directories.assign({"\\"});
    for (const std::string_view directory : directories) {
        target.directories.push_back(upper_case(directory));
    }
    // Setting a drive up again also sends it back to its root, so set_current_directory has to
    // come after set_drive.
    target.current = "\\";
}

void model_machine::set_current_directory(char letter, std::string_view directory) {
    // Not checked against the drive's list, so a test can start in a directory that
    // change_directory would refuse.
    drives_.at(drive_index(letter)).current = upper_case(directory);
}

void model_machine::set_default_drive(char letter) {
    default_drive_ = drive_index(letter);
}

void model_machine::set_output(output_kind kind) {
    output_ = kind;
}

void model_machine::make_device_not_ready(std::size_t first_write, std::size_t count) {
    // Writes count from 0: first_write 2 with count 3 makes writes 2, 3 and 4 fail. The range has
    // an effect for output_kind::device only.
    not_ready_first_ = first_write;
    not_ready_count_ = count;
}

void model_machine::make_get_current_directory_fail(std::size_t first_call) {
    get_current_directory_fails_from_ = first_call;
}

std::string model_machine::current_directory(char letter) const {
    return drives_.at(drive_index(letter)).current;
}

void model_machine::execute(dos_registers& registers) {
    const std::uint8_t function = registers.ax >> 8;
    const std::uint8_t sub_value = registers.ax & 0xFF;
    switch (function) {
        case dos_set_interrupt_vector_function:
            note("set vector " + hex_byte(sub_value));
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
            complete(registers,
                     write(registers.bx, static_cast<const char*>(registers.buffer), registers.cx));
            return;
        case dos_get_verify_flag_function:
            note("get verify flag");
            ++verify_flag_requests_;
            registers.ax &= 0xFF00;  // verify off
            registers.carry = false;
            return;
        case dos_terminate_function:
            note("terminate " + std::to_string(sub_value));
            exit_code_ = sub_value;
            // DOS takes the critical-error vector back from the program segment
            // prefix, where it kept the one in force when the program started.
            critical_error_vector_ = nullptr;
            return;
        default:
            registers.ax = dos_error_invalid_function;
            registers.carry = true;
            return;
    }
}

model_machine::outcome model_machine::change_directory(const char* path) {
    note("change directory " + std::string(path));
    // Kept in a variable because split->rest is a view into it and is still read by
    // join_directory.
    const std::string upper = upper_case(path);
    const std::optional<drive_and_rest> split = split_drive(upper, default_drive_);
    if (!split) {
        return {true, dos_error_path_not_found, false, {}};
    }
    drive& target = drives_.at(split->drive);
    critical_error_frame frame;
    frame.ax = static_cast<std::uint16_t>(split->drive);
    // The drive's condition is judged before the path is resolved, so a bad path on a drive
    // without a medium still gives the critical error. The outcome carries the frame out, and
    // complete raises it after the strings here are destroyed, since the vector may never return.
    switch (target.condition) {
        case drive_condition::absent:
            return {true, dos_error_path_not_found, false, {}};
        case drive_condition::no_medium:
            frame.di = critical_error_drive_not_ready;
            return {true, 0, true, frame};
        case drive_condition::unreadable:
            frame.di = critical_error_read_fault;
            return {true, 0, true, frame};
        case drive_condition::ready:
            break;
    }
    const std::optional<std::string> directory = join_directory(target.current, split->rest);
    if (!directory || std::find(target.directories.begin(), target.directories.end(), *directory) ==
                          target.directories.end()) {
        return {true, dos_error_path_not_found, false, {}};
    }
    target.current = *directory;
    return {};
}

model_machine::outcome model_machine::get_current_directory(std::uint8_t drive_code, char* buffer) {
    note("get current directory " + std::to_string(drive_code));
    const std::size_t call = get_current_directory_calls_++;
    const int index = drive_code == 0 ? default_drive_ : drive_code - 1;
    // The range test stands before the lookup, so a code beyond the last drive is never used as an
    // index. A drive without a medium still answers.
    if ((get_current_directory_fails_from_ && call >= *get_current_directory_fails_from_) ||
        index >= static_cast<int>(drives_.size()) ||
        drives_[index].condition == drive_condition::absent) {
        return {true, dos_error_invalid_drive, false, {}};
    }
    // DOS answers from what it remembers of the drive, without reading it.
    const std::string& current = drives_[index].current;
    std::memcpy(buffer, current.c_str() + 1, current.size());
    return {};
}

model_machine::outcome model_machine::write(std::uint16_t handle, const char* data,
                                            std::uint16_t count) {
    if (handle != dos_standard_output) {
        note("write to handle " + std::to_string(handle));
        return {true, dos_error_invalid_handle, false, {}};
    }
    // Counted before the check, so failing writes use up the not-ready range too.
    const std::size_t call = writes_++;
    if (output_ == output_kind::device && call >= not_ready_first_ &&
        call - not_ready_first_ < not_ready_count_) {
        critical_error_frame frame;
        frame.ax = 0x8100;  // a character device, during a write
        frame.di = critical_error_drive_not_ready;
        return {true, 0, true, frame};
    }
    const std::string_view text(data, count);
    note_written(text);
    if (output_ == output_kind::screen) {
        for (const char character : text) {
            show_on_screen(character);
        }
    } else {
        output_bytes_.append(text);
    }
    return {false, count, false, {}};
}

void model_machine::complete(dos_registers& registers, const outcome& result) {
    if (result.critical) {
        // The temporary strings of this line are gone before the vector is called, so a jump out
        // of it skips no destructor.
        note("critical error " + hex_byte(result.frame.di));
        std::uint8_t action = critical_error_fail;
        if (critical_error_vector_ != nullptr) {
            action = critical_error_vector_(result.frame);
        } else {
            note("prompt");
            ++prompts_shown_;
        }
        (void)action;  // ignore, retry and abort are all answered as fail here
        registers.ax = dos_error_fail_on_critical_error;
        registers.carry = true;
        return;
    }
    registers.ax = result.value;
    registers.carry = result.failed;
}

void model_machine::note(std::string entry) {
    transcript_.push_back(std::move(entry));
    // Any other entry ends the current write entry, so text written later starts a new one.
    last_entry_is_write_ = false;
}

void model_machine::note_written(std::string_view text) {
    // Writes in a row share one entry: "not " followed by "ready" is kept as "write not ready".
    if (!last_entry_is_write_) {
        transcript_.push_back("write ");
        last_entry_is_write_ = true;
    }
    transcript_.back().append(text);
}

void model_machine::show_on_screen(char character) {
    // Carriage return and line feed act separately: a line feed alone keeps the column, so "ab", a
    // line feed and "c" put the c in column 2 of the next row.
    if (character == '\r') {
        cursor_column_ = 0;
        return;
    }
    if (character == '\n') {
        ++cursor_row_;
        return;
    }
    if (screen_rows_.size() <= cursor_row_) {
        screen_rows_.resize(cursor_row_ + 1);
    }
    std::string& row = screen_rows_[cursor_row_];
    // Fills the gap with blanks when the cursor stands beyond the end of the row.
    if (row.size() <= cursor_column_) {
        row.resize(cursor_column_ + 1, ' ');
    }
    row[cursor_column_++] = character;
}
