// A title set information the size of a full disc's (99 titles of 10 chapters, time maps of
// 2,000 entries, 20,000 VOBU addresses) laid out and written, and highlight information parsed
// and written as the pack writer does for every navigation pack of a menu.

#include <benchmark/benchmark.h>

#include <vector>

#include "records/hli.h"
#include "records/vtsi.h"

namespace lumora {
namespace {

template <class T>
T& Add(std::vector<T>& elements, BSPMolecule* holder) {
    // The returned reference stays valid only until the next emplace_back on the same vector.
    T& element = elements.emplace_back();
    element.Attach(nullptr, holder);
    return element;
}

// Totals: 99 TTU_SRP and 99 TTU entries with 990 parts, 99 time maps of 2,000 entries (198,000 in
// all), and 20,000 VOBU addresses 37 apart.
void FillTitleSet(VTSI& vtsi) {
    vtsi.Attach();
    vtsi.Clear();
    VTS_TMAPT& maps = Add(vtsi.VTS_TMAPT, &vtsi);
    for (std::uint32_t title = 1; title <= 99; ++title) {
        Add(vtsi.VTS_PTT_SRPT.TTU_SRP, &vtsi.VTS_PTT_SRPT);
        TTU& unit = Add(vtsi.VTS_PTT_SRPT.TTU, &vtsi.VTS_PTT_SRPT);
        for (std::uint32_t chapter = 1; chapter <= 10; ++chapter) {
            PTT_SRP& part = Add(unit.PTT_SRP, &unit);
            part.PGCN.Set(title);
            part.PGN.Set(chapter);
        }
        Add(maps.VTS_TMAP_SRP, &maps);
        VTS_TMAP& map = Add(maps.VTS_TMAP, &maps);
        map.MAP_ENT.MAP_EN.reserve(2000);
        // Reserving first keeps the 2,000 appends from reallocating.
        for (std::uint32_t i = 0; i < 2000; ++i) Add(map.MAP_ENT.MAP_EN, &map).VOBU_SA.Set(i);
    }
    vtsi.VTS_VOBU_ADMAP.VOBU_AD.reserve(20000);
    for (std::uint32_t i = 0; i < 20000; ++i)
        Add(vtsi.VTS_VOBU_ADMAP.VOBU_AD, &vtsi.VTS_VOBU_ADMAP).VOBU_SA.Set(37 * i);
}

void BM_TitleSetLayOutAndWrite(benchmark::State& state) {
    VTSI vtsi;
    // The fill happens once, outside timing, so only Write is measured.
    FillTitleSet(vtsi);
    for (auto _ : state) {
        MemorySink sink;
        vtsi.Write(sink, true);
        benchmark::DoNotOptimize(sink.Bytes().data());
        // The sizes of every pass's output are added up, so the reported rate is bytes written per
        // second.
        state.SetBytesProcessed(state.bytes_processed() +
                                static_cast<std::int64_t>(sink.Bytes().size()));
    }
}
BENCHMARK(BM_TitleSetLayOutAndWrite)->Unit(benchmark::kMillisecond);

void BM_TitleSetFill(benchmark::State& state) {
    for (auto _ : state) {
        VTSI vtsi;
        FillTitleSet(vtsi);
        // Size(0) is computed and kept so that the filled tree is used after the fill.
        benchmark::DoNotOptimize(vtsi.Size(0));
    }
}
BENCHMARK(BM_TitleSetFill)->Unit(benchmark::kMillisecond);

void BM_HighlightParseAndWrite(benchmark::State& state) {
    std::vector<Byte> bytes(694);
    // The input bytes follow i × 7, truncated to Byte.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<Byte>(i * 7);
    for (auto _ : state) {
        // A fresh source each pass makes parsing start from the first byte every time.
        MemorySource source(bytes);
        HLI hli;
        hli.AttachFromStream(&source, nullptr, nullptr);
        MemorySink sink;
        hli.Write(sink, false);
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
    // One item is one parse and write of the 694-byte highlight.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HighlightParseAndWrite);

}  // namespace
}  // namespace lumora
