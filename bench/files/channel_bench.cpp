// Throughput of a file channel writing and reading a 256 MiB file in 1 MiB transfers.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/model/dir_entry_handle.h"
#include "files/model/file_channel_handle.h"
#include "files/model/server_handle.h"

namespace lumora {
namespace {

constexpr uint32_t kChunk = 1u << 20;
constexpr int kChunks = 256;

void BM_WriteThenRead(benchmark::State& state) {
    // mkstemp creates and opens a unique file, replacing the X characters in place.
    std::string path = std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    ::close(fd);
    ServerHandle server(0);
    DirEntryHandle entry;
    server.Lookup(path.c_str(), entry, 1);
    std::vector<char> buffer(kChunk, 'b');
    for (auto _ : state) {
        FileChannelHandle channel;
        uint32_t permission = 0x3;
        if (entry.Open(permission, channel) != 0) {
            state.SkipWithError("open failed");
            break;
        }
        // Each iteration writes 256 transfers of 1 MiB, 256 MiB, then rewinds and reads the same
        // amount back.
        for (int i = 0; i < kChunks; ++i) channel.Write(buffer.data(), kChunk);
        int64_t start = 0;
        channel.SetPos(start, SeekMode::FromStart);
        uint32_t done = 0;
        for (int i = 0; i < kChunks; ++i) channel.Read(buffer.data(), kChunk, done);
        channel.Close();
    }
    // Counts both directions: 2 × 1 MiB × 256 = 512 MiB per iteration, computed in 64 bits.
    state.SetBytesProcessed(state.iterations() * int64_t{2} * kChunk * kChunks);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteThenRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
