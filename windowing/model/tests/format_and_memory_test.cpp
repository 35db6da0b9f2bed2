#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model.h"
#include "platform.h"

namespace {

TEST(FormatText, FormatsLikeTheWindowsFormatter) {
    const struct {
        const char* format;
        std::initializer_list<long> arguments;
        std::size_t bufferSize;
        const char* expected;
    } rows[] = {
        {"Error code = %d. Continue?", {-5}, 32, "Error code = -5. Continue?"},
        {"%d", {32767}, 16, "32767"},
        {"%d", {32768}, 16, "-32768"},  // taken as a 16-bit value
        {"%d", {65535}, 16, "-1"},
        {"%ld", {70000}, 16, "70000"},
        {"%ld", {-2147483647L - 1}, 16, "-2147483648"},
        {"%d and %ld", {1, 2}, 16, "1 and 2"},
        {"100%%", {}, 16, "100%"},
        {"%x stays", {1}, 16, "%x stays"},
        {"%d", {}, 16, "0"},                                   // a missing argument counts as 0
        {"Error code = %d", {-32768}, 16, "Error code = -3"},  // cut to fit
        {"abc", {}, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        char buffer[64];
        std::memset(buffer, 'Z', sizeof buffer);
        const int written = platform::FormatText(buffer, row.bufferSize, row.format, row.arguments);
        EXPECT_STREQ(buffer, row.expected);
        EXPECT_EQ(written, static_cast<int>(std::strlen(row.expected)));
        EXPECT_EQ(buffer[row.bufferSize], 'Z');  // nothing written past the buffer
    }
    EXPECT_EQ(platform::FormatText(nullptr, 0, "x", {}), 0);
}

TEST(Memory, InjectedFailuresCountDown) {
    model::Reset();
    model::FailNextAllocations(2);
    EXPECT_EQ(platform::AllocateMemory(16), nullptr);
    EXPECT_EQ(platform::AllocateMemory(16), nullptr);
    void* block = platform::AllocateMemory(8192);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0, 8192);
    platform::ReleaseMemory(block);
    model::Reset();
}

TEST(EndProgramDeathTest, CallsTheHandlerThenEndsWithTheCode) {
    EXPECT_EXIT(
        {
            model::SetProgramEndHandler([](int code) { std::fprintf(stderr, "ending %d", code); });
            platform::EndProgram(3);
        },
        ::testing::ExitedWithCode(3), "ending 3");
}

}  // namespace
