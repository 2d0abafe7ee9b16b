// Opening a script of 500 program chains in 99 title sets and walking every element through
// the editors, and the look-up of program chains by name.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "editors/lm_editor.h"
#include "opened_script.h"

namespace lumora {
namespace {

// Ninety-nine title sets, each written with one title of two parts and one menu language unit
// holding one search pointer, and 500 program chains, each with two entry points and one track of
// two streams.
constexpr int kTitleSets = 99;
constexpr int kChains = 500;

std::string ScriptText() {
    std::ostringstream text;
    text << "DVDTitle = { VTS = [ ";
    for (int s = 1; s <= kTitleSets; ++s) {
        // The separator goes before every set but the first, so set 1 opens the list bare and set
        // 2 is written after a comma and a space. The chain loop below joins its entries the same
        // way.
        text << (s > 1 ? ", " : "") << "vts" << s << " = { VTSTT = [ tt1 = { VTS_PTT = [ "
             << "ptt1 = { }, ptt2 = { } ]; } ]; VTSM = { VTSM_LU = [ lu1 = { LCD = 25966; "
             << "LU_PGCI_SRP = [ srp1 = { } ]; } ]; }; }";
    }
    text << " ]; PGC = [ ";
    for (int c = 1; c <= kChains; ++c) {
        text << (c > 1 ? ", " : "") << "pgc" << c << " = { domain = \"VTS\"; entryPoint = [ "
             << "bp1 = { bPointType = \"PGENTRY\"; }, bp2 = { } ]; track = [ trk1 = { Stream = "
             << "[ strm1 = { }, strm2 = { } ]; } ]; }";
    }
    text << " ]; }";
    return text.str();
}

// Counts each element reached: every container adds one for itself plus the child count its getter
// reports. With the counts ScriptText writes, a title set adds 3 + 2 + 1 = 6 and a chain adds 2 +
// 3 + 1 = 6, so 99 sets and 500 chains give 3594.
size_t WalkAll(LMEditor& script) {
    size_t visited = 0;
    VTSEditorArray sets;
    for (VTSEditor set : script.GetVTSArray(sets)) {
        TTEditorArray titles;
        for (TTEditor title : set.GetTitleArray(titles)) {
            EditorArray<PTTEditor> parts;
            visited += title.GetPTTArray(parts).GetCount() + 1;
        }
        VTSMEditor menu;
        LUEditorArray units;
        for (LUEditor unit : set.GetVTSM(menu).GetLUArray(units)) visited += unit.GetSRPCount() + 1;
        ++visited;
    }
    PGCArray chains;
    for (PGCEditor chain : script.GetPGCArray(chains)) {
        EntryPointEditorArray entries;
        for (EntryPointEditor entry : chain.GetEntryPointArray(entries)) {
            // Passing the breakpoint type through DoNotOptimize stops the compiler from dropping
            // the entry getters as unused work.
            benchmark::DoNotOptimize(entry.GetBPointType());
            ++visited;
        }
        TrackEditorArray tracks;
        for (TrackEditor track : chain.GetTrackArray(tracks)) {
            StreamEditorArray streams;
            visited += track.GetStreamArray(streams).GetCount() + 1;
        }
        ++visited;
    }
    return visited;
}

void BM_OpenAndWalkScript(benchmark::State& state) {
    size_t visited = 0;
    for (auto _ : state) {
        // The script is parsed again on every iteration, so this timing covers opening as well as
        // the walk.
        bench::OpenedScript opened(ScriptText());
        LMEditor script = opened.Editor();
        visited = WalkAll(script);
        benchmark::DoNotOptimize(visited);
    }
    // Reports the element count of the last iteration as a counter beside the time.
    state.counters["elements"] = static_cast<double>(visited);
}
BENCHMARK(BM_OpenAndWalkScript)->Unit(benchmark::kMillisecond);

void BM_WalkOpenScript(benchmark::State& state) {
    bench::OpenedScript opened(ScriptText());
    LMEditor script = opened.Editor();
    WalkAll(script);  // the first walk creates the children the getters make
    for (auto _ : state) benchmark::DoNotOptimize(WalkAll(script));
}
BENCHMARK(BM_WalkOpenScript)->Unit(benchmark::kMillisecond);

void BM_FindPGCByName(benchmark::State& state) {
    bench::OpenedScript opened(ScriptText());
    LMEditor script = opened.Editor();
    // The key is built from kChains, giving PGC500, the number of the last chain ScriptText
    // writes.
    const std::string key = "PGC" + std::to_string(kChains);
    PGCEditor chain;
    for (auto _ : state) benchmark::DoNotOptimize(script.FindPGC(key, chain).GetNode());
}
BENCHMARK(BM_FindPGCByName);

}  // namespace
}  // namespace lumora
