#pragma once
// The Windows profile kept in a Wine-style prefix on the host's file system:
// WIN.INI, and for its [windows] section the user's registry.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../platform.h"

struct stat;

namespace tanager {

// No real WIN.INI or user.reg comes near this size: a larger file is not read
// (it reads as a file that cannot be read), so that a link to an endless
// device or a runaway file cannot take all memory.
constexpr std::size_t largest_profile_file = std::size_t{64} << 20;

// The WIN.INI of the user's Wine-style prefix: drive_c/windows/win.ini under
// the folder named by WINEPREFIX, or under ~/.wine when WINEPREFIX is unset
// or empty.
std::string win_ini_path_from_environment();

// The same prefix's user registry: user.reg in the prefix's folder.
std::string user_registry_path_from_environment();

enum class read_outcome : int;
class file_bytes;

class win_ini_profile : public profile_services {
public:
    // Works on the WIN.INI at `win_ini_path`, which need not exist yet. When
    // anything stands at `user_registry_path` (a file, or anything else that
    // then reads as a registry that cannot be read), the prefix keeps
    // WIN.INI's [windows] section in that registry, as the platform does; an
    // empty path or nothing at it leaves the section in WIN.INI.
    explicit win_ini_profile(std::string win_ini_path, std::string user_registry_path = {})
        : path(std::move(win_ini_path)), registry_path(std::move(user_registry_path)) {}
    ~win_ini_profile() override = default;

    // Reads the file anew on each call, by the rules of win_ini_text.h, and
    // like a write takes no text that another program is still writing
    // (see write_profile_string); when the file stays busy for all of
    // write_patience, it reads what is there. Only a regular file of at
    // most largest_profile_file bytes is read, and it is opened so that the
    // open cannot wait; a file that does not exist or cannot be read (a
    // folder, FIFO, socket or device, a link loop, a file without read
    // permission or a larger one) has no sections, so every read gives the
    // default. A file that is too large is named on standard error,
    // once. The section named exactly "windows" (in any case) comes from the
    // registry's key Software\Microsoft\Windows NT\CurrentVersion\Windows
    // when the prefix has one, that is when anything at all stands at the
    // registry's path (a link that leads nowhere included): a plain string
    // value of that name, as it is stored; a missing value, or a registry
    // that cannot be read for any of the reasons above, gives the default
    // with its trailing spaces removed.
    int get_profile_string(const char* section, const char* key, const char* default_value,
                           char* buffer, int size) override;

    // Replaces the file atomically: the new text goes to a fresh file in the
    // same folder, which is flushed to disk and put in place of the old one,
    // and the folder is flushed, so that at every moment the path holds either
    // the old or the new text in full. The whole read, change and rename
    // happens under an advisory lock (flock) on the file, or on its folder
    // while it does not exist; if the file changes all the same before the
    // rename, the change starts again from the new text. Against a writer
    // that takes no lock the new file is put in place by exchanging the two
    // names (renameat2 RENAME_EXCHANGE), which hands back exactly the file
    // that the path held a moment before: if that is not the file that was
    // read, with the same text, the names are exchanged back and the change
    // starts again, so that the other writer's file stays. A missing file is
    // created (its folder is not), but only if no other writer has created it
    // meanwhile (RENAME_NOREPLACE). Where the file system refuses either, the
    // file is looked at once more and renamed over.
    //
    // The text is never taken from a file that another program is still
    // rewriting in place: from the read to the exchange the write holds a
    // read lease (F_SETLEASE) on the file, which the kernel grants only while
    // no process has the file open for writing, and which an open for
    // writing meanwhile breaks; the write then waits and starts again. Where
    // no lease can be had (a file system without leases, or a file of another
    // user), the text must instead have stood still for settling_time, by the
    // file's change time or by the write's own watch. Between attempts the
    // write pauses, longer each time (first_pause doubling up to
    // longest_pause), and it gives up once its pauses would pass
    // write_patience.
    //
    // The new file keeps the old one's owner, group and mode. A symbolic link
    // stays and its target is replaced. While holding the lock the write
    // removes the temporary files that interrupted writes left behind (not
    // one whose file a write under way holds locked, as each write holds its
    // new file); a temporary that holds a file that stood at the path, parked
    // there by an exchange that was cut short, is kept and named on standard
    // error. Answers 0, with the file unchanged and no temporary file left,
    // when the file exists but cannot be read (as for reading: not a regular
    // file, or too large), when the file or its folder is read-only (by its
    // permission bits or for this user), when the folder is missing, when the
    // path is a link that leads nowhere, when the owner or group cannot be
    // kept, when any step of writing fails (a full disk, a file size limit),
    // when the section lives in the registry, or when the file keeps changing
    // (or stays open for writing) for all of write_patience.
    int write_profile_string(const char* section, const char* key, const char* value) override;

    // How long a text must have stood still before a write takes it, where
    // no lease tells whether another program is rewriting the file: well
    // above the longest pause measured in the middle of another program's
    // rewrite on a loaded machine (12 ms; see docs/tanager-profile.md).
    static constexpr std::chrono::milliseconds settling_time{250};
    // The pauses between the attempts of a read or a write, and how long
    // each waits in all.
    static constexpr std::chrono::milliseconds first_pause{1};
    static constexpr std::chrono::milliseconds longest_pause{250};
    static constexpr std::chrono::milliseconds write_patience{3000};

protected:
    // Called with the lock held after the new text is on disk, just before
    // the rename; tests use it to change the file at that moment.
    virtual void before_replacing() {}

    // Waits between two attempts of a read or a write.
    virtual void pause(std::chrono::milliseconds duration);

    // The time of day, to compare with a file's change time.
    virtual std::chrono::system_clock::time_point now();

    // fcntl with F_SETLEASE or F_GETLEASE. Tests replace it to stand for a
    // file system without leases.
    virtual int lease(int descriptor, int command, int type);

    // renameat2 on two paths (flags 0, RENAME_EXCHANGE or RENAME_NOREPLACE):
    // 0, or -1 with errno set. Tests replace it to act between the steps of
    // a write or to stand for a file system that refuses the flags.
    virtual int rename_file(const char* from, const char* to, unsigned flags);

private:
    enum class replace_outcome { replaced, changed, failed };

    // What one attempt of a write came to: written, failed, or to be made
    // again after a pause of at least `at_least`.
    struct attempt_result {
        enum class kind { written, failed, again } outcome;
        std::chrono::milliseconds at_least{0};
    };
    // A file state seen by a read or write that could take no lease, and
    // when.
    struct seen_state;
    // A read lease on an open file, released when this ends.
    class lease_holder;

    // Reads all of `file_path` (see get_profile_string) into `contents`.
    read_outcome read_settled(const std::string& file_path, file_bytes& contents);
    // How much longer the text with `status` must stand still before it is
    // taken, where no lease tells whether another program is rewriting it.
    std::chrono::milliseconds still_to_settle(std::optional<seen_state>& settling,
                                              const struct stat& status);

    attempt_result write_attempt(const std::string& target, const char* section, const char* key,
                                 const char* value, std::optional<seen_state>& settling);
    // Whether the lease held on `descriptor` (none when -1) is being broken,
    // that is whether another program has started to open the file for
    // writing.
    bool lease_broken(int descriptor);

    // Puts the written file `temporary` at `target`, in place of the file
    // read (with `read_status` and `text_read`), or of nothing when
    // `read_status` is null. `changed` when another writer's file stood
    // there instead, which then stays, or when the lease held on
    // `leased` (none when -1) is broken before the file read has left the
    // path for good; the temporary name is gone either way.
    replace_outcome replace(const std::string& temporary, const std::string& target,
                            const struct stat* read_status, std::string_view text_read,
                            const struct stat& new_file, int leased);
    bool section_in_registry(const char* section) const;
    void report_too_large(const std::string& file_path);

    std::string path;
    std::string registry_path;
    std::vector<std::string> reported_too_large;
};

}  // namespace tanager
