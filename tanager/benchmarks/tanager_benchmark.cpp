// Reading and writing WIN.INI files of 1 KB to 10 MB through the host
// profile, each measured against reading the same file once with one read
// call: the counter "x_read" is the operation's time divided by that.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/win_ini_profile.h"

namespace {

// A WIN.INI of about `size` bytes whose printer section comes last, so that
// a read looks at every line.
std::string large_win_ini(std::size_t size) {
    // Both loops stop once fewer than 65 bytes are left, which keeps room for the 36 bytes of the
    // last section. A key line is 37 bytes, so the result lies between size - 28 and size + 8: 996
    // to 1032 bytes for 1024.
    std::string text = "[windows]\r\ndevice=Office Laser,LASER,LPT1:\r\n\r\n";
    for (int section = 0; text.size() + 64 < size; ++section) {
        text += "[section " + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 8 && text.size() + 64 < size; ++key) {
            text += "key" + std::to_string(key) + "=some value of a typical length\r\n";
        }
    }
    return text + "[Office Laser,LPT1]\r\norientation=2\r\n";
}

// Owns a WIN.INI on disk for as long as the object lives. Copying is deleted because the copy's
// destructor would remove the same file a second time.
class win_ini_file {
public:
    explicit win_ini_file(std::size_t size) {
        // A writable array, since mkdtemp replaces the X's in place.
        char name[] = "/tmp/tanager-benchmark-XXXXXX";
        folder = mkdtemp(name) != nullptr ? name : "/tmp";
        path = folder + "/win.ini";
        contents = large_win_ini(size);
        // The temporary stream is closed at the end of this statement, so the bytes have left its
        // buffer before anyone opens the path.
        std::ofstream(path, std::ios::binary) << contents;
    }
    ~win_ini_file() {
        // The file goes first: rmdir removes only an empty folder.
        unlink(path.c_str());
        rmdir(folder.c_str());
    }
    win_ini_file(const win_ini_file&) = delete;
    win_ini_file& operator=(const win_ini_file&) = delete;

    std::string folder;
    std::string path;
    std::string contents;
};

// Reading the whole file once: open, one read of its size, close.
void read_once(const std::string& path, std::vector<char>& buffer) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    fstat(descriptor, &status);
    // A reused buffer keeps its capacity, so only the first call for a file pays for the
    // allocation.
    buffer.resize(static_cast<std::size_t>(status.st_size));
    benchmark::DoNotOptimize(read(descriptor, buffer.data(), buffer.size()));
    close(descriptor);
}

double seconds_to_read_once(const std::string& path) {
    std::vector<char> buffer;
    // An untimed first read sizes the buffer and brings the file into the system's cache, so that
    // the timed rounds measure neither.
    read_once(path, buffer);
    int rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = std::chrono::steady_clock::duration::zero();
    // Goes on until both limits are met. Reads of 50 ms each reach 200 ms after four rounds and
    // still get a fifth.
    while (elapsed < std::chrono::milliseconds(200) || rounds < 5) {
        read_once(path, buffer);
        ++rounds;
        elapsed = std::chrono::steady_clock::now() - start;
    }
    return std::chrono::duration<double>(elapsed).count() / rounds;
}

// Turns the total time into time per iteration and divides it by the baseline: 100 iterations in
// 0.05 s are 0.0005 s each, and with a baseline of 0.0001 s x_read is 5. The byte rate counts the
// requested size, not the file's exact length.
void report(benchmark::State& state, double baseline, double total_seconds) {
    const double each = total_seconds / static_cast<double>(state.iterations());
    state.counters["x_read"] = each / baseline;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ReadWholeFileOnce(benchmark::State& state) {
    const win_ini_file file(static_cast<std::size_t>(state.range(0)));
    std::vector<char> buffer;
    for (auto _ : state) {
        read_once(file.path, buffer);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_GetProfileString(benchmark::State& state) {
    const win_ini_file file(static_cast<std::size_t>(state.range(0)));
    tanager::win_ini_profile profile(file.path);
    const double baseline = seconds_to_read_once(file.path);
    char value[128];
    // The clock starts after the file and the baseline are made, so that neither counts towards
    // x_read.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile.get_profile_string("Office Laser,LPT1", "orientation", "?", value, 128));
    }
    report(state, baseline,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Includes flushing the new file and its folder to disk.
void BM_WriteProfileString(benchmark::State& state) {
    const win_ini_file file(static_cast<std::size_t>(state.range(0)));
    tanager::win_ini_profile profile(file.path);
    const double baseline = seconds_to_read_once(file.path);
    // The file starts with orientation 2 and the loop begins with 1, then alternates, so each
    // successful write changes the stored value.
    const char* values[] = {"1", "2"};
    int next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            profile.write_profile_string("Office Laser,LPT1", "orientation", values[next]));
        next = 1 - next;
    }
    report(state, baseline,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// Each argument is a file size in bytes, from 1024 to 10485760, which the benchmarks read back as
// range(0).
void sizes(benchmark::internal::Benchmark* benchmark) {
    for (const int64_t size : {1 << 10, 100 << 10, 1 << 20, 10 << 20}) {
        benchmark->Arg(size);
    }
}

BENCHMARK(BM_ReadWholeFileOnce)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetProfileString)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteProfileString)->Apply(sizes)->Unit(benchmark::kMicrosecond);

}  // namespace
