/*
 * Checks three platform services that need no window: text formatting into a bounded buffer,
 * memory allocation with injected failures, and the end of the program. The tests use no fixture,
 * so the memory test resets the model itself before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "format_text_cases.h"
#include "model.h"
#include "platform.h"

namespace {

TEST(FormatText, FormatsLikeTheWindowsFormatter) {
    for (const auto& row : format_text_cases::Rows) {
        SCOPED_TRACE(row.format);
        char buffer[64];
        // The filler makes untouched bytes recognisable. The byte at index bufferSize is read
        // below, so a row's bufferSize must stay under 64.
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
    // The two injected failures are used up by the calls above, so the third request succeeds.
    void* block = platform::AllocateMemory(8192);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0, 8192);
    platform::ReleaseMemory(block);
    model::Reset();
}

TEST(EndProgramDeathTest, CallsTheHandlerThenEndsWithTheCode) {
    // The block runs in a child process, so the handler and the exit do not touch the test run
    // itself. The handler's text must appear on stderr.
    EXPECT_EXIT(
        {
            model::SetProgramEndHandler([](int code) { std::fprintf(stderr, "ending %d", code); });
            platform::EndProgram(3);
        },
        ::testing::ExitedWithCode(3), "ending 3");
}

}  // namespace
