// Measures the Windows profile services: replays the requests of a profile
// table (profile_table.h) against the real GetPrivateProfileStringA,
// WritePrivateProfileStringA and GetProfileStringA, and writes the table
// again with the answers the platform gave.
//
//   profile_probe TABLE OUTPUT
//
// Each "file" row gets a fresh file in the temporary folder, so no answer
// depends on what the platform remembers of an earlier file. "win.ini" rows
// replace the prefix's WIN.INI and "registry" rows change the user's
// [windows] registry key; the probe puts both back as they were at the end.

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "profile_table.h"

namespace {

using tanager::profile_table::request_kind;
using tanager::profile_table::row;

// Relative to HKEY_CURRENT_USER. Reading and changing registry values both use this key, so what
// is saved and what is restored refer to the same place.
constexpr const char* windows_key = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// A Unix path given on Wine's command line names the same file on drive Z:.
std::string windows_path(std::string path) {
    // "/tmp/table.txt" becomes "Z:\tmp\table.txt". A path that doesn't start with a slash keeps
    // its start and only has its slashes turned.
    if (!path.empty() && path.front() == '/') {
        path = "Z:" + path;
    }
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Replaces the whole file, creating it when missing, and answers true only when every byte was
// written. Empty contents need no WriteFile call: `written` stays 0 and equals the size.
bool put_file(const std::string& path, const std::string& contents) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        contents.empty() ||
        WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == contents.size();
}

// Binary mode keeps carriage returns, so sizes and bytes are those on disk. Nothing means the file
// could not be opened, which callers tell apart from an empty file.
std::optional<std::string> file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string win_ini_path() {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\win.ini";
}

std::optional<std::string> registry_value(const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, windows_key, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<char> data(65536);
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size reported for a string value includes its terminating NUL, which is dropped here:
    // "ab" is reported as 3 bytes and gives 2 characters. The test for 0 keeps the subtraction
    // from wrapping around.
    return std::string(data.data(), size > 0 ? size - 1 : 0);
}

// Sets the value, or deletes it when `value` is nothing. This mirrors registry_value, whose answer
// can be passed straight back in to undo a change.
void set_registry_value(const std::string& name, const std::optional<std::string>& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, windows_key, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    if (value) {
        // The byte count has to include the terminating NUL, hence the 1 added to the length.
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                       static_cast<DWORD>(value->size() + 1));
    } else {
        RegDeleteValueA(key, name.c_str());
    }
    RegCloseKey(key);
}

// Makes one read with the requested buffer size and keeps the number the platform returned apart
// from the text it left, so the table can show where the two disagree. With a null `file` the
// question goes to WIN.INI through GetProfileStringA.
int measured_get(const row& request, std::string& buffer, const char* file) {
    // The 16 spare bytes make the vector non-empty even for size 0, so space[0] exists. The filler
    // is not NUL, so a missing terminator isn't hidden by zeroed memory.
    std::vector<char> space(static_cast<std::size_t>(request.size) + 16, '\x7f');
    // If the call writes nothing at all, the buffer then reads as empty text rather than as
    // filler.
    space[0] = '\0';
    const DWORD size = static_cast<DWORD>(request.size);
    const DWORD result =
        file != nullptr ? GetPrivateProfileStringA(request.section.c_str(), request.key.c_str(),
                                                   request.value.c_str(), space.data(), size, file)
                        : GetProfileStringA(request.section.c_str(), request.key.c_str(),
                                            request.value.c_str(), space.data(), size);
    std::size_t length = 0;
    // The scan stops at the requested size, so text left without a NUL is reported with exactly
    // `size` characters and the spare bytes never count.
    while (length < static_cast<std::size_t>(request.size) && space[length] != '\0') {
        ++length;
    }
    buffer.assign(space.data(), request.size > 0 ? length : 0);
    return static_cast<int>(result);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: profile_probe TABLE OUTPUT\n");
        return 2;
    }
    const std::optional<std::string> table = file_contents(windows_path(argv[1]));
    if (!table) {
        std::fprintf(stderr, "profile_probe: cannot read %s\n", argv[1]);
        return 2;
    }
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    // The process id keeps two probes running at once from using each other's files.
    const std::string file_stem =
        std::string(temporary) + "tanager-probe-" + std::to_string(GetCurrentProcessId()) + "-";

    const std::string win_ini = win_ini_path();
    // Has to be read before the first row runs, because a "win.ini" row overwrites the file.
    const std::optional<std::string> saved_win_ini = file_contents(win_ini);
    // One entry for each registry change, in the order made, with the value as it was just before.
    // A name changed twice appears twice.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_registry;

    std::string output;
    std::string file;
    int file_number = 0;
    int line_number = 0;
    int status = 0;
    for (std::size_t begin = 0; begin < table->size();) {
        std::size_t end = table->find('\n', begin);
        if (end == std::string::npos) {
            // A last line without a newline ends at the end of the table; `begin` then becomes
            // size + 1, which ends the loop.
            end = table->size();
        }
        const std::string line = table->substr(begin, end - begin);
        begin = end + 1;
        ++line_number;
        std::string error;
        std::optional<row> request = tanager::profile_table::parse_row(line, error);
        // No request with an empty error means a line that asks for nothing; with an error text
        // the line is malformed. Both are copied unchanged, and the probe goes on after an error
        // so that one run reports every bad line.
        if (!request) {
            if (!error.empty()) {
                std::fprintf(stderr, "profile_probe: line %d: %s\n", line_number, error.c_str());
                status = 2;
            }
            output += line + "\n";
            continue;
        }
        switch (request->kind) {
            case request_kind::file:
                if (!file.empty()) {
                    DeleteFileA(file.c_str());
                }
                // The number rises with each "file" row, so a name is never used twice in a run.
                // The get, write and contents rows that follow work on this file until the next
                // "file" row.
                file = file_stem + std::to_string(++file_number) + ".ini";
                if (!put_file(file, request->contents)) {
                    std::fprintf(stderr, "profile_probe: cannot write %s\n", file.c_str());
                    status = 2;
                }
                break;
            case request_kind::get:
                request->result = measured_get(*request, request->buffer, file.c_str());
                break;
            case request_kind::profile_get:
                request->result = measured_get(*request, request->buffer, nullptr);
                break;
            case request_kind::write:
                request->result =
                    WritePrivateProfileStringA(request->section.c_str(), request->key.c_str(),
                                               request->value.c_str(), file.c_str());
                break;
            case request_kind::contents: {
                const std::optional<std::string> now = file_contents(file);
                // -1 stands for a file that can't be opened, 0 for one that exists but is empty.
                request->result = now ? static_cast<int>(now->size()) : -1;
                request->buffer = now.value_or("");
                break;
            }
            case request_kind::win_ini:
                put_file(win_ini, request->contents);
                break;
            case request_kind::registry:
            case request_kind::registry_delete:
                // In registry rows the section field carries the name of the value. The old value
                // must be saved before the next call replaces it.
                saved_registry.emplace_back(request->section, registry_value(request->section));
                set_registry_value(request->section,
                                   request->kind == request_kind::registry
                                       ? std::optional<std::string>(request->value)
                                       : std::nullopt);
                break;
        }
        output += request->request_text;
        // Only these four kinds measure something and get an answer added; the others just prepare
        // the ground and are repeated as they were.
        if (request->kind == request_kind::get || request->kind == request_kind::write ||
            request->kind == request_kind::profile_get || request->kind == request_kind::contents) {
            output += tanager::profile_table::answer_text(*request);
        }
        output += "\n";
    }
    if (!file.empty()) {
        DeleteFileA(file.c_str());
    }
    // Undone from last to first, because a name may have been changed more than once. If A was set
    // to B and then to C, the saved values are A and B; writing B and then A ends at the original,
    // while the other order would leave B.
    for (auto saved = saved_registry.rbegin(); saved != saved_registry.rend(); ++saved) {
        set_registry_value(saved->first, saved->second);
    }
    if (saved_win_ini) {
        put_file(win_ini, *saved_win_ini);
    }
    // The loop ends every line with a newline, so the last one is taken off when the table had
    // none. A non-empty output means the table was not empty either, which makes back() valid.
    if (!output.empty() && table->back() != '\n') {
        output.pop_back();
    }
    if (!put_file(windows_path(argv[2]), output)) {
        std::fprintf(stderr, "profile_probe: cannot write %s\n", argv[2]);
        return 2;
    }
    // 0 when all went well, or 2 when a row was malformed or its file could not be written,
    // although the output was still produced.
    return status;
}
