// The import scan of a 2-minute 720x480 MPEG-2 stream (about 90 MB), and ffprobe -show_frames
// on the same file in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "mpeg2_stream_fixture.h"
#include "runtime/debug_output.h"
#include "sessions/video/navigation_scan.h"
#include "sessions/video/video_param_managers.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// Made once per run and removed at exit; the parser reads up to the sequence end code.
bench::Mpeg2StreamFixture& Fixture() {
    static bench::Mpeg2StreamFixture fixture(bench::Mpeg2StreamFixture::Ending::kSequenceEnd);
    return fixture;
}

void BM_ScanMPEG2Stream(benchmark::State& state) {
    if (!Fixture().Ready()) {
        state.SkipWithError("ffmpeg could not make the stream");
        return;
    }
    DebugOutputCapture quiet;
    size_t pictures = 0;
    for (auto _ : state) {
        AVTree params("MPEGVideoParams");
        MPEGVideoParamManagerAVTree manager(&params, Fixture().Folder() + "/stream");
        universal_file_rt_stream file(Fixture().Media(), file_open::kRead);
        CMPEGFileParser parser(&file, nullptr, nullptr);
        CAVTreeNavigationProcessing sink(manager, false);
        if (CNavigationCreator(parser, sink).CreateAll() != 0) {
            state.SkipWithError("scan failed");
            return;
        }
        pictures = manager.GetPicHeaderContainer(false)->Count() - 1;
    }
    state.counters["pictures"] = static_cast<double>(pictures);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Fixture().Bytes());
}
BENCHMARK(BM_ScanMPEG2Stream)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FfprobeShowFrames(benchmark::State& state) {
    lumora::bench::RunFfprobeShowFrames(state, Fixture());
}
BENCHMARK(BM_FfprobeShowFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace lumora
