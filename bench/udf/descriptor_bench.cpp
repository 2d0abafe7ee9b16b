#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "udf/crc16.h"
#include "udf/file_entry.h"
#include "udf/file_identifier_desc.h"

namespace lumora::udf {
namespace {

// The CRC of a full 2048-byte block, the largest a descriptor covers.
void BM_Crc16Block(benchmark::State& state) {
    std::vector<uint8_t> block(2048);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 31);
    for (auto _ : state) benchmark::DoNotOptimize(Crc16(block));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
}
BENCHMARK(BM_Crc16Block);

// Writing the entries of a folder the way the image builder does: one object, reset per entry.
void BM_WriteFolderEntries(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    std::vector<uint8_t> data(static_cast<size_t>(entries) * 64 + 64);
    FileIdentifierDesc fid;
    for (auto _ : state) {
        size_t at = 0;
        for (int i = 0; i < entries; ++i) {
            fid.Reset();
            fid.icb.length.Set(2048);
            fid.icb.location.logicalBlockNo = static_cast<uint32_t>(i);
            fid.SetFileIdentifier(UdfString("VTS_" + std::to_string(i) + "_1.VOB"));
            fid.Write(std::span(data).subspan(at), 5);
            at += fid.DescriptorLength();
        }
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * entries);
}
BENCHMARK(BM_WriteFolderEntries)->Arg(100);

// A file entry written and read back from its block.
void BM_FileEntryRoundTrip(benchmark::State& state) {
    std::vector<uint8_t> block(2048);
    FileEntry written(4, ADTable::kShort);
    FileEntry back(0, ADTable::kShort);
    for (auto _ : state) {
        written.Write(block, 7);
        back.Read(block);
        benchmark::DoNotOptimize(back.GetStatus());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FileEntryRoundTrip);

}  // namespace
}  // namespace lumora::udf
