#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos_services.h"

// A DOS machine in memory for tests: drives A: to Z: that are absent, ready,
// without a medium or unreadable, a current directory per drive and a default
// drive, and standard output that is the screen, a file or a character device
// that can be made not ready for some writes. It keeps a transcript of the
// calls it receives. With no critical-error vector installed it behaves like
// DOS's own handler: it counts a prompt and fails the call.
enum class drive_condition { absent, ready, no_medium, unreadable };
enum class output_kind { screen, file, device };

class model_machine : public dos_machine {
public:
    // All drives absent, the default drive C:, output to the screen.
    model_machine() = default;

    // Sets the condition of the drive with letter (upper case). A ready drive
    // has its root and the given directories (such as "\WORK"); its current
    // directory becomes its root.
    void set_drive(char letter, drive_condition condition,
                   std::initializer_list<std::string_view> directories = {});
    // Sets the current directory of a drive; directory must be one it has.
    void set_current_directory(char letter, std::string_view directory);
    void set_default_drive(char letter);
    void set_output(output_kind kind);
    // Every write to standard output from the first_write-th (counted from 0)
    // on, count of them, raises a critical error when output is a device.
    void make_device_not_ready(std::size_t first_write, std::size_t count);
    // Get Current Directory fails (invalid drive) from its call number
    // first_call on, counted from 0.
    void make_get_current_directory_fail(std::size_t first_call);

    // The current directory of a drive, "\" for its root.
    std::string current_directory(char letter) const;
    char default_drive() const { return static_cast<char>('A' + default_drive_); }
    // The rows of text on the screen; a carriage return goes back to the start
    // of a row, a line feed on to the next one.
    const std::vector<std::string>& screen_rows() const { return screen_rows_; }
    // The bytes that reached the file or the device.
    const std::string& output_bytes() const { return output_bytes_; }
    // One entry per call, such as "change directory C:\" or "critical error
    // 02h"; consecutive successful writes form one entry "write " + text.
    const std::vector<std::string>& transcript() const { return transcript_; }
    int prompts_shown() const { return prompts_shown_; }
    int verify_flag_requests() const { return verify_flag_requests_; }
    std::optional<int> exit_code() const { return exit_code_; }
    dos_interrupt_vector critical_error_vector() const { return critical_error_vector_; }

    void execute(dos_registers& registers) override;

private:
    struct drive {
        drive_condition condition = drive_condition::absent;
        std::vector<std::string> directories;
        std::string current = "\\";
    };
    // The result of a call decided before it is completed, so that no text
    // is alive while a critical error is raised.
    struct outcome {
        bool failed = false;
        std::uint16_t value = 0;
        bool critical = false;
        critical_error_frame frame;
    };

    outcome change_directory(const char* path);
    outcome get_current_directory(std::uint8_t drive_code, char* buffer);
    outcome write(std::uint16_t handle, const char* data, std::uint16_t count);
    void complete(dos_registers& registers, const outcome& result);
    void note(std::string entry);
    void note_written(std::string_view text);
    void show_on_screen(char character);

    std::array<drive, 26> drives_{};
    int default_drive_ = 2;
    output_kind output_ = output_kind::screen;
    std::size_t not_ready_first_ = 0;
    std::size_t not_ready_count_ = 0;
    std::optional<std::size_t> get_current_directory_fails_from_;
    std::size_t writes_ = 0;
    std::size_t get_current_directory_calls_ = 0;
    std::vector<std::string> screen_rows_;
    std::size_t cursor_row_ = 0;
    std::size_t cursor_column_ = 0;
    std::string output_bytes_;
    std::vector<std::string> transcript_;
    bool last_entry_is_write_ = false;
    int prompts_shown_ = 0;
    int verify_flag_requests_ = 0;
    std::optional<int> exit_code_;
    dos_interrupt_vector critical_error_vector_ = nullptr;
};
