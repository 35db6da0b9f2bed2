#pragma once
// A fresh folder under /tmp for one test, removed with everything in it
// afterwards, and small helpers to put files in it and read them back.

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tanager::testing {

class temporary_folder {
public:
    temporary_folder() {
        char name[] = "/tmp/tanager-test-XXXXXX";
        folder = mkdtemp(name) != nullptr ? name : "";
    }
    ~temporary_folder() {
        std::error_code ignored;
        // Read-only folders left by a test would stop the removal.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
            if (entry.is_directory(ignored)) {
                chmod(entry.path().c_str(), 0755);
            }
        }
        chmod(folder.c_str(), 0755);
        std::filesystem::remove_all(folder, ignored);
    }
    temporary_folder(const temporary_folder&) = delete;
    temporary_folder& operator=(const temporary_folder&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

inline void write_file(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// The bytes of the file, or nothing when it does not exist.
inline std::optional<std::string> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The names of the entries of `folder`, sorted.
inline std::string folder_listing(const std::string& folder) {
    std::string names;
    std::error_code ignored;
    std::vector<std::string> sorted;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        sorted.push_back(entry.path().filename().string());
    }
    std::sort(sorted.begin(), sorted.end());
    for (const auto& name : sorted) {
        names += name + " ";
    }
    return names;
}

}  // namespace tanager::testing
