// The host profile on real files, alone and under tanager's pass with
// scripted message boxes.

#include "host/win_ini_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include "model/call_record.h"
#include "model/model_windows.h"
#include "tanager_main.h"
#include "temporary_folder.h"

namespace tanager {
namespace {

using testing::folder_listing;
using testing::read_file;
using testing::temporary_folder;
using testing::write_file;

TEST(WinIniProfile, TakesItsPathFromTheWinePrefix) {
    const char* saved_prefix = std::getenv("WINEPREFIX");
    const std::string saved = saved_prefix != nullptr ? saved_prefix : "";
    const char* saved_home = std::getenv("HOME");
    const std::string home = saved_home != nullptr ? saved_home : "";

    setenv("WINEPREFIX", "/srv/prefix", 1);
    EXPECT_EQ(win_ini_path_from_environment(), "/srv/prefix/drive_c/windows/win.ini");
    setenv("WINEPREFIX", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(win_ini_path_from_environment(), "/home/someone/.wine/drive_c/windows/win.ini");
    unsetenv("WINEPREFIX");
    EXPECT_EQ(win_ini_path_from_environment(), "/home/someone/.wine/drive_c/windows/win.ini");

    setenv("HOME", home.c_str(), 1);
    if (saved_prefix != nullptr) {
        setenv("WINEPREFIX", saved.c_str(), 1);
    }
}

TEST(WinIniProfile, ReadsCutToTheBufferOrGivesTheDefault) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    write_file(path, "[windows]\r\ndevice = Office Laser,LASER,LPT1: \r\nempty=\r\n");
    win_ini_profile profile(path);
    struct row {
        const char* section;
        const char* key;
        int size;
        const char* expected;
        int result;
    };
    const row rows[] = {
        {"Windows", "Device", 128, "Office Laser,LASER,LPT1:", 24},
        {"windows", "device", 7, "Office", 6},
        {"windows", "device", 1, "", 0},
        {"windows", "empty", 128, "", 0},
        {"windows", "missing", 128, "?", 1},
        {"missing", "device", 128, "?", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " size " + std::to_string(r.size));
        char buffer[128];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(profile.get_profile_string(r.section, r.key, "?", buffer, r.size), r.result);
        EXPECT_STREQ(buffer, r.expected);
    }

    win_ini_profile absent(folder.path() + "/absent.ini");
    char buffer[8];
    EXPECT_EQ(absent.get_profile_string("windows", "device", "?", buffer, 8), 1);
    EXPECT_STREQ(buffer, "?");
}

TEST(WinIniProfile, WritesAtomicallyAndLeavesNoTemporaryFile) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    const std::string before = "; keep me\r\n[P]\r\norientation=2\r\n\r\n[other]\r\nx=1";
    write_file(path, before);
    chmod(path.c_str(), 0640);
    win_ini_profile profile(path);

    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_EQ(read_file(path), "; keep me\r\n[P]\r\norientation=1\r\n\r\n[other]\r\nx=1");
    EXPECT_NE(profile.write_profile_string("other", "y", "2"), 0);
    EXPECT_NE(profile.write_profile_string("new", "z", "3"), 0);
    EXPECT_EQ(
        read_file(path),
        "; keep me\r\n[P]\r\norientation=1\r\n\r\n[other]\r\nx=1\r\ny=2\r\n\r\n[new]\r\nz=3\r\n");
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(WinIniProfile, CreatesAMissingFileButNotItsFolder) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    win_ini_profile profile(path);
    EXPECT_NE(profile.write_profile_string("Office Laser,LPT1", "orientation", "1"), 0);
    EXPECT_EQ(read_file(path), "[Office Laser,LPT1]\r\norientation=1\r\n");

    win_ini_profile in_missing_folder(folder.path() + "/windows/win.ini");
    EXPECT_EQ(in_missing_folder.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
}

TEST(WinIniProfile, FailsWithoutChangingAReadOnlyFileOrFolder) {
    const std::string before = "[p]\norientation=2\n";
    struct row {
        const char* name;
        mode_t file_mode;
        mode_t folder_mode;
    };
    const row rows[] = {
        {"read-only file", 0444, 0755},
        {"read-only folder", 0644, 0555},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        write_file(path, before);
        chmod(path.c_str(), r.file_mode);
        chmod(folder.path().c_str(), r.folder_mode);
        win_ini_profile profile(path);
        EXPECT_EQ(profile.write_profile_string("p", "orientation", "1"), 0);
        chmod(folder.path().c_str(), 0755);
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// Writes under a file size limit below the new file's size, which makes the
// write fail the way a full disk does, and exits with 0 if the write said so.
[[noreturn]] void write_with_little_room(const std::string& path) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    win_ini_profile profile(path);
    std::_Exit(profile.write_profile_string("p", "orientation", "1") == 0 ? 0 : 1);
}

TEST(WinIniProfileDeathTest, FailsWithoutChangingTheFileWhenTheDiskIsFull) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    const std::string before = "[p]\norientation=2\n" + std::string(200, ';') + "\n";
    write_file(path, before);
    EXPECT_EXIT(write_with_little_room(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
}

// tanager's pass on a real WIN.INI, the message box answered by script.
struct host_file_run {
    temporary_folder folder;
    std::string path = folder.path() + "/win.ini";
    win_ini_profile profile{path};
    call_record record;
    model_windows windows{record};
    platform services{profile, windows};

    int run(int answer) {
        windows.answers = {answer};
        char program[] = "tanager";
        char* argv[] = {program, nullptr};
        char* envp[] = {nullptr};
        return tanager_main(services, 1, argv, envp);
    }
};

const std::string crlf_win_ini =
    "; WIN.INI of a test machine\r\n"
    "[windows]\r\n"
    "load=\r\n"
    "Device=Office Laser,LASER,LPT1:\r\n"
    "\r\n"
    "[Office Laser,LPT1]\r\n"
    "paper=9\r\n"
    "orientation = 2\r\n"
    "copies=1\r\n"
    "\r\n"
    "[devices]\r\n"
    "Office Laser=LASER,LPT1:\r\n";

std::string with_lf(std::string text) {
    std::string result;
    for (const char c : text) {
        if (c != '\r') {
            result += c;
        }
    }
    return result;
}

std::string portrait(std::string text) {
    return text.replace(text.find("orientation = 2"), 15, "orientation = 1");
}

TEST(TanagerOnWinIni, ChangesOnlyTheOrientationValueOnYes) {
    struct row {
        const char* name;
        std::string before;
        int answer;
        std::string after;
    };
    const row rows[] = {
        {"CR LF, Yes", crlf_win_ini, IDYES, portrait(crlf_win_ini)},
        {"LF, Yes", with_lf(crlf_win_ini), IDYES, portrait(with_lf(crlf_win_ini))},
        {"CR LF, No", crlf_win_ini, IDNO, crlf_win_ini},
        {"LF, no box shown", with_lf(crlf_win_ini), 0, with_lf(crlf_win_ini)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        host_file_run run;
        write_file(run.path, r.before);
        EXPECT_EQ(run.run(r.answer), 0);
        EXPECT_EQ(read_file(run.path), r.after);
        EXPECT_EQ(folder_listing(run.folder.path()), "win.ini ");
    }
}

TEST(TanagerOnWinIni, WritesNothingWhenThereIsNoWinIni) {
    host_file_run run;
    EXPECT_EQ(run.run(IDOK), 0);
    EXPECT_EQ(read_file(run.path), std::nullopt);
    EXPECT_THAT(run.record.lines().back(),
                ::testing::HasSubstr("\"Can't determine paper orientation of default printer.\""));
}

TEST(TanagerOnWinIniDeathTest, AbortsAndKeepsTheFileWhenTheWriteFails) {
    host_file_run run;
    write_file(run.path, crlf_win_ini);
    chmod(run.path.c_str(), 0444);
    EXPECT_EXIT(
        {
            run.record.echo_to_standard_error = true;
            run.run(IDYES);
        },
        ::testing::ExitedWithCode(3),
        ::testing::HasSubstr(R"(MessageBox(1, "Program Aborted", "tanager_tests", 0x1010))"));
    EXPECT_EQ(read_file(run.path), crlf_win_ini);
    EXPECT_EQ(folder_listing(run.folder.path()), "win.ini ");
}

}  // namespace
}  // namespace tanager
