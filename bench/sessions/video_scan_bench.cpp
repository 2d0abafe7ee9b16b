// The import scan of a 2-minute 720x480 MPEG-2 stream (about 90 MB), and ffprobe -show_frames
// on the same file in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "runtime/debug_output.h"
#include "sessions/video/navigation_scan.h"
#include "sessions/video/video_param_managers.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// Made once per run and removed at exit.
class ScanFixture {
  public:
    ScanFixture() {
        char pattern[] = "/tmp/lumora-video-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        folder_ = pattern;
        media_ = folder_ + "/two_minutes.m2v";
        const std::string command =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=720x480:rate=30000/1001:duration=120 "
            "-c:v mpeg2video -b:v 6M -maxrate 8M -bufsize 1835k -bf 2 -g 15 -aspect 4:3 "
            "-f mpeg2video '" +
            media_ + "' && printf '\\000\\000\\001\\267' >> '" + media_ + "'";
        ready_ = std::system(command.c_str()) == 0;
    }
    ~ScanFixture() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    bool Ready() const { return ready_; }
    const std::string& Media() const { return media_; }
    std::string Base() const { return folder_ + "/stream"; }

  private:
    std::string folder_;
    std::string media_;
    bool ready_ = false;
};

ScanFixture& Fixture() {
    static ScanFixture fixture;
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
        MPEGVideoParamManagerAVTree manager(&params, Fixture().Base());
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(Fixture().Media())));
}
BENCHMARK(BM_ScanMPEG2Stream)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_FfprobeShowFrames(benchmark::State& state) {
    if (!Fixture().Ready()) {
        state.SkipWithError("ffmpeg could not make the stream");
        return;
    }
    const std::string command =
        "ffprobe -v error -show_frames '" + Fixture().Media() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffprobe failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(Fixture().Media())));
}
BENCHMARK(BM_FfprobeShowFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace lumora
