// Builds video data packs in the block writer's ring and writes them to a file, against plain
// 32 KiB writes of the same bytes: the ring and the pack builder should cost little beside the
// disk, and allocate nothing per pack.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "mux/data_pack.h"
#include "mux/dvd_block_io.h"
#include "mux/pack_writers.h"

namespace lumora {
namespace {

constexpr uint32_t kPacks = 16384;  // 32 MiB per iteration

// Both benchmarks write this one file, under TMPDIR or under /tmp when TMPDIR is unset, and each
// removes it after its last iteration.
std::string ScratchPath() {
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/lumora_block_writer_bench.VOB";
}

// Arg(0) and Arg(1) hand false and true to the block writer's constructor. The allocation count
// brackets only the pack loop, so Open and Close are left out of allocations_per_pack.
void BM_BlockWriterDataPacks(benchmark::State& state) {
    const std::string path = ScratchPath();
    const bool headers = state.range(0) != 0;
    std::vector<uint8_t> payload(kPackSize, 0x5A);
    size_t allocations = 0;
    for (auto _ : state) {
        CDVDBlockIO io(headers);
        io.Open(path);
        const size_t before = bench::AllocationCount();
        for (uint32_t i = 0; i < kPacks; ++i) {
            CDVDBlock block;
            io.GetNextBlock(block);
            CDataPack pack;
            pack.Bind(block.Data());
            DataPackFields& fields = pack.Fields();
            // Each pack's scr steps by 3000, and its pts and dts sit a fixed 27,000,000 above it:
            // pack 2 gets scr 6000 and pts 27,006,000.
            fields.scr = int64_t{i} * 3000;
            fields.pts = fields.dts = int64_t{i} * 3000 + 27'000'000;
            // Packs 0, 8, 16 and so on carry time stamps, and their payload length is 10 bytes
            // shorter: kPackSize - 33 rather than kPackSize - 23.
            fields.timeStampFlag = i % 8 == 0;
            fields.payloadLength = static_cast<uint16_t>(kPackSize - 23 - (i % 8 == 0 ? 10 : 0));
            pack.BuildVideoHeader();
            pack.SetStreamId();
            pack.CopyPayload(payload.data(), pack.PayloadRoom());
            block.Commit();
        }
        allocations += bench::AllocationCount() - before;
        io.Close();
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kPacks * kPackSize);
    // Total allocations over iterations times kPacks packs, so 0 means the loop allocates nothing
    // per pack.
    state.counters["allocations_per_pack"] =
        benchmark::Counter(double(allocations) / (double(state.iterations()) * kPacks));
}
BENCHMARK(BM_BlockWriterDataPacks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainWrites(benchmark::State& state) {
    const std::string path = ScratchPath();
    // Sixteen packs go out per write, so kPacks / 16 = 1024 writes make the same byte count as the
    // block writer benchmark reports.
    std::vector<uint8_t> run(16 * kPackSize, 0x5A);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        for (uint32_t i = 0; i < kPacks / 16; ++i) {
            if (::write(fd, run.data(), run.size()) != static_cast<ssize_t>(run.size())) {
                state.SkipWithError("short write");
                break;
            }
        }
        ::close(fd);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * kPacks * kPackSize);
}
BENCHMARK(BM_PlainWrites)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
