// Replays the measured profile table (profile_rules.table) on the host
// backend: every answer the platform gave must come out the same.

#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <vector>

#include "host/win_ini_profile.h"
#include "profile_probe/profile_table.h"
#include "temporary_folder.h"
#include "user_registry_file.h"

namespace tanager {
namespace {

using profile_table::request_kind;
using profile_table::row;
using testing::read_file;
using testing::temporary_folder;
using testing::write_file;

// Uses EXPECT rather than ASSERT because a gtest ASSERT can only be used in a function returning
// void. With the table missing the result is empty, and the test stops on that.
std::vector<row> measured_rows() {
    const std::optional<std::string> table = read_file(TANAGER_PROFILE_TABLE);
    EXPECT_TRUE(table.has_value()) << TANAGER_PROFILE_TABLE;
    std::vector<row> rows;
    int line_number = 0;
    for (std::size_t begin = 0; table && begin < table->size();) {
        std::size_t end = table->find('\n', begin);
        // The last line may lack a newline; `begin` then becomes size + 1 and the loop ends.
        if (end == std::string::npos) {
            end = table->size();
        }
        ++line_number;
        std::string error;
        std::optional<row> parsed =
            profile_table::parse_row(std::string_view(*table).substr(begin, end - begin), error);
        EXPECT_EQ(error, "") << "line " << line_number;
        if (parsed) {
            // An unmeasured call keeps result 0 and an empty buffer, which would otherwise be
            // compared as if the platform had answered so.
            const bool is_call =
                parsed->kind == request_kind::get || parsed->kind == request_kind::write ||
                parsed->kind == request_kind::profile_get || parsed->kind == request_kind::contents;
            EXPECT_TRUE(!is_call || parsed->measured) << "line " << line_number << " unmeasured";
            rows.push_back(std::move(*parsed));
        }
        begin = end + 1;
    }
    return rows;
}

// Builds the answer in the table's notation, so that both sides of a comparison are escaped alike.
// The text is taken up to the first NUL; with a size of 0 or less the buffer is ignored.
std::string answer_of(int result, const char* buffer, int size) {
    row answer;
    answer.kind = request_kind::get;
    answer.result = result;
    answer.buffer = size > 0 ? std::string(buffer) : "";
    return profile_table::answer_text(answer);
}

// Rows are replayed in table order because they share state: a file or write row decides what
// later get and contents rows see. A mismatch does not stop the replay.
TEST(ProfileRules, EveryMeasuredAnswerComesOutTheSame) {
    const std::vector<row> rows = measured_rows();
    ASSERT_FALSE(rows.empty());
    temporary_folder folder;
    const std::string file = folder.path() + "/profile.ini";
    const std::string prefix = folder.path() + "/prefix";
    // mkdir makes one level at a time, so parents come first.
    mkdir(prefix.c_str(), 0755);
    mkdir((prefix + "/drive_c").c_str(), 0755);
    mkdir((prefix + "/drive_c/windows").c_str(), 0755);
    // Both profiles live through the whole table while rows rewrite the files beneath them, so a
    // get has to be answered from the contents as they stand at that moment.
    win_ini_profile profile_file(file);
    win_ini_profile prefix_profile(prefix + "/drive_c/windows/win.ini", prefix + "/user.reg");
    std::map<std::string, std::string> registry;

    int compared = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.request_text.substr(0, 300));
        switch (r.kind) {
            case request_kind::file:
                write_file(file, r.contents);
                break;
            case request_kind::win_ini:
                write_file(prefix + "/drive_c/windows/win.ini", r.contents);
                break;
            case request_kind::registry:
            case request_kind::registry_delete:
                // Value names keep their case in the file and match without it.
                for (auto it = registry.begin(); it != registry.end();) {
                    // Erasing matches without case before the insert keeps one spelling: setting
                    // Device and then DEVICE leaves only DEVICE. erase returns the next iterator,
                    // which keeps the loop valid.
                    it = strcasecmp(it->first.c_str(), r.section.c_str()) == 0 ? registry.erase(it)
                                                                               : std::next(it);
                }
                if (r.kind == request_kind::registry) {
                    registry[r.section] = r.value;
                }
                write_file(prefix + "/user.reg", testing::user_registry_text(registry));
                break;
            case request_kind::get:
            case request_kind::profile_get: {
                win_ini_profile& profile =
                    r.kind == request_kind::get ? profile_file : prefix_profile;
                // The extra 16 bytes give even a size of 0 a first byte to store to.
                std::vector<char> buffer(static_cast<std::size_t>(r.size) + 16, '\x7f');
                // A call that leaves the buffer alone then reads as an empty string rather than as
                // filler.
                buffer[0] = '\0';
                const int result = profile.get_profile_string(
                    r.section.c_str(), r.key.c_str(), r.value.c_str(), buffer.data(), r.size);
                EXPECT_EQ(answer_of(result, buffer.data(), r.size), profile_table::answer_text(r));
                ++compared;
                break;
            }
            case request_kind::contents: {
                const std::optional<std::string> now = read_file(file);
                row answer;
                answer.kind = request_kind::contents;
                // Tells a missing file, -1 with "", from an empty one, 0 with "".
                answer.result = now ? static_cast<int>(now->size()) : -1;
                answer.buffer = now.value_or("");
                EXPECT_EQ(profile_table::answer_text(answer), profile_table::answer_text(r));
                ++compared;
                break;
            }
            case request_kind::write:
                // Only the return value is compared here; what the write did to the file shows in
                // the get and contents rows after it.
                EXPECT_EQ(profile_file.write_profile_string(r.section.c_str(), r.key.c_str(),
                                                            r.value.c_str()),
                          r.result);
                ++compared;
                break;
        }
    }
    // A table holding nothing but set-up rows would otherwise pass without testing anything.
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace tanager
