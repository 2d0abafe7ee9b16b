// Writing 1 GB in 2048-byte pieces through a buffered file stream, against one plain write of
// the same bytes. Both end with fsync so that the figures compare disk work, not cache fills.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "streams/buffered_rt_stream.h"
#include "streams/universal_file_rt_stream.h"

namespace lumora {
namespace {

constexpr int64_t kTotal = int64_t{1} << 30;
constexpr int32_t kPiece = 2048;

std::string BenchPath() {
    return (std::filesystem::temp_directory_path() /
            ("streams_bench_" + std::to_string(::getpid())))
        .string();
}

const std::vector<uint8_t>& Bytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> all(kTotal);
        for (int64_t i = 0; i < kTotal; ++i) all[i] = static_cast<uint8_t>(i * 7 + (i >> 11));
        return all;
    }();
    return bytes;
}

void BM_BufferedStream2048(benchmark::State& state) {
    const auto& bytes = Bytes();
    const std::string path = BenchPath();
    for (auto _ : state) {
        universal_file_rt_stream file(path, file_open::kWrite | file_open::kTruncate);
        buffered_rt_stream stream(&file, 0, 0x20000, nullptr);
        for (int64_t at = 0; at < kTotal; at += kPiece) {
            int32_t done = 0;
            if (stream.Write(bytes.data() + at, kPiece, &done) != 0) state.SkipWithError("write");
        }
        if (stream.Close() != 0) state.SkipWithError("close");
        const int descriptor = ::open(path.c_str(), O_RDONLY);
        ::fdatasync(descriptor);
        ::close(descriptor);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * kTotal);
}

void BM_PlainWrite(benchmark::State& state) {
    const auto& bytes = Bytes();
    const std::string path = BenchPath();
    for (auto _ : state) {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int64_t at = 0;
        while (at < kTotal) {
            const ssize_t n = ::write(descriptor, bytes.data() + at, kTotal - at);
            if (n <= 0) break;
            at += n;
        }
        ::fdatasync(descriptor);
        ::close(descriptor);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * kTotal);
}

BENCHMARK(BM_BufferedStream2048)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace lumora
