// LM_PreprocessM2V on a 2-minute 720x480 MPEG-2 stream at 6 Mbit/s (its session file removed
// before each run, so every run scans the stream), and ffprobe -show_frames on the same file in
// the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "lumora/lumora.h"

namespace {

// Made once per run and removed at exit.
class StreamFixture {
  public:
    StreamFixture() {
        char pattern[] = "/tmp/lumora-prep-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        folder_ = pattern;
        media_ = folder_ + "/two_minutes.m2v";
        const std::string command =
            "ffmpeg -v error -nostdin -y -f lavfi "
            "-i testsrc2=size=720x480:rate=30000/1001:duration=120 -c:v mpeg2video -b:v 6M "
            "-maxrate 8M -bufsize 1835k -bf 2 -g 15 -aspect 4:3 -threads 1 -f mpeg2video '" +
            media_ + "'";
        ready_ = std::system(command.c_str()) == 0 && LM_Init() == 0;
    }
    ~StreamFixture() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    bool Ready() const { return ready_; }
    const std::string& Media() const { return media_; }
    int64_t Bytes() const { return static_cast<int64_t>(std::filesystem::file_size(media_)); }

  private:
    std::string folder_;
    std::string media_;
    bool ready_ = false;
};

StreamFixture& Fixture() {
    static StreamFixture fixture;
    return fixture;
}

void BM_PreprocessM2V(benchmark::State& state) {
    if (!Fixture().Ready()) {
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Fixture().Bytes());
}
BENCHMARK(BM_FfprobeShowFrames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
