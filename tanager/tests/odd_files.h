#pragma once
// Things that can stand at a profile file's path without being a file that
// can be read: the profile must take each as a file that cannot be read,
// promptly, whatever reading it would do.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace tanager::testing {

enum class odd_file {
    fifo,  // nothing ever writes to it: a blocking open waits for ever
    folder,
    socket,
    endless_zeros,  // a link to /dev/zero
    endless_noise,  // a link to /dev/urandom
    link_loop,      // a link to itself
    dangling_link,  // a link to a file that does not exist
};

inline const char* name_of(odd_file kind) {
    switch (kind) {
        case odd_file::fifo:
            return "FIFO";
        case odd_file::folder:
            return "folder";
        case odd_file::socket:
            return "socket";
        case odd_file::endless_zeros:
            return "link to /dev/zero";
        case odd_file::endless_noise:
            return "link to /dev/urandom";
        case odd_file::link_loop:
            return "link loop";
        case odd_file::dangling_link:
            return "dangling link";
    }
    return "?";
}

// Puts `kind` at `path`, which must not exist; false when that fails.
inline bool make_odd_file(const std::string& path, odd_file kind) {
    switch (kind) {
        case odd_file::fifo:
            return mkfifo(path.c_str(), 0644) == 0;
        case odd_file::folder:
            return mkdir(path.c_str(), 0755) == 0;
        case odd_file::socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (path.size() >= sizeof address.sun_path) {
                return false;
            }
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound =
                descriptor >= 0 &&
                bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
            if (descriptor >= 0) {
                close(descriptor);
            }
            return bound;
        }
        case odd_file::endless_zeros:
            return symlink("/dev/zero", path.c_str()) == 0;
        case odd_file::endless_noise:
            return symlink("/dev/urandom", path.c_str()) == 0;
        case odd_file::link_loop:
            return symlink(path.c_str(), path.c_str()) == 0;
        case odd_file::dangling_link:
            return symlink((path + ".missing").c_str(), path.c_str()) == 0;
    }
    return false;
}

}  // namespace tanager::testing
