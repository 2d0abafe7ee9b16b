// Laying out and writing information tables the size of a full disc's: 20,000 VOBU address
// entries and a cell address table of 2,000 pieces.

#include <benchmark/benchmark.h>

#include "records/vmgi.h"

namespace lumora {
namespace {

constexpr std::size_t kVobus = 20000;
constexpr std::size_t kCellPieces = 2000;

void FillAddressTables(VMGI& vmgi) {
    VOBU_ADMAP& map = vmgi.VMGM_VOBU_ADMAP.emplace_back();
    map.Attach(nullptr, &vmgi);
    map.VOBU_AD.resize(kVobus);
    std::uint32_t sector = 0;
    for (VOBU_AD& entry : map.VOBU_AD) {
        entry.Attach(nullptr, &map);
        entry.VOBU_SA.Set(sector);
        sector += 37;
    }
    C_ADT& cells = vmgi.VMGM_C_ADT.emplace_back();
    cells.Attach(nullptr, &vmgi);
    cells.CPI.reserve(kCellPieces);
    for (std::size_t i = 0; i < kCellPieces; ++i) {
        CPI& piece = cells.CPI.emplace_back();
        piece.Attach(nullptr, &cells);
        piece.C_VOB_IDN.Set(static_cast<std::uint32_t>(i / 10 + 1));
        piece.C_IDN.Set(static_cast<std::uint32_t>(i % 10 + 1));
    }
}

// Building the tables, laying the root out and writing the file, as one build does.
void BM_FillLayOutAndWrite(benchmark::State& state) {
    for (auto _ : state) {
        VMGI vmgi;
        vmgi.Attach();
        vmgi.Clear();
        FillAddressTables(vmgi);
        const std::uint32_t size = vmgi.Layout(0, nullptr);
        MemorySink sink;
        sink.Reserve(size);
        vmgi.Write(sink, false);
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
}
BENCHMARK(BM_FillLayOutAndWrite)->Unit(benchmark::kMillisecond);

// Laying out and writing tables already filled, as the writer does for the file and its backup.
void BM_LayOutAndWrite(benchmark::State& state) {
    VMGI vmgi;
    vmgi.Attach();
    vmgi.Clear();
    FillAddressTables(vmgi);
    for (auto _ : state) {
        const std::uint32_t size = vmgi.Layout(0, nullptr);
        MemorySink sink;
        sink.Reserve(size);
        vmgi.Write(sink, false);
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
}
BENCHMARK(BM_LayOutAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
