// The host profile on real files, alone and under tanager's pass with
// scripted message boxes.

#include "host/win_ini_profile.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <vector>

#include "model/call_record.h"
#include "model/model_windows.h"
#include "odd_files.h"
#include "run_time.h"
#include "tanager_main.h"
#include "temporary_folder.h"
#include "user_registry_file.h"

namespace tanager {
namespace {

using testing::folder_listing;
using testing::make_odd_file;
using testing::odd_file;
using testing::read_file;
using testing::temporary_folder;
using testing::write_file;

// The environment belongs to the whole test process, so both variables are saved before the first
// setenv and put back at the end; tests that run later would otherwise see the made-up paths.
TEST(WinIniProfile, TakesItsPathFromTheWinePrefix) {
    const char* saved_prefix = std::getenv("WINEPREFIX");
    // The value is copied into a string because the pointer from getenv may no longer hold it once
    // setenv has run.
    const std::string saved = saved_prefix != nullptr ? saved_prefix : "";
    const char* saved_home = std::getenv("HOME");
    const std::string home = saved_home != nullptr ? saved_home : "";

    setenv("WINEPREFIX", "/srv/prefix", 1);
    EXPECT_EQ(win_ini_path_from_environment(), "/srv/prefix/drive_c/windows/win.ini");
    EXPECT_EQ(user_registry_path_from_environment(), "/srv/prefix/user.reg");
    // An empty WINEPREFIX has to count like a missing one: both checks below expect the .wine
    // folder under HOME, not a path that starts at /drive_c.
    setenv("WINEPREFIX", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(win_ini_path_from_environment(), "/home/someone/.wine/drive_c/windows/win.ini");
    unsetenv("WINEPREFIX");
    EXPECT_EQ(win_ini_path_from_environment(), "/home/someone/.wine/drive_c/windows/win.ini");

    setenv("HOME", home.c_str(), 1);
    // WINEPREFIX was unset a few lines above, so it needs to be set again only if it was there at
    // the start.
    if (saved_prefix != nullptr) {
        setenv("WINEPREFIX", saved.c_str(), 1);
    }
}

// The size given counts the closing NUL, and the result does not. With size 7 the value is cut to
// the 6 characters of "Office", with size 1 only the NUL fits and the result is 0. The whole
// device line is 24 characters, because the blanks after "device" and after "LPT1:" are dropped.
// An empty entry is an entry and gives "", while a missing key or section gives the default "?"
// with length 1. Names match without regard to case.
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
        // Filling the buffer with 'x' makes a missing NUL visible: the comparison below would run
        // on into the filler instead of meeting a zero that happened to be there.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(profile.get_profile_string(r.section, r.key, "?", buffer, r.size), r.result);
        EXPECT_STREQ(buffer, r.expected);
    }

    win_ini_profile absent(folder.path() + "/absent.ini");
    char buffer[8];
    EXPECT_EQ(absent.get_profile_string("windows", "device", "?", buffer, 8), 1);
    EXPECT_STREQ(buffer, "?");
}

struct child_result {
    // False until the child is seen to end well, so a result handed back early, as when no pipe
    // can be made, fails the check of `ended` in the calling test.
    bool ended = false;  // by itself, with status 0, within the time given
    std::string answer;
    std::string standard_error;
};

// Runs `work` in a child process and hands back its answer and what it wrote
// on standard error, so that a step that would wait for ever or end the
// process fails the test instead of stopping it. The child gets ten seconds.
template <typename Work>
child_result in_child(Work work) {
    // The child's standard error goes to a folder of its own, so it does not turn up in the
    // listing of the folder under test.
    temporary_folder scratch;
    const std::string error_path = scratch.path() + "/stderr";
    int answer_pipe[2];
    if (pipe(answer_pipe) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(answer_pipe[0]);
        const int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // From here on everything the child writes to descriptor 2 lands in the file, which the
        // parent reads once the child is gone.
        dup2(error, STDERR_FILENO);
        const std::string answer = work();
        const bool sent = write(answer_pipe[1], answer.data(), answer.size()) ==
                          static_cast<ssize_t>(answer.size());
        // _Exit runs no destructors and no exit handlers. The child holds copies of the parent's
        // objects, `scratch` and the caller's folder among them, and their cleanup must happen in
        // the parent alone.
        std::_Exit(sent ? 0 : 1);
    }
    // The parent has to give up its own copy of the writing end, or read would never report the
    // end of the data after the child has gone.
    close(answer_pipe[1]);
    child_result result;
    bool timed_out = false;
    for (;;) {
        pollfd waiting{answer_pipe[0], POLLIN, 0};
        // poll gives 0 only when the time is up. The ten seconds start again with each piece that
        // arrives; a child that hangs before it answers is killed after the first ten.
        if (poll(&waiting, 1, 10'000) == 0) {
            timed_out = true;
            kill(child, SIGKILL);
            break;
        }
        char piece[256];
        const ssize_t count = read(answer_pipe[0], piece, sizeof piece);
        // Zero means that the child has closed its end, normally by exiting, and a negative count
        // is an error; either way there is nothing more to collect.
        if (count <= 0) {
            break;
        }
        result.answer.append(piece, static_cast<std::size_t>(count));
    }
    close(answer_pipe[0]);
    int status = 0;
    // Waiting also after a kill reaps the child, and it makes sure that the error file is complete
    // before it is read.
    waitpid(child, &status, 0);
    result.ended = !timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.standard_error = read_file(error_path).value_or("");
    return result;
}

// Gives the value, or "?" where the profile falls back to the default, so a test cannot tell a
// missing entry from an unreadable file by this alone. Values are cut to 127 characters by the
// buffer.
std::string read_value(win_ini_profile& profile, const char* section, const char* key) {
    char buffer[128];
    profile.get_profile_string(section, key, "?", buffer, sizeof buffer);
    return buffer;
}

// A file of `size` bytes that begins with `text`, the rest a hole of zeros.
void write_sized_file(const std::string& path, const std::string& text, std::size_t size) {
    write_file(path, text);
    // Growing a file with truncate adds zeros without storing them, so 64 MiB cost next to no disk
    // space. A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
}

// For each kind the read must give the default and the write must return 0, both without a word on
// standard error. They run in child processes because opening a FIFO can wait for ever and a link
// to an endless device never reaches its end. Afterwards the same inode must stand at the path
// with nothing beside it, which shows that the write neither replaced the odd file nor left a
// temporary.
TEST(WinIniProfile, TakesWhatIsNotARegularFileAsAFileThatCannotBeRead) {
    const odd_file kinds[] = {odd_file::fifo,          odd_file::folder,        odd_file::socket,
                              odd_file::endless_zeros, odd_file::endless_noise, odd_file::link_loop,
                              odd_file::dangling_link};
    for (const odd_file kind : kinds) {
        SCOPED_TRACE(name_of(kind));
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        ASSERT_TRUE(make_odd_file(path, kind));
        struct stat before {};
        // lstat looks at the link itself; stat would follow it and fail on the link loop and the
        // dangling link.
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        win_ini_profile profile(path);
        const child_result read = in_child([&] { return read_value(profile, "p", "orientation"); });
        EXPECT_TRUE(read.ended);
        EXPECT_EQ(read.answer, "?");
        const child_result written = in_child(
            [&] { return std::to_string(profile.write_profile_string("p", "orientation", "1")); });
        EXPECT_TRUE(written.ended);
        EXPECT_EQ(written.answer, "0");
        EXPECT_EQ(read.standard_error + written.standard_error, "");
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// The limit is inclusive: 67,108,864 bytes are read and written, one byte more is refused. All
// three calls go to one object in one child, since only then can the test tell that the message
// comes once and not once per call. The expected answer joins both reads and the write's result,
// as in "2 2 1" or "? ? 0".
TEST(WinIniProfile, ReadsAFileOfUpTo64MiBAndNamesALargerOneOnce) {
    ASSERT_EQ(largest_profile_file, 64u << 20);
    const std::string text = "[p]\norientation=2\n";
    struct row {
        std::size_t size;
        const char* reads;
        const char* written;
        bool named;
    };
    const row rows[] = {
        {largest_profile_file, "2 2", "1", false},
        {largest_profile_file + 1, "? ?", "0", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.size);
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        write_sized_file(path, text, r.size);
        win_ini_profile profile(path);
        const child_result result = in_child([&] {
            const std::string first = read_value(profile, "p", "orientation");
            // The other spelling of section and key must find the same entry, and for the large
            // file this second read must not repeat the message.
            const std::string second = read_value(profile, "P", "Orientation");
            return first + " " + second + " " +
                   std::to_string(profile.write_profile_string("p", "orientation", "1"));
        });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.answer, std::string(r.reads) + " " + r.written);
        EXPECT_EQ(result.standard_error, r.named ? "tanager: the file \"" + path +
                                                       "\" is larger than 64 MiB and is not read\n"
                                                 : "");
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        // The size stays the same in both rows: the refused file is untouched, and in the written
        // one "orientation=1" is exactly as long as "orientation=2".
        EXPECT_EQ(static_cast<std::size_t>(status.st_size), r.size);
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// Whatever stands at the registry's path makes it the prefix's registry: one
// that cannot be read gives the default, as a registry without the value
// does, and never the device line of win.ini, which the platform ignores
// once the prefix has a registry.
TEST(WinIniProfile, TakesTheWindowsSectionFromTheRegistryWhenThePrefixHasOne) {
    temporary_folder folder;
    const std::string win_ini = folder.path() + "/win.ini";
    const std::string registry = folder.path() + "/user.reg";
    const std::string before = "[windows]\r\ndevice=From WinIni,DRV,LPT1:\r\n";
    write_file(win_ini, before);
    // The object is shared by the rows, but each read works on the copy that fork gives the child,
    // so nothing it may remember from one row reaches the next.
    win_ini_profile profile(win_ini, registry);
    const std::string device = testing::user_registry_text({{"Device", "Reg,winspool,LPT2:"}});
    struct row {
        const char* name;
        std::optional<std::string> registry_text;  // nothing: no user.reg, or `odd` if set
        std::optional<odd_file> odd;
        std::size_t size;  // 0: the text's own
        const char* value;
    };
    const row rows[] = {
        {"no registry: win.ini", std::nullopt, std::nullopt, 0, "From WinIni,DRV,LPT1:"},
        {"registry value", device, std::nullopt, 0, "Reg,winspool,LPT2:"},
        {"registry without the value", testing::user_registry_text({}), std::nullopt, 0, "?"},
        {"registry that is no registry file", "garbage\n[x]\n", std::nullopt, 0, "?"},
        {"registry of 64 MiB", device, std::nullopt, largest_profile_file, "Reg,winspool,LPT2:"},
        {"registry larger than 64 MiB", device, std::nullopt, largest_profile_file + 1, "?"},
        {"folder", std::nullopt, odd_file::folder, 0, "?"},
        {"FIFO", std::nullopt, odd_file::fifo, 0, "?"},
        {"socket", std::nullopt, odd_file::socket, 0, "?"},
        {"link to /dev/zero", std::nullopt, odd_file::endless_zeros, 0, "?"},
        {"link to /dev/urandom", std::nullopt, odd_file::endless_noise, 0, "?"},
        {"link loop", std::nullopt, odd_file::link_loop, 0, "?"},
        {"dangling link", std::nullopt, odd_file::dangling_link, 0, "?"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The last row may have left a folder, a socket or a link. remove_all takes away any of
        // these, and of a link only the link, not what it points to.
        std::filesystem::remove_all(registry);
        if (r.registry_text) {
            write_file(registry, *r.registry_text);
            // A size other than 0 pads the text with zeros up to that size, so the row of 64 MiB
            // also shows that the padding does not hide the value.
            if (r.size != 0) {
                write_sized_file(registry, *r.registry_text, r.size);
            }
        }
        if (r.odd) {
            ASSERT_TRUE(make_odd_file(registry, *r.odd));
        }
        const child_result result =
            in_child([&] { return read_value(profile, "windows", "device"); });
        EXPECT_TRUE(result.ended);
        EXPECT_EQ(result.answer, r.value);
    }
    // The registry is Wine's to write: the section cannot be written from
    // here, and win.ini stays as it was.
    EXPECT_EQ(profile.write_profile_string("windows", "device", "x"), 0);
    EXPECT_EQ(read_file(win_ini), before);
    // The refusal is for the section that the registry has taken over; a section of another name
    // can still be written.
    EXPECT_NE(profile.write_profile_string("Reg,LPT2", "orientation", "1"), 0);
}

// Three writes build on each other in one file, and each expected text is the full content, so any
// byte changed elsewhere shows up.
TEST(WinIniProfile, WritesAtomicallyAndLeavesNoTemporaryFile) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    const std::string before = "; keep me\r\n[P]\r\norientation=2\r\n\r\n[other]\r\nx=1";
    write_file(path, before);
    chmod(path.c_str(), 0640);
    win_ini_profile profile(path);

    // The section is found as "p" although the file spells it "[P]", and the file's spelling,
    // comment and empty lines stay as they are.
    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_EQ(read_file(path), "; keep me\r\n[P]\r\norientation=1\r\n\r\n[other]\r\nx=1");
    // The last line, "x=1", has no line end. The writer has to add one before the new entry, or
    // the two would run together as "x=1y=2".
    EXPECT_NE(profile.write_profile_string("other", "y", "2"), 0);
    // A new section goes to the end of the file with an empty line before it, and with the CR LF
    // that the rest of the file uses.
    EXPECT_NE(profile.write_profile_string("new", "z", "3"), 0);
    EXPECT_EQ(
        read_file(path),
        "; keep me\r\n[P]\r\norientation=1\r\n\r\n[other]\r\nx=1\r\ny=2\r\n\r\n[new]\r\nz=3\r\n");
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask leaves out the file type bits and keeps the permissions. They need checking because
    // the write puts a new file at the path, which would otherwise come with a mode of its own.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(WinIniProfile, CreatesAMissingFileButNotItsFolder) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    win_ini_profile profile(path);
    EXPECT_NE(profile.write_profile_string("Office Laser,LPT1", "orientation", "1"), 0);
    // In a file that did not exist there is nothing to set the section apart from, so no empty
    // line comes first; the line ends are CR LF.
    EXPECT_EQ(read_file(path), "[Office Laser,LPT1]\r\norientation=1\r\n");

    // The folder "windows" does not exist. The write must report 0, and the listing below shows
    // that the folder was not made on the way.
    win_ini_profile in_missing_folder(folder.path() + "/windows/win.ini");
    EXPECT_EQ(in_missing_folder.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
}

// The two rows fail for different reasons. Replacing a file by rename needs permission on the
// folder only, so the first row shows that the file's own read-only mode is respected too. In the
// second the file could be written, but no new name can be made in the folder.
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
        // Write permission comes back before the folder is done with, since files in a folder
        // without it cannot be removed.
        chmod(folder.path().c_str(), 0755);
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// Writes under a file size limit below the new file's size, which must make
// the write fail the way a full disk does (rather than SIGXFSZ ending the
// process), and exits with 0 if the write said so.
[[noreturn]] void write_with_little_room(const std::string& path) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    win_ini_profile profile(path);
    // The sense is turned round: a write that reports failure with 0 gives exit status 0, which is
    // what the death test waits for.
    std::_Exit(profile.write_profile_string("p", "orientation", "1") == 0 ? 0 : 1);
}

TEST(WinIniProfileDeathTest, FailsWithoutChangingTheFileWhenTheDiskIsFull) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    // The text is 18 bytes of entries plus 200 semicolons and a line end, 219 in all. A new file
    // of that size cannot be written under the limit of 100 bytes.
    const std::string before = "[p]\norientation=2\n" + std::string(200, ';') + "\n";
    write_file(path, before);
    // EXPECT_EXIT runs the call in a child, so the limit does not touch the test process, yet both
    // work on the same file on disk. A child ended by SIGXFSZ would not count as an exit with 0.
    EXPECT_EXIT(write_with_little_room(path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(path), before);
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
}

// tanager's pass on a real WIN.INI, the message box answered by script.
struct host_file_run {
    // Members are made in the order they are declared, and that order matters: `path` needs
    // `folder`, `profile` needs `path`, `windows` writes to `record`, and `services` ties
    // `profile` and `windows` together.
    temporary_folder folder;
    std::string path = folder.path() + "/win.ini";
    win_ini_profile profile{path};
    call_record record;
    model_windows windows{record};
    platform services{profile, windows};

    // Plays one pass of the program with `answer` as the button chosen in its message box, and
    // returns the exit status. The arguments are only the program's name, and the environment is
    // empty.
    int run(int answer) {
        windows.answers = {answer};
        char program[] = "tanager";
        char* argv[] = {program, nullptr};
        char* envp[] = {nullptr};
        return tanager_main(services, 1, argv, envp);
    }
};

// The section "[Office Laser,LPT1]" is named after the printer and port of the Device line,
// without the driver and the colon. The blanks in "orientation = 2" are there on purpose: a write
// has to change the digit and keep them.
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

// Drops the CR characters, which turns each CR LF into LF, so both kinds of line end are tested
// with the same text.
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
    // "orientation = 2" has 15 characters and holds no line end, so this works on the CR LF and
    // the LF text alike. The text must contain it: replace throws out_of_range when find has found
    // nothing.
    return text.replace(text.find("orientation = 2"), 15, "orientation = 1");
}

// Each row has a folder and a pass of its own. With Yes the only difference is the digit of the
// orientation; with No, or with 0 for a box that could not be shown, the file stays byte for byte
// as it was. The exit status is 0 in all four rows.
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

// Without the file there is no default printer to look up. The pass must end with the box that
// says so as its last recorded call, and still return 0; nullopt shows that no empty file was
// made.
TEST(TanagerOnWinIni, WritesNothingWhenThereIsNoWinIni) {
    host_file_run run;
    EXPECT_EQ(run.run(IDOK), 0);
    EXPECT_EQ(read_file(run.path), std::nullopt);
    EXPECT_THAT(run.record.lines().back(),
                ::testing::HasSubstr("\"Can't determine paper orientation of default printer.\""));
}

// The file can be read but not written, so the pass gets as far as Yes and then fails. It must
// show the "Program Aborted" box with the stop icon, system-modal, and exit with status 3. That
// happens in the death test's child, whose record the test cannot read; the calls are therefore
// echoed to standard error, where the matcher looks.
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

namespace tanager {
namespace {

using testing::folder_listing;
using testing::read_file;
using testing::temporary_folder;
using testing::write_file;

TEST(TanagerOnWinIniDeathTest, AbortsUnderAFileSizeLimit) {
    host_file_run run;
    // The added 302 bytes alone are more than the 200 allowed below, so the new text cannot be
    // written whatever the length of the rest. The limit is set inside the death test's statement
    // and so ends with its child.
    const std::string before = crlf_win_ini + std::string(300, ';') + "\r\n";
    write_file(run.path, before);
    EXPECT_EXIT(
        {
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 200;
            setrlimit(RLIMIT_FSIZE, &limit);
            run.record.echo_to_standard_error = true;
            run.run(IDYES);
        },
        ::testing::ExitedWithCode(3), ::testing::HasSubstr("\"Program Aborted\""));
    EXPECT_EQ(read_file(run.path), before);
    EXPECT_EQ(folder_listing(run.folder.path()), "win.ini ");
}

// A write that the test kills at one of the moments around its exchange of
// names, as a kill or a power cut would end it.
enum class kill_point {
    before_the_exchange,          // its new file is written and named for the exchange
    after_the_exchange,           // the file it read is parked under the new file's name
    after_another_rename_and_it,  // and that is a file another program renamed over
};

class killed_at : public win_ini_profile {
public:
    killed_at(std::string file_path, kill_point point)
        : win_ini_profile(file_path), file(std::move(file_path)), where(point) {}

protected:
    void before_replacing() override {
        if (where == kill_point::before_the_exchange) {
            std::raise(SIGKILL);
        }
    }
    int rename_file(const char* from, const char* to, unsigned flags) override {
        if (where == kill_point::after_another_rename_and_it) {
            write_file(file + ".other", "[other]\nx=1\n");
            rename((file + ".other").c_str(), file.c_str());
        }
        const int result = win_ini_profile::rename_file(from, to, flags);
        std::raise(SIGKILL);
        return result;
    }

private:
    std::string file;
    kill_point where;
};

// What a killed write left is removed by the next one only where it is the
// killed write's own new file; a file that stood at the path, parked by the
// exchange, may be another program's only copy, and stays and is named.
TEST(WinIniProfile, ALaterWriteRemovesOnlyTheNewFileThatAKilledWriteLeft) {
    struct row {
        const char* name;
        kill_point point;
        const char* at_path;  // after the kill
        const char* parked;   // the parked file's text, or null when none is left
    };
    const row rows[] = {
        {"killed before the exchange", kill_point::before_the_exchange, "[p]\norientation=2\n",
         nullptr},
        {"killed after the exchange", kill_point::after_the_exchange, "[p]\norientation=1\n",
         "[p]\norientation=2\n"},
        {"killed after another program's rename and the exchange",
         kill_point::after_another_rename_and_it, "[p]\norientation=1\n", "[other]\nx=1\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        write_file(path, "[p]\norientation=2\n");
        // Look-alikes of other programs.
        write_file(folder.path() + "/.win.ini.other", "someone else's");
        write_file(folder.path() + "/.win.ini.tanager-notmine", "not of the temporary form");
        const pid_t child = fork();
        if (child == 0) {
            killed_at profile(path, r.point);
            (void)profile.write_profile_string("p", "orientation", "1");
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(read_file(path), r.at_path);
        // And what a write killed while it wrote its new file leaves.
        write_file(folder.path() + "/.win.ini.tanager-abc123", "half a new fi");
        // Beside them, the killed write's file under its exchange name.
        std::string killed_name;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string entry_name = entry.path().filename().string();
            if (std::regex_match(entry_name,
                                 std::regex("\\.win\\.ini\\.tanager-[A-Za-z0-9]{6}\\.[0-9]+"))) {
                EXPECT_EQ(killed_name, "");
                killed_name = entry_name;
            }
        }
        EXPECT_NE(killed_name, "");
        const auto listing = [&](std::vector<std::string> names) {
            std::sort(names.begin(), names.end());
            std::string joined;
            for (const std::string& entry_name : names) {
                joined += entry_name + " ";
            }
            return joined;
        };
        EXPECT_EQ(folder_listing(folder.path()),
                  listing({".win.ini.other", ".win.ini.tanager-notmine", ".win.ini.tanager-abc123",
                           killed_name, "win.ini"}));

        win_ini_profile profile(path);
        const child_result later = in_child(
            [&] { return std::to_string(profile.write_profile_string("p", "orientation", "3")); });
        EXPECT_TRUE(later.ended);
        EXPECT_EQ(later.answer, "1");
        EXPECT_EQ(read_file(path), "[p]\norientation=3\n");
        if (r.parked != nullptr) {
            EXPECT_EQ(read_file(folder.path() + "/" + killed_name), r.parked);
            EXPECT_EQ(
                folder_listing(folder.path()),
                listing({".win.ini.other", ".win.ini.tanager-notmine", killed_name, "win.ini"}));
            EXPECT_EQ(later.standard_error, "tanager: \"" + folder.path() + "/" + killed_name +
                                                "\" holds a file that stood at \"" + path +
                                                "\" when a write was cut short; it is kept\n");
        } else {
            EXPECT_EQ(folder_listing(folder.path()),
                      ".win.ini.other .win.ini.tanager-notmine win.ini ");
            EXPECT_EQ(later.standard_error, "");
        }
    }
}

// A write puts a new file at the path, which would belong to the writing user. The test gives the
// file to ids other than root's and expects the replacement to carry them too.
TEST(WinIniProfile, KeepsTheOwnerGroupAndModeOfTheFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another user needs root";
    }
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    write_file(path, "[p]\norientation=2\n");
    ASSERT_EQ(chown(path.c_str(), 4321, 8765), 0);
    // The mode is set after the owner because chown may clear the set-group-ID bit, the 2 in
    // 02664.
    ASSERT_EQ(chmod(path.c_str(), 02664), 0);
    win_ini_profile profile(path);
    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_EQ(read_file(path), "[p]\norientation=1\n");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 8765u);
    EXPECT_EQ(status.st_mode & 07777, 02664u);
}

// Writing through a link has to change the file it leads to: replacing the name win.ini itself
// would turn the link into a regular file and leave real.ini with the old text. A link that leads
// nowhere is refused, although a plain missing file is created.
TEST(WinIniProfile, WritesThroughASymbolicLinkButNotADanglingOne) {
    temporary_folder folder;
    mkdir((folder.path() + "/elsewhere").c_str(), 0755);
    const std::string target = folder.path() + "/elsewhere/real.ini";
    const std::string link = folder.path() + "/win.ini";
    write_file(target, "[p]\norientation=2\n");
    // The link's target is relative, so it has to be resolved from the folder of the link and not
    // from the current one.
    ASSERT_EQ(symlink("elsewhere/real.ini", link.c_str()), 0);
    win_ini_profile profile(link);
    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    struct stat status {};
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(read_file(target), "[p]\norientation=1\n");
    // Nothing else is left in the target's folder either, where a temporary for real.ini might
    // have been.
    EXPECT_EQ(folder_listing(folder.path() + "/elsewhere"), "real.ini ");

    const std::string dangling = folder.path() + "/dangling.ini";
    ASSERT_EQ(symlink("missing/nowhere.ini", dangling.c_str()), 0);
    win_ini_profile nowhere(dangling);
    EXPECT_EQ(nowhere.write_profile_string("p", "orientation", "1"), 0);
    ASSERT_EQ(lstat(dangling.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(folder_listing(folder.path()), "dangling.ini elsewhere win.ini ");
}

// A profile whose pauses pass at once, on a clock of its own that stands
// still but for them, and which can stand for a file system that grants no
// leases.
class on_own_clock : public win_ini_profile {
public:
    explicit on_own_clock(std::string file_path, bool with_leases = true)
        : win_ini_profile(file_path), file(std::move(file_path)), leases(with_leases) {}
    std::vector<std::chrono::milliseconds> pauses;

    // Sets the clock to the file's change time, as if it had just changed.
    void set_clock_to_the_change() {
        struct stat status {};
        stat(file.c_str(), &status);
        start = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(status.st_ctim.tv_sec) +
                std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
        ahead = std::chrono::milliseconds(0);
    }

protected:
    void pause(std::chrono::milliseconds duration) override {
        pauses.push_back(duration);
        ahead += duration;
        after_pause();
    }
    virtual void after_pause() {}
    std::chrono::system_clock::time_point now() override { return start + ahead; }
    int lease(int descriptor, int command, int type) override {
        if (!leases && command == F_SETLEASE && type == F_RDLCK) {
            errno = EINVAL;
            return -1;
        }
        return win_ini_profile::lease(descriptor, command, type);
    }

private:
    std::string file;
    bool leases;
    std::chrono::system_clock::time_point start = std::chrono::system_clock::now();
    std::chrono::milliseconds ahead{0};
};

// Another program changes the file between tanager's read and its rename,
// without taking the lock: in place where the file system grants no leases
// (with a lease the change would wait for the write), else by a rename.
class changed_under_the_write : public on_own_clock {
public:
    enum class change { in_place, renamed_over };
    changed_under_the_write(std::string file_path, int times, change how)
        : on_own_clock(file_path, how == change::renamed_over),
          file(std::move(file_path)),
          changes_left(times),
          kind(how) {}
    int changes = 0;

protected:
    void before_replacing() override {
        if (changes_left > 0) {
            --changes_left;
            ++changes;
            const std::string text =
                read_file(file).value_or("") + "[other " + std::to_string(changes) + "]\nx=1\n";
            if (kind == change::in_place) {
                write_file(file, text);
            } else {
                write_file(file + ".other", text);
                rename((file + ".other").c_str(), file.c_str());
            }
        }
    }

private:
    std::string file;
    int changes_left;
    change kind;
};

TEST(WinIniProfile, StartsAgainWhenTheFileChangesBeforeTheRename) {
    using change = changed_under_the_write::change;
    for (const change how : {change::in_place, change::renamed_over}) {
        SCOPED_TRACE(how == change::in_place ? "in place, no leases" : "renamed over");
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        write_file(path, "[p]\norientation=2\n");
        changed_under_the_write profile(path, 2, how);
        EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
        EXPECT_EQ(profile.changes, 2);
        EXPECT_EQ(read_file(path), "[p]\norientation=1\n[other 1]\nx=1\n[other 2]\nx=1\n");
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// A file that never stops changing is not overwritten; the write tries again
// after ever longer pauses, and gives up once they would pass its patience.
TEST(WinIniProfile, PacesItsAttemptsAndGivesUpOnAFileThatKeepsChanging) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    write_file(path, "[p]\norientation=2\n");
    changed_under_the_write restless(path, 1000, changed_under_the_write::change::renamed_over);
    EXPECT_EQ(restless.write_profile_string("p", "orientation", "3"), 0);
    EXPECT_THAT(read_file(path),
                ::testing::Optional(::testing::StartsWith("[p]\norientation=2\n")));
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");

    const std::vector<std::chrono::milliseconds>& pauses = restless.pauses;
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(restless.changes, static_cast<int>(pauses.size()) + 1);
    EXPECT_EQ(pauses.front(), win_ini_profile::first_pause);
    std::chrono::milliseconds waited{0};
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_EQ(pauses[i], std::min(pauses[i - 1] * 2, win_ini_profile::longest_pause));
        }
        waited += pauses[i];
    }
    EXPECT_LE(waited, win_ini_profile::write_patience);
    EXPECT_GT(waited + win_ini_profile::longest_pause, win_ini_profile::write_patience);
    EXPECT_LE(win_ini_profile::write_patience, std::chrono::seconds(5));
}

// Another writer, without the lock, at the moments of a write's exchange
// of names, or a file system that refuses the exchange.
class raced_exchange : public win_ini_profile {
public:
    enum class race {
        renamed_before_exchange,         // another file is renamed over just before the exchange
        renamed_before_exchanging_back,  // and a third one over the new file, before it goes back
        exchange_refused,                // the file system cannot exchange: the plain rename
        refused_and_renamed_before,      // and another file renamed over just before the rename
    };
    raced_exchange(std::string file_path, race kind)
        : win_ini_profile(file_path), file(std::move(file_path)), what(kind) {}

protected:
    // Stands between the write and the real rename. Flags other than 0 ask for the exchange, and 0
    // is the plain rename. Each case slips in its other writer just before the call is passed on,
    // which is the last moment at which the write could still have checked the file.
    int rename_file(const char* from, const char* to, unsigned flags) override {
        const bool refused =
            what == race::exchange_refused || what == race::refused_and_renamed_before;
        if (flags != 0 && refused) {
            // EINVAL is what renameat2 reports when the file system does not support a flag, so
            // the write should take it as a reason for the plain rename.
            errno = EINVAL;
            return -1;
        }
        // A refused exchange has returned already and is not counted. In the refused cases call 1
        // is therefore the plain rename, in the others the first exchange.
        ++calls;
        if (what == race::renamed_before_exchange && calls == 1) {
            rename_over("[other]\nx=1\n");
        }
        if (what == race::renamed_before_exchanging_back && calls == 1) {
            rename_over("[other]\nx=1\n");
        }
        // After call 1 the new file is at the path and "[other]" under the temporary name. Call 2
        // is to swap them back, but "[third]" takes the path just before it.
        if (what == race::renamed_before_exchanging_back && calls == 2) {
            rename_over("[third]\ny=2\n");
        }
        if (what == race::refused_and_renamed_before && calls == 1) {
            rename_over("[other]\nx=1\n");
        }
        return win_ini_profile::rename_file(from, to, flags);
    }

private:
    // Puts another file at the path, with an inode of its own, instead of changing the old one in
    // place. It does not go through rename_file, so `calls` is not affected.
    void rename_over(const std::string& text) {
        write_file(file + ".other", text);
        rename((file + ".other").c_str(), file.c_str());
    }

    std::string file;
    race what;
    int calls = 0;
};

// The write must succeed in each row; what differs is the text it ends up with. Where the other
// file is kept it has no section "[p]", so the section is added after an empty line: "[other]" and
// "x=1" followed by "[p]" and "orientation=1". The listing checks that neither a parked file nor a
// temporary is left.
TEST(WinIniProfile, KeepsTheFileOfAWriterWithoutTheLock) {
    using race = raced_exchange::race;
    struct row {
        const char* name;
        race kind;
        const char* after;
    };
    const row rows[] = {
        {"renamed just before the exchange", race::renamed_before_exchange,
         "[other]\nx=1\n\n[p]\norientation=1\n"},
        // The latest file stays, and the write starts again from it.
        {"the new file replaced before it goes back", race::renamed_before_exchanging_back,
         "[third]\ny=2\n\n[p]\norientation=1\n"},
        {"no exchange: the plain rename", race::exchange_refused, "[p]\norientation=1\n"},
        // Without the exchange, a rename between the last look and tanager's
        // own rename is lost: the moment that the exchange closes.
        {"no exchange, renamed just before the rename", race::refused_and_renamed_before,
         "[p]\norientation=1\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        write_file(path, "[p]\norientation=2\n");
        raced_exchange profile(path, r.kind);
        EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
        EXPECT_EQ(read_file(path), r.after);
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// A writer without the lock renames its file over the path just before the
// exchange, so the exchange parks that file under the write's temporary name;
// at that moment another tanager starts a write of its own.
class raced_exchange_and_second_write : public win_ini_profile {
public:
    explicit raced_exchange_and_second_write(std::string file_path)
        : win_ini_profile(file_path), file(std::move(file_path)) {}

    // Set during the first rename: true if the file that the exchange put at the path was locked
    // by then.
    bool new_file_was_locked = false;

protected:
    int rename_file(const char* from, const char* to, unsigned flags) override {
        // Only the first exchange is raced; the later calls, by which the write recovers, go
        // straight through.
        if (++calls != 1) {
            return win_ini_profile::rename_file(from, to, flags);
        }
        write_file(file + ".other", "[other]\nx=1\n");
        rename((file + ".other").c_str(), file.c_str());
        const int result = win_ini_profile::rename_file(from, to, flags);
        // The second write would wait for the file at the path; it runs only
        // when nothing holds that file.
        const int at_path = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // LOCK_NB makes flock fail at once instead of waiting, and EWOULDBLOCK tells a held lock
        // from other errors. If the lock is obtained here, the close below gives it up again
        // before the second write starts.
        new_file_was_locked = flock(at_path, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(at_path);
        if (!new_file_was_locked) {
            const pid_t child = fork();
            if (child == 0) {
                win_ini_profile second(file);
                std::_Exit(second.write_profile_string("q", "k", "v") != 0 ? 0 : 1);
            }
            // The child's status is not used: what the second write did is judged by the files
            // that the test reads afterwards.
            waitpid(child, nullptr, 0);
        }
        return result;
    }

private:
    std::string file;
    int calls = 0;
};

// The new file must be locked before the exchange makes it visible. Without that, a second write
// could start at once, take the parked "[other]" file for the leftover of a killed write and
// remove it, and the first write would have nothing to put back.
TEST(WinIniProfile, AnotherWriteDuringTheExchangeKeepsTheParkedFile) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    write_file(path, "[p]\norientation=2\n");
    raced_exchange_and_second_write profile(path);
    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_TRUE(profile.new_file_was_locked);
    EXPECT_EQ(read_file(path), "[other]\nx=1\n\n[p]\norientation=1\n");
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
}

// A temporary whose file another program holds locked is a write under way,
// not what an interrupted write left; once free it goes with the next write.
TEST(WinIniProfile, LeavesATemporaryThatIsInUse) {
    temporary_folder folder;
    const std::string path = folder.path() + "/win.ini";
    // The name has the form of a temporary, so the lock is the only thing that keeps the file from
    // being swept.
    const std::string in_use = folder.path() + "/.win.ini.tanager-abc123";
    write_file(path, "[p]\norientation=2\n");
    write_file(in_use, "a write under way");
    const int held = open(in_use.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    win_ini_profile profile(path);
    // The foreign temporary must not stop the write itself, which succeeds and leaves it alone.
    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_EQ(folder_listing(folder.path()), ".win.ini.tanager-abc123 win.ini ");
    // This is the only descriptor of that open file, so closing it drops the lock, and the next
    // write may remove the file.
    close(held);
    EXPECT_NE(profile.write_profile_string("p", "orientation", "3"), 0);
    EXPECT_EQ(read_file(path), "[p]\norientation=3\n");
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
}

// How the third program of the concurrency test writes.
enum class third_writer {
    locking,             // as tanager does, under the lock
    renaming_unlocked,   // a temporary file renamed over, after one more look, without the lock
    renaming_blindly,    // the same without the look
    rewriting_in_place,  // cut to nothing and written again section by section, as Wine does
};

const char* name_of(third_writer writer) {
    switch (writer) {
        case third_writer::locking:
            return "locking";
        case third_writer::renaming_unlocked:
            return "renaming without the lock";
        case third_writer::renaming_blindly:
            return "renaming without the lock or a look";
        case third_writer::rewriting_in_place:
            return "rewriting in place without the lock";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when an enumerator is added and not handled.
    return "?";
}

bool write_all_of(int descriptor, std::string_view text) {
    while (!text.empty()) {
        // write may take fewer bytes than offered, so the loop goes on with the rest. A result of
        // 0 counts as failure, since trying again could go on for ever.
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Rewrites the file in place without a lock, as Wine's profile functions
// do: opens it, reads it, cuts it to nothing and writes it again section by
// section, with `added` at its end; `halfway` runs when half of the sections
// are written.
template <typename Halfway>
bool rewrite_in_place(const std::string& path, const std::string& added, Halfway halfway) {
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    std::string text;
    char piece[64 * 1024];
    ssize_t count = 0;
    while ((count = read(descriptor, piece, sizeof piece)) > 0) {
        text.append(piece, static_cast<std::size_t>(count));
    }
    text += added;
    std::vector<std::string_view> sections;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find("\r\n[", begin + 1);
        end = end == std::string::npos ? text.size() : end + 2;
        sections.push_back(std::string_view(text).substr(begin, end - begin));
        begin = end;
    }
    bool written =
        count == 0 && ftruncate(descriptor, 0) == 0 && lseek(descriptor, 0, SEEK_SET) == 0;
    for (std::size_t i = 0; written && i < sections.size(); ++i) {
        if (i == sections.size() / 2) {
            halfway();
        }
        written = write_all_of(descriptor, sections[i]);
    }
    return close(descriptor) == 0 && written;
}

// Adds the section `section` at the end of the file without the lock.
bool write_without_lock(const std::string& path, const std::string& section, third_writer how) {
    const std::string added = "\r\n[" + section + "]\r\nk=v\r\n";
    if (how == third_writer::rewriting_in_place) {
        return rewrite_in_place(path, added, [] {});
    }
    const std::string temporary = path + ".other-" + std::to_string(getpid());
    for (int attempt = 0; attempt < 50; ++attempt) {
        struct stat read_status {};
        if (stat(path.c_str(), &read_status) != 0) {
            return false;
        }
        const std::string text = read_file(path).value_or("") + added;
        const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written =
            descriptor >= 0 && write_all_of(descriptor, text) && fsync(descriptor) == 0;
        if (descriptor < 0 || close(descriptor) != 0 || !written) {
            return false;
        }
        struct stat now {};
        const auto same_time = [](const timespec& left, const timespec& right) {
            return left.tv_sec == right.tv_sec && left.tv_nsec == right.tv_nsec;
        };
        if (how == third_writer::renaming_blindly ||
            (stat(path.c_str(), &now) == 0 && now.st_ino == read_status.st_ino &&
             now.st_size == read_status.st_size && same_time(now.st_mtim, read_status.st_mtim) &&
             same_time(now.st_ctim, read_status.st_ctim))) {
            return rename(temporary.c_str(), path.c_str()) == 0;
        }
    }
    unlink(temporary.c_str());
    return false;
}

// A WIN.INI of about 100 KB: the printer's sections and many others.
std::string large_win_ini() {
    std::string text = crlf_win_ini;
    for (int section = 0; section < 1000; ++section) {
        // With a three-digit number each section takes 2 + 12 + 2 + 80 + 4 = 100 bytes, so a
        // thousand of them make about 100 KB. The size stretches reading and writing, which gives
        // the writers more chance to overlap.
        text +=
            "\r\n[filler " + std::to_string(section) + "]\r\n" + std::string(80, 'x') + "=1\r\n";
    }
    return text;
}

// tanager's pass on `profile`, its question answered Yes: its exit status,
// and whether it said that it could not determine the orientation.
struct tanager_run {
    int status = 0;
    bool said_undetermined = false;
};

tanager_run run_tanager_answering_yes(profile_services& profile) {
    call_record record;
    model_windows windows{record};
    windows.answers = {IDYES};
    platform services{profile, windows};
    char program[] = "tanager";
    char* argv[] = {program, nullptr};
    char* envp[] = {nullptr};
    tanager_run run;
    run.status = tanager_main(services, 1, argv, envp);
    run.said_undetermined = std::any_of(
        record.lines().begin(), record.lines().end(),
        [](const std::string& line) { return line.find("Can't determine") != std::string::npos; });
    return run;
}

// Whether the file system of `folder` grants read leases.
bool grants_leases(const std::string& folder) {
    const std::string probe = folder + "/lease-probe";
    write_file(probe, "");
    const int descriptor = open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    const bool granted = descriptor >= 0 && fcntl(descriptor, F_SETLEASE, F_RDLCK) == 0;
    if (descriptor >= 0) {
        close(descriptor);
    }
    unlink(probe.c_str());
    return granted;
}

// Two tanagers answering Yes and another program adding a section of its
// own, all started at once on the same WIN.INI of about 100 KB, round after
// round. tanager never loses the other program's change, nor any other part
// of the file, whether or not that program takes the lock: a writer that
// renames without the lock cannot lose its file to tanager's, and one that
// rewrites in place cannot interleave with tanager where the file system
// grants leases. A writer that takes the lock, or rewrites in place where
// leases are granted, keeps tanager's change too; one that renames without
// the lock can replace tanager's file with one made from the text before it.
// The losses seen are counted and printed.
TEST(TanagerOnWinIni, ConcurrentWritersLoseNoChange) {
    // TANAGER_CONCURRENT_ROUNDS asks for more rounds, for measuring.
    const char* asked_rounds = std::getenv("TANAGER_CONCURRENT_ROUNDS");
    const int rounds = std::max(100, asked_rounds != nullptr ? std::atoi(asked_rounds) : 0);
    constexpr int undetermined_status = 20;
    const std::string original = large_win_ini();
    const third_writer writers[] = {third_writer::locking, third_writer::renaming_unlocked,
                                    third_writer::renaming_blindly,
                                    third_writer::rewriting_in_place};
    for (const third_writer writer : writers) {
        SCOPED_TRACE(name_of(writer));
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        // Where the file system cannot exchange two names, tanager looks once
        // more and renames, and a writer without the lock can lose its file.
        write_file(path, "");
        write_file(path + ".probe", "");
        const bool exchanges = renameat2(AT_FDCWD, (path + ".probe").c_str(), AT_FDCWD,
                                         path.c_str(), RENAME_EXCHANGE) == 0;
        unlink((path + ".probe").c_str());
        if (!exchanges && writer != third_writer::locking) {
            std::printf("[ skipped  ] third writer %s: %s cannot exchange two names\n",
                        name_of(writer), folder.path().c_str());
            continue;
        }
        // With leases, tanager neither reads nor writes from a rewrite in
        // place that is under way.
        const bool leases = grants_leases(folder.path());
        int lost_orientations = 0;
        int lost_sections = 0;
        int damaged_files = 0;
        int partly_written_reads = 0;
        for (int round = 0; round < rounds; ++round) {
            write_file(path, original);
            int start[2];
            ASSERT_EQ(pipe(start), 0);
            pid_t children[3];
            for (int which = 0; which < 3; ++which) {
                children[which] = fork();
                if (children[which] == 0) {
                    close(start[1]);
                    char go = 0;
                    (void)!read(start[0], &go, 1);
                    win_ini_profile profile(path);
                    if (which == 2) {
                        const std::string section = "writer " + std::to_string(round);
                        const bool written =
                            writer == third_writer::locking
                                ? profile.write_profile_string(section.c_str(), "k", "v") != 0
                                : write_without_lock(path, section, writer);
                        std::_Exit(written ? 0 : 1);
                    }
                    // A tanager that read a partly written file may find no
                    // orientation, say so and write nothing, or find an entry
                    // cut short and end in "Program Aborted" (status 3).
                    const tanager_run run = run_tanager_answering_yes(profile);
                    std::_Exit(run.status != 0         ? run.status
                               : run.said_undetermined ? undetermined_status
                                                       : 0);
                }
            }
            close(start[0]);
            close(start[1]);
            for (const pid_t child : children) {
                int status = 0;
                waitpid(child, &status, 0);
                const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                const bool partly_read =
                    code == undetermined_status ||
                    (code == 3 && writer == third_writer::rewriting_in_place && !leases);
                EXPECT_TRUE(code == 0 || partly_read) << "round " << round << ": " << status;
                partly_written_reads += partly_read ? 1 : 0;
            }
            const std::string after = read_file(path).value_or("");
            lost_orientations += after.find("orientation = 1") == std::string::npos ? 1 : 0;
            lost_sections +=
                after.find("[writer " + std::to_string(round) + "]") == std::string::npos ? 1 : 0;
            // Everything else of the file is still there, in its order.
            std::string kept = after;
            const std::size_t writer_section = kept.find("\r\n[writer ");
            if (writer_section != std::string::npos) {
                kept.erase(writer_section,
                           kept.find("k=v\r\n", writer_section) + 5 - writer_section);
            }
            damaged_files += kept != portrait(original) && kept != original ? 1 : 0;
        }
        std::printf(
            "[ figures  ] third writer %s: of %d rounds, %d lost its section, %d the "
            "orientation, %d damaged the rest of the file; %d of %d tanagers read a "
            "partly written file\n",
            name_of(writer), rounds, lost_sections, lost_orientations, damaged_files,
            partly_written_reads, 2 * rounds);
        const bool in_place = writer == third_writer::rewriting_in_place;
        if (!in_place || leases) {
            EXPECT_EQ(lost_sections, 0);
            EXPECT_EQ(damaged_files, 0);
        }
        if (writer == third_writer::locking || (in_place && leases)) {
            EXPECT_EQ(lost_orientations, 0);
            EXPECT_EQ(partly_written_reads, 0);
        }
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// A profile that stands for a file system without leases, on the real clock.
class without_leases : public win_ini_profile {
public:
    using win_ini_profile::win_ini_profile;

protected:
    int lease(int descriptor, int command, int type) override {
        if (command == F_SETLEASE && type == F_RDLCK) {
            errno = EINVAL;
            return -1;
        }
        return win_ini_profile::lease(descriptor, command, type);
    }
};

// Waits for the child `child` for at most `limit`, then kills it: its wait
// status, or -1 when it had to be killed.
int wait_at_most(pid_t child, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        pollfd none{-1, 0, 0};
        poll(&none, 0, 1);
    }
}

// Another program stops in the middle of its rewrite in place, after half of
// the sections, and goes on only once tanager has paused; it stops before
// tanager's reads, or between tanager's question and its write. tanager
// takes no text from the half, with a lease (the other program holds the
// file open for writing) or without one (the half has not stood still for
// the settling time): it reads the whole file, and writes a file made from
// the whole.
TEST(TanagerOnWinIni, WaitsForAWriterStalledInTheMiddleOfItsRewrite) {
    struct row {
        const char* name;
        bool leases;
        bool before_the_write;  // else before the reads
    };
    const row rows[] = {
        {"before the reads, with leases", true, false},
        {"before the write, with leases", true, true},
        {"before the reads, without leases", false, false},
        {"before the write, without leases", false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        if (r.leases && !grants_leases(folder.path())) {
            std::printf("[ skipped  ] %s grants no leases\n", folder.path().c_str());
            continue;
        }
        const std::string original = large_win_ini();
        const std::string added = "\r\n[writer]\r\nk=v\r\n";
        write_file(path, original);
        int start[2];
        int halfway[2];
        int go[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(halfway), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t writer = fork();
        if (writer == 0) {
            close(start[1]);
            close(halfway[0]);
            close(go[1]);
            char byte = 0;
            if (read(start[0], &byte, 1) != 1) {
                std::_Exit(1);
            }
            const bool written = rewrite_in_place(path, added, [&] {
                (void)!write(halfway[1], &byte, 1);
                (void)!read(go[0], &byte, 1);
            });
            std::_Exit(written ? 0 : 1);
        }
        close(start[0]);
        close(halfway[1]);
        close(go[0]);

        // Starts the writer and waits until it has stopped halfway; lets it
        // go on at tanager's first pause, and waits until it has closed the
        // file and ended.
        class stalls_the_writer : public on_own_clock {
        public:
            stalls_the_writer(std::string file_path, bool with_leases, int starting, int stopped,
                              int going_on)
                : on_own_clock(std::move(file_path), with_leases),
                  start_fd(starting),
                  halfway_fd(stopped),
                  go_fd(going_on) {}
            bool before_the_write = false;

            bool start_the_writer() {
                char byte = 's';
                started = write(start_fd, &byte, 1) == 1 && read(halfway_fd, &byte, 1) == 1;
                // However long it took to get here, the half is fresh.
                set_clock_to_the_change();
                return started;
            }
            int write_profile_string(const char* section, const char* key,
                                     const char* value) override {
                if (before_the_write && !start_the_writer()) {
                    return 0;
                }
                return on_own_clock::write_profile_string(section, key, value);
            }

        protected:
            void after_pause() override {
                if (started && go_fd >= 0) {
                    char byte = 'g';
                    (void)!write(go_fd, &byte, 1);
                    while (read(halfway_fd, &byte, 1) > 0) {
                    }
                    go_fd = -1;
                }
            }

        private:
            int start_fd;
            int halfway_fd;
            int go_fd;
            bool started = false;
        } profile(path, r.leases, start[1], halfway[0], go[1]);
        profile.before_the_write = r.before_the_write;
        if (!r.before_the_write) {
            ASSERT_TRUE(profile.start_the_writer());
        }
        const child_result result = in_child([&] {
            const tanager_run run = run_tanager_answering_yes(profile);
            return std::to_string(run.status) + " " + std::to_string(profile.pauses.size());
        });
        // Whatever happened, the writer goes on (its reads end) and ends.
        close(start[1]);
        close(go[1]);
        close(halfway[0]);
        EXPECT_EQ(wait_at_most(writer, std::chrono::seconds(10)), 0);
        EXPECT_TRUE(result.ended);
        EXPECT_THAT(result.answer, ::testing::MatchesRegex("0 [1-9][0-9]*"));
        EXPECT_EQ(read_file(path), portrait(original + added));
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// The same writer and tanager, round after round, the writer stopping in
// the middle of its rewrite for 0 to 100 ms and tanager starting at that
// moment, each in a child with a time limit. Nothing is lost, and no tanager
// gives up. TANAGER_STALLED_ROUNDS asks for more rounds, for measuring.
TEST(TanagerOnWinIni, LosesNothingToAWriterThatStallsInTheMiddleOfItsRewrite) {
    const char* asked_rounds = std::getenv("TANAGER_STALLED_ROUNDS");
    const int rounds = std::max(12, asked_rounds != nullptr ? std::atoi(asked_rounds) : 0);
    const int stalls_ms[] = {0, 1, 3, 10, 30, 100};
    const std::string original = large_win_ini();
    for (const bool leases : {true, false}) {
        SCOPED_TRACE(leases ? "with leases" : "without leases");
        temporary_folder folder;
        const std::string path = folder.path() + "/win.ini";
        if (leases && !grants_leases(folder.path())) {
            std::printf("[ skipped  ] %s grants no leases\n", folder.path().c_str());
            continue;
        }
        int lost = 0;
        int given_up = 0;
        int stuck = 0;
        for (int round = 0; round < rounds; ++round) {
            write_file(path, original);
            const std::string added = "\r\n[writer " + std::to_string(round) + "]\r\nk=v\r\n";
            const int stall_ms = stalls_ms[round % std::size(stalls_ms)];
            int halfway[2];
            ASSERT_EQ(pipe(halfway), 0);
            const pid_t writer = fork();
            if (writer == 0) {
                close(halfway[0]);
                const bool written = rewrite_in_place(path, added, [&] {
                    close(halfway[1]);
                    pollfd none{-1, 0, 0};
                    poll(&none, 0, stall_ms);
                });
                std::_Exit(written ? 0 : 1);
            }
            close(halfway[1]);
            const pid_t tanager = fork();
            if (tanager == 0) {
                char byte = 0;
                (void)!read(halfway[0], &byte, 1);
                std::unique_ptr<win_ini_profile> profile =
                    leases ? std::make_unique<win_ini_profile>(path)
                           : std::make_unique<without_leases>(path);
                std::_Exit(run_tanager_answering_yes(*profile).status);
            }
            close(halfway[0]);
            const int tanager_status = wait_at_most(tanager, std::chrono::seconds(20));
            const int writer_status = wait_at_most(writer, std::chrono::seconds(20));
            stuck += tanager_status == -1 || writer_status == -1 ? 1 : 0;
            given_up += WIFEXITED(tanager_status) && WEXITSTATUS(tanager_status) == 3 ? 1 : 0;
            EXPECT_EQ(writer_status, 0) << "round " << round;
            EXPECT_EQ(tanager_status, 0) << "round " << round;
            const std::string after = read_file(path).value_or("");
            lost += after != portrait(original + added) ? 1 : 0;
            EXPECT_EQ(after.size(), portrait(original + added).size()) << "round " << round;
        }
        std::printf(
            "[ figures  ] %s: of %d rounds, %d lost a part of the file, %d tanagers gave up, "
            "%d ran out of time\n",
            leases ? "with leases" : "without leases", rounds, lost, given_up, stuck);
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(folder_listing(folder.path()), "win.ini ");
    }
}

// A file that another program keeps open for writing is never taken: a read
// waits for it and then reads what is there, and a write gives up with the
// file unchanged, each once its pauses would pass its patience.
TEST(WinIniProfile, GivesUpOnAFileKeptOpenForWriting) {
    temporary_folder folder;
    if (!grants_leases(folder.path())) {
        GTEST_SKIP() << folder.path() << " grants no leases";
    }
    const std::string path = folder.path() + "/win.ini";
    write_file(path, "[p]\norientation=2\n");
    const int held = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    on_own_clock profile(path);
    const auto waited_all = [&] {
        std::chrono::milliseconds waited{0};
        for (const std::chrono::milliseconds pause : profile.pauses) {
            waited += pause;
        }
        profile.pauses.clear();
        return waited <= win_ini_profile::write_patience &&
               waited + win_ini_profile::longest_pause > win_ini_profile::write_patience;
    };
    EXPECT_EQ(read_value(profile, "p", "orientation"), "2");
    EXPECT_TRUE(waited_all());
    EXPECT_EQ(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_TRUE(waited_all());
    EXPECT_EQ(read_file(path), "[p]\norientation=2\n");
    EXPECT_EQ(folder_listing(folder.path()), "win.ini ");

    close(held);
    EXPECT_NE(profile.write_profile_string("p", "orientation", "1"), 0);
    EXPECT_TRUE(profile.pauses.empty());
    EXPECT_EQ(read_file(path), "[p]\norientation=1\n");
}

}  // namespace
}  // namespace tanager

namespace tanager {
namespace {

using testing::read_file;
using testing::temporary_folder;
using testing::write_file;

// Turns the table's escapes back into characters, since a field cannot hold a real line break.
// After a backslash, r and n give CR and LF and another character stands for itself, so two
// backslashes give one. A single backslash at the very end is kept.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char escape = text[++i];
            out += escape == 'r' ? '\r' : escape == 'n' ? '\n' : escape;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', begin);
        // Empty fields are kept, so a line with 9 tabs has 10 fields. For the last field `tab` is
        // npos and the difference is a huge number, which substr cuts to the end of the line.
        fields.push_back(line.substr(begin, tab - begin));
        if (tab == std::string::npos) {
            return fields;
        }
        begin = tab + 1;
    }
}

// Translates the key names of the table into the button that each would press. Another name gives
// 0, which the model then returns as the answer of a box that was not shown.
int button_of_key(const std::string& key) {
    if (key == "Y") {
        return IDYES;
    }
    if (key == "N") {
        return IDNO;
    }
    if (key == "Enter") {
        return IDOK;  // the first button, the default
    }
    return key == "Escape" ? IDCANCEL : 0;
}

// The cases that tanager.exe plays under Wine, played on the host backend:
// the same boxes and the same orientation read back afterwards.
TEST(TanagerOnPrefixesDeathTest, GivesTheBoxesAndFileThatTanagerExeGives) {
    const std::optional<std::string> table = read_file(TANAGER_PREFIX_CASES);
    ASSERT_TRUE(table.has_value());
    int cases = 0;
    std::size_t begin = 0;
    while (begin < table->size()) {
        std::size_t end = table->find('\n', begin);
        // The last line may lack its line end; `begin` then moves past the end of the table and
        // the loop stops.
        if (end == std::string::npos) {
            end = table->size();
        }
        const std::string line = table->substr(begin, end - begin);
        begin = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> field = tab_fields(line);
        // The fields are used by fixed index below, so a line with another number of them has to
        // stop the test here.
        ASSERT_EQ(field.size(), 10u) << line;
        SCOPED_TRACE(field[0]);
        ++cases;

        temporary_folder prefix;
        mkdir((prefix.path() + "/drive_c").c_str(), 0755);
        mkdir((prefix.path() + "/drive_c/windows").c_str(), 0755);
        const std::string win_ini = prefix.path() + "/drive_c/windows/win.ini";
        write_file(win_ini, unescaped(field[2]));
        std::map<std::string, std::string> registry;
        // "-" stands for a registry without a Device value and a pair of quotes for an empty one.
        // user.reg is written in both cases, so the device line of win.ini does not come into
        // play.
        if (field[1] != "-") {
            registry["Device"] = field[1] == "\"\"" ? "" : field[1];
        }
        write_file(prefix.path() + "/user.reg", testing::user_registry_text(registry));

        win_ini_profile profile(win_ini, prefix.path() + "/user.reg");
        call_record record;
        model_windows windows{record};
        windows.answers = {button_of_key(field[3])};
        platform services{profile, windows};
        // "$PROGRAM" stands for the name of the running program, which differs between tanager.exe
        // and this test, so it is worked out from the path of the executable.
        const std::string caption = field[4] == "$PROGRAM"
                                        ? program_file_name(running_executable_path().c_str())
                                        : field[4];
        const auto run = [&] {
            char program[] = "tanager";
            char* argv[] = {program, nullptr};
            char* envp[] = {nullptr};
            return tanager_main(services, 1, argv, envp);
        };
        // The end of a recorded call: text, caption, style and the closing bracket. The window
        // argument in front of them is left out of the comparison.
        const std::string box_call =
            quoted(field[5].c_str()) + ", " + quoted(caption.c_str()) + ", " + field[6] + ")";
        // A pass that returns 0 can run in this process, and its record can be read directly. "-"
        // as the style means that no box may appear; otherwise there must be exactly one.
        if (field[7] == "0") {
            EXPECT_EQ(run(), 0);
            std::vector<std::string> boxes;
            for (const std::string& call : record.lines()) {
                if (call.starts_with("MessageBox(")) {
                    boxes.push_back(call);
                }
            }
            if (field[6] == "-") {
                EXPECT_TRUE(boxes.empty());
            } else {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_THAT(boxes[0], ::testing::HasSubstr(box_call));
            }
        } else {
            // A pass with another status ends the process, so it runs in a child and its calls are
            // read from standard error. The child works on the same win.ini on disk, so the check
            // after this sees what it left there.
            EXPECT_EXIT(
                {
                    record.echo_to_standard_error = true;
                    run();
                },
                ::testing::ExitedWithCode(std::stoi(field[7])), ::testing::HasSubstr(box_call));
        }
        char value[128];
        profile.get_profile_string(field[8].c_str(), "orientation", "?", value, sizeof value);
        EXPECT_EQ(std::string(value), field[9]);
    }
    // Without this, a table holding nothing but remarks would pass without testing anything.
    EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace tanager
