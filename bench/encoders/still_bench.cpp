// Still encoding: the menu quality loop, and frames per second of the encoder core beside
// ffmpeg's MPEG-2 encoder at -q:v 2 on the same picture.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_support.h"
#include "encoders/still/m2v_frame_encoder.h"
#include "encoders/still/still_encode_step.h"
#include "encoders/video/sequence_encoder.h"

namespace lumora {
namespace {

class RepeatedPicture : public PictureSource {
  public:
    explicit RepeatedPicture(bench::RgbBitmap& bitmap) : bitmap_(bitmap) {}
    RgbPicture Picture(int) override {
        return {bitmap_.Width(), bitmap_.Height(), bitmap_.Rgb().data()};
    }

  private:
    bench::RgbBitmap& bitmap_;
};

void BM_StillQualityLoopNoisy(benchmark::State& state) {
    const bench::RgbBitmap picture =
        bench::NoisyPicture(720, 480, static_cast<int>(state.range(0)));
    bench::ScratchFolder folder;
    const std::string path = folder / "menu.m2v";
    for (auto _ : state) {
        std::string error;
        if (StillEncodeStep(picture, true, path, ProgressRange(), &error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    M2VFrameEncoder last;
    state.counters["final_quality"] = last.Quality();
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_StillQualityLoopNoisy)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

// Frames per second of the core; range(0) 1: intra only (every frame a still), else I/P/B.
void BM_EncoderFramesPerSecond(benchmark::State& state) {
    bench::RgbBitmap picture = bench::NoisyPicture(720, 480, 20);
    SequenceMode mode;
    EncoderContext context = SetEncoderDefaults(mode, 1);
    context.frame_count = 12;
    if (state.range(0) == 1) context.N = context.M = 1;
    RepeatedPicture source(picture);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeSequence(context, source));
    state.counters["frames_per_second"] = benchmark::Counter(
        12.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EncoderFramesPerSecond)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture through ffmpeg, 60 frames per run so that start-up weighs little.
void BM_FfmpegMpeg2Q2(benchmark::State& state) {
    const bench::RgbBitmap picture = bench::NoisyPicture(720, 480, 20);
    bench::ScratchFolder folder;
    picture.WritePpm(folder / "in.ppm");
    const std::string gop = state.range(0) == 1 ? " -g 1" : "";
    const std::string command = "ffmpeg -v error -nostdin -y -loop 1 -i " + (folder / "in.ppm") +
                                " -frames:v 60 -pix_fmt yuv420p -c:v mpeg2video -q:v 2" + gop +
                                " -threads 1 " + (folder / "out.m2v");
    for (auto _ : state) {
        if (bench::Run(command) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    }
    state.counters["frames_per_second"] = benchmark::Counter(
        60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegMpeg2Q2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lumora
