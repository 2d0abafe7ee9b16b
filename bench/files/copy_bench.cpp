// Throughput of whole-file copies (64 KB aligned transfers through the file layer) beside the
// host's own file copy of the same 128 MiB file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/paths/file_copy_status.h"
#include "files/paths/file_location.h"
#include "files/paths/file_utilities.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// 128 << 20 = 134,217,728 bytes, written as 128 blocks of 1 MiB.
constexpr std::size_t kFileSize = 128u << 20;

/// A folder holding one source file of kFileSize bytes, removed afterwards.
class CopyFolder {
  public:
    CopyFolder() {
        std::string pattern = fs::temp_directory_path() / "lumora-copy-bench-XXXXXX";
        // On failure folder_ stays empty, which ok() reports and the destructor skips.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        std::vector<char> block(1u << 20);
        // Byte i holds the low eight bits of i × 31, a repeating pattern rather than zeros.
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        std::ofstream out(source(), std::ios::binary);
        for (std::size_t written = 0; written < kFileSize; written += block.size()) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    ~CopyFolder() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    bool ok() const { return !folder_.empty(); }
    // Both paths are converted from the folder path to plain strings for the file specifications
    // and the host copy.
    std::string source() const { return folder_ / "source.m2v"; }
    std::string target() const { return folder_ / "target.m2v"; }

  private:
    fs::path folder_;
};

void BM_CopyFile(benchmark::State& state) {
    CopyFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const FileSpec source(folder.source());
    for (auto _ : state) {
        // The target is removed before each copy so every iteration writes a file that does not
        // yet exist; removing a missing file is not an error.
        fs::remove(folder.target());
        FileCopyStatus status;
        FileUtilities::CopyFile(source, FileSpec(folder.target()), status);
    }
    // One file size per iteration, since each copy reads and writes the 128 MiB file once.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond);

void BM_HostCopyFile(benchmark::State& state) {
    CopyFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        // overwrite_existing lets each host copy replace the previous iteration's target in place
        // of the removal step above.
        fs::copy_file(folder.source(), folder.target(), fs::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_HostCopyFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
