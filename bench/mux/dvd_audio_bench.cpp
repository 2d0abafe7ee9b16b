// DVD-Audio zone planning: a half-hour and a one-hour 24-bit/96 kHz stereo LPCM object with
// real-time information planned and multiplexed (about a million packs for the hour), and the AU
// list of a one-hour MLP file read from its access-unit headers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dvd_audio_modes.h"
#include "mux/ats_muxer.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/mlp_au_planner.h"
#include "mux/mux_factory.h"
#include "planning/ats_plan.h"
#include "streams/buffered_rt_stream.h"
#include "streams/universal_file_rt_stream.h"

namespace lumora {
namespace {

using bench::Stereo96k24;

constexpr int64_t kHour = 3600LL * 27000000;

std::string BenchFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "lumora-dvda-bench";
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

void BM_PlanAndMultiplexLPCMHour(benchmark::State& state) {
    MuxFactory factory;
    ScopedMuxObjectFactory scoped(factory);
    const std::string folder = BenchFolder();
    const int64_t play_time = kHour / 60 * state.range(0);
    uint32_t packs = 0;
    for (auto _ : state) {
        ATSPlan set;
        CAOBNode& aob = set.AppendAOB();
        aob.SetID(1);
        aob.AppendTrack().AppendIndex().SetPlayTime(play_time);
        aob.SetAudioType(Stereo96k24());
        AddPCM48AUList(aob.AULists(), play_time, Stereo96k24(), 0, ProgressRange());
        AddRTIAUList(aob.AULists(), play_time, 0);
        MuxATS(set, ProgressRange(), folder);
        packs = set.PackCount();
        benchmark::DoNotOptimize(packs);
    }
    state.counters["packs"] = packs;
}
// The argument is the play time in minutes.
BENCHMARK(BM_PlanAndMultiplexLPCMHour)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(30)
    ->Arg(60);

// The MLP file comes from the environment (LUMORA_BENCH_MLP): a one-hour file made once by
// ffmpeg, so the benchmark times the planning alone.
void BM_PlanMLPHour(benchmark::State& state) {
    const char* path = std::getenv("LUMORA_BENCH_MLP");
    if (path == nullptr) {
        state.SkipWithError("LUMORA_BENCH_MLP names no MLP file");
        return;
    }
    size_t units = 0;
    for (auto _ : state) {
        universal_file_rt_stream file(path, file_open::kRead);
        buffered_rt_stream stream(&file, kMLPReadBuffer, 0, nullptr);
        AUListMap map;
        PlanMLPAUs(map, kHour, stream, 0, ProgressRange(), path);
        units = map.begin()->second->Size();
        benchmark::DoNotOptimize(units);
    }
    state.counters["AUs"] = static_cast<double>(units);
}
BENCHMARK(BM_PlanMLPHour)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
