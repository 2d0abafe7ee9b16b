// Start-code scanning of a 200 MB buffer through the bit reader.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "streams/bit_reader.h"

namespace lumora {
namespace {

constexpr int32_t kSize = 200 << 20;

// A stream over a byte buffer held in memory.
class MemoryStream : public rt_stream {
  public:
    explicit MemoryStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    int GetStatus() override { return 0; }
    int64_t GetReadableBytes() override { return static_cast<int64_t>(bytes_.size()); }
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override {
        const int64_t left = static_cast<int64_t>(bytes_.size()) - position;
        *done = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(length, left)));
        std::memcpy(buffer, bytes_.data() + position, *done);
        return 0;
    }

  private:
    const std::vector<uint8_t>& bytes_;
};

// Stream-like content: mostly non-zero bytes, runs of zeros, a start code every ~2 KB.
const std::vector<uint8_t>& Content() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> all(kSize);
        std::mt19937 random(1);
        for (auto& byte : all) byte = static_cast<uint8_t>(random());
        for (int32_t at = 0; at + 4 < kSize; at += 2000 + (random() % 200)) {
            all[at] = 0;
            all[at + 1] = 0;
            all[at + 2] = 1;
            all[at + 3] = 0xB5;
        }
        return all;
    }();
    return bytes;
}

void BM_StartCodeScan(benchmark::State& state) {
    const auto& bytes = Content();
    int64_t found = 0;
    for (auto _ : state) {
        MemoryStream stream(bytes);
        BitReader reader(&stream);
        while (reader.NextStartCode()) {
            ++found;
            reader.SkipBytes(4);
        }
    }
    benchmark::DoNotOptimize(found);
    state.SetBytesProcessed(state.iterations() * int64_t{kSize});
}

BENCHMARK(BM_StartCodeScan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
