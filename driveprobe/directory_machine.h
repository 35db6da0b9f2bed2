#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dos_services.h"

// DOS over the folders of a real platform, the part that every such platform
// shares: the calls driveprobe makes, the default drive and the current
// directory of each drive, kept in this object as DOS keeps them (changing
// drive X:'s directory leaves the default drive alone), and a failure that
// means the medium is not there raised as a critical error through the
// vector that function 25h installed. A platform's machine says which drives
// exist, whether a folder can be entered, and how handle 1 writes.
class directory_machine : public dos_machine {
public:
    // The current directory of a drive, "\" for its root.
    std::string current_directory(char letter) const;
    char default_drive() const { return static_cast<char>('A' + default_drive_); }

    void execute(dos_registers& registers) override;

protected:
    // What a platform call came to: a value, a DOS error, or a critical error
    // with the frame for the handler.
    struct outcome {
        bool failed = false;
        std::uint16_t value = 0;
        bool critical = false;
        critical_error_frame frame;
    };
    static outcome succeeded(std::uint16_t value = 0) { return {false, value, false, {}}; }
    static outcome failed_with(std::uint16_t dos_error) { return {true, dos_error, false, {}}; }
    // ax: the frame's AX (the drive of a disk error, or 8100h for a write to a
    // character device); code: the critical-error code.
    static outcome critical_error(std::uint16_t ax, std::uint16_t code);

    // Every drive starts at its root, C: the default.
    directory_machine();

    virtual bool drive_exists(int drive) const = 0;
    // Whether directory ("\WORK", in DOS form) of the drive is a folder that
    // can be entered: succeeded, a critical error, or a plain failure (which
    // Change Directory answers as path not found).
    virtual outcome enter(int drive, const std::string& directory) const = 0;
    // Function 40h on the handle.
    virtual outcome write(std::uint16_t handle, const void* data, std::uint16_t count) const = 0;

    int default_drive_ = 2;
    std::array<std::string, 26> current_directories_;

private:
    outcome change_directory(const char* path);
    outcome get_current_directory(std::uint8_t drive_code, char* buffer) const;
    void complete(dos_registers& registers, const outcome& result) const;

    dos_interrupt_vector critical_error_vector_ = nullptr;
};
