/*
 * Formats text into single-character DOS writes, turns critical errors into failed calls, and runs
 * a program from cleared storage to termination. A write can itself raise a critical error:
 * critical_error_entry then records the interrupted call and runs the installed routine, which
 * leaves through dos_return_to_program. That path uses up the record and resumes the call as
 * failed, so formatting carries on with the next character.
 */
#include "runtime.h"

#include <cstdarg>
#include <cstdlib>

#include "dos_services.h"

namespace {

critical_error_routine installed_routine = nullptr;
// The call that the latest critical error interrupted; written by every entry
// and read only by the return path that follows it.
dos_call_record* interrupted_call = nullptr;

void put_character(char character) {
    if (character == '\n') {
        const char carriage_return = '\r';
        (void)dos_write(dos_standard_output, &carriage_return, 1);
    }
    (void)dos_write(dos_standard_output, &character, 1);
}

int put_text(const char* text) {
    int written = 0;
    for (; *text != '\0'; ++text, ++written) {
        put_character(*text);
    }
    return written;
}

int put_decimal(int number) {
    char digits[12];
    int count = 0;
    // Works on the negative value so that the most negative int needs no
    // special case.
    int rest = number < 0 ? number : -number;
    do {
        // Remainders are zero or negative here, hence the subtraction: -42 gives -2 and stores
        // '2', then -4 stores '4', and the loop below prints them backwards.
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    int written = 0;
    if (number < 0) {
        put_character('-');
        ++written;
    }
    while (count > 0) {
        put_character(digits[--count]);
        ++written;
    }
    return written;
}

}  // namespace

void dos_install_critical_error_routine(critical_error_routine routine) {
    installed_routine = routine;
    dos_set_interrupt_vector(dos_critical_error_interrupt, critical_error_entry);
}

std::uint8_t critical_error_entry(const critical_error_frame& frame) {
    interrupted_call = dos_call_in_progress();
    if (installed_routine != nullptr) {
        // Only the low byte of DI carries the error code.
        installed_routine(frame.di & 0xFF, frame.ax, frame.bp, frame.si);
    }
    return critical_error_fail;
}

void dos_return_to_program() {
    dos_call_record* call = interrupted_call;
    if (call == nullptr) {
        // Taken outside a critical error: there is no call to return from.
        std::abort();
    }
    // Cleared first because the resume does not come back; a second use without a new critical
    // error then aborts.
    interrupted_call = nullptr;
    (void)dos_get_verify_flag();
    dos_resume_failed(call);
}

int dos_printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    int written = 0;
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            put_character(*at);
            ++written;
            continue;
        }
        switch (at[1]) {
            case 'c':
                put_character(static_cast<char>(va_arg(arguments, int)));
                ++written;
                ++at;
                break;
            case 's':
                written += put_text(va_arg(arguments, const char*));
                ++at;
                break;
            case 'd':
                written += put_decimal(va_arg(arguments, int));
                ++at;
                break;
            case '%':
                put_character('%');
                ++written;
                ++at;
                break;
            // Also taken by a % that ends the format: at[1] is the terminator and at stays put, so
            // the loop stops normally.
            default:
                put_character('%');
                ++written;
                break;
        }
    }
    va_end(arguments);
    return written;
}

int run_program(const program_image& program, int argument_count, char** argument_vector,
                char** environment) {
    program.clear_static_storage();
    const int status = program.entry(argument_count, argument_vector, environment);
    // DOS gets only the low byte: a status of 256 ends the program with 0, while the caller still
    // receives 256.
    dos_terminate(static_cast<std::uint8_t>(status));
    return status;
}
