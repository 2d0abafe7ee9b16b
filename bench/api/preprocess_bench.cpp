// LM_PreprocessM2V on a 2-minute 720x480 MPEG-2 stream at 6 Mbit/s (its session file removed
// before each run, so every run scans the stream), and ffprobe -show_frames on the same file in
// the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "lumora/lumora.h"
#include "mpeg2_stream_fixture.h"

namespace {

// Made once per run and removed at exit.
lumora::bench::Mpeg2StreamFixture& Fixture() {
    static lumora::bench::Mpeg2StreamFixture fixture(
        lumora::bench::Mpeg2StreamFixture::Ending::kAsEncoded);
    return fixture;
}

// The stream, and the library started to read it.
bool Ready() {
    static const bool ready = Fixture().Ready() && LM_Init() == 0;
    return ready;
}

void BM_PreprocessM2V(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("ffmpeg could not make the stream");
        return;
    }
    const std::string session = Fixture().Media() + ".ses";
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(session.c_str());
        state.ResumeTiming();
        if (LM_PreprocessM2V(Fixture().Media().c_str(), nullptr, nullptr) != 0) {
            state.SkipWithError("LM_PreprocessM2V failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Fixture().Bytes());
}
BENCHMARK(BM_PreprocessM2V)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FfprobeShowFrames(benchmark::State& state) {
    lumora::bench::RunFfprobeShowFrames(state, Fixture());
}
BENCHMARK(BM_FfprobeShowFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
