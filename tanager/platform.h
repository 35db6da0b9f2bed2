#pragma once
// The services tanager takes from its platform: the Windows profile (WIN.INI),
// the active and desktop windows and the message box. The program's logic sees
// only these two interfaces; which backend stands behind each is chosen when
// the program is put together, separately for the profile and for the windows.

#include <cstdint>

namespace tanager {

// A window as the platform names it; `no_window` is the null handle.
using window_handle = std::uintptr_t;
inline constexpr window_handle no_window = 0;

// Message-box style bits.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;

// Identifiers of the buttons a message box answers with; 0 means that no box
// could be shown.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The Windows profile: the sections and keys of WIN.INI.
class profile_services {
public:
    virtual ~profile_services() = default;

    // GetProfileString. Copies the value of `key` in `section` into `buffer`,
    // cut to `size` - 1 characters and NUL-terminated, or `default_value`
    // (cut the same way) when the section or the key is missing. Section and
    // key names match without regard to case. Answers the number of
    // characters copied, not counting the NUL; with `size` 0 nothing is
    // copied and the answer is 0.
    virtual int get_profile_string(const char* section, const char* key, const char* default_value,
                                   char* buffer, int size) = 0;

    // WriteProfileString. Sets `key` in `section` to `value`, creating the key
    // or the section when missing. Answers nonzero on success; on failure
    // answers 0 and the profile is as it was.
    virtual int write_profile_string(const char* section, const char* key, const char* value) = 0;
};

// The windowing services: which windows exist and the message box.
class window_services {
public:
    virtual ~window_services() = default;

    // GetActiveWindow. The window active at this moment, possibly another
    // program's, or `no_window`.
    virtual window_handle get_active_window() = 0;

    // GetDesktopWindow. The desktop window, or `no_window` where there is none.
    virtual window_handle get_desktop_window() = 0;

    // MessageBox. Shows `text` under `caption` with the buttons and icon of
    // `style`, owned by `owner`, and answers the identifier of the button
    // pressed, or 0 when the box could not be shown.
    virtual int message_box(window_handle owner, const char* text, const char* caption,
                            unsigned style) = 0;
};

// The two services a run of tanager works with.
struct platform {
    profile_services& profile;
    window_services& windows;
};

}  // namespace tanager
