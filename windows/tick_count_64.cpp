// GetTickCount64 for Windows XP. The C++ run time's thread library
// (winpthreads) calls GetTickCount64 through its import entry, and XP's
// kernel32 has no such function, so a program importing it would not start
// there. This file defines that import entry itself: it calls the system's
// GetTickCount64 where there is one and otherwise counts GetTickCount's wraps
// (every 49.7 days) to make the 64-bit count.

#include <windows.h>

#include <atomic>

namespace {

using TickCount64 = ULONGLONG(WINAPI*)();

// The last 32-bit count seen (low half) and the wraps counted (high half).
std::atomic<ULONGLONG> counted_ticks{0};

ULONGLONG WINAPI CountedTickCount64() {
    ULONGLONG seen = counted_ticks.load();
    for (;;) {
        // Read after the state, so a smaller count than the one seen is a wrap.
        const DWORD now = GetTickCount();
        ULONGLONG wraps = seen >> 32;
        if (now < static_cast<DWORD>(seen)) {
            ++wraps;
        }
        const ULONGLONG next = (wraps << 32) | now;
        if (counted_ticks.compare_exchange_weak(seen, next)) {
            return next;
        }
    }
}

std::atomic<TickCount64> chosen{nullptr};

ULONGLONG WINAPI ChosenTickCount64() {
    TickCount64 function = chosen.load();
    if (function == nullptr) {
        const FARPROC system = GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetTickCount64");
        // Through void (*)(), which a function pointer may be cast to and from.
        function = system != nullptr
                       ? reinterpret_cast<TickCount64>(reinterpret_cast<void (*)()>(system))
                       : CountedTickCount64;
        chosen.store(function);
    }
    return function();
}

}  // namespace

// The import entry under the name the linker looks for, in place of the one
// in kernel32's import library.
extern "C" {
#if defined(__i386__)
TickCount64 tick_count_64_import __asm__("__imp__GetTickCount64@0") = ChosenTickCount64;
#else
TickCount64 tick_count_64_import __asm__("__imp_GetTickCount64") = ChosenTickCount64;
#endif
}
