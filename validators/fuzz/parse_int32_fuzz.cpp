// Feeds ParseInt32 arbitrary texts and checks that every value it accepts
// in decimal form survives the way back through Int32ToText.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "int32_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ShortString text(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::optional<std::int32_t> value = ParseInt32(text);
    if (value) {
        const std::optional<std::int32_t> again = ParseInt32(Int32ToText(*value));
        if (again != value) {
            __builtin_trap();
        }
    }
    return 0;
}
