// Still encoding: the menu quality loop, one still beside one intra picture of ffmpeg's MPEG-2
// encoder, and frames per second of the encoder core beside ffmpeg at -q:v 2 on the same picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>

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

// Processor seconds (user and system) of this process, or of its finished children.
double ProcessorSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The processor seconds of one shell command; -1 when it fails.
double CommandSeconds(const std::string& command) {
    const double before = ProcessorSeconds(RUSAGE_CHILDREN);
    if (bench::Run(command) != 0) return -1.0;
    return ProcessorSeconds(RUSAGE_CHILDREN) - before;
}

// One 720 x 480 still beside one intra picture of ffmpeg at the same quantiser scale (our
// quality 2, -q:v 2: quantiser_scale_code 2), from the same RGB pixels, single-threaded. Both are
// measured in processor time, which a busy machine disturbs less than elapsed time. ffmpeg's time
// per picture is the difference between a run of 1 + kFrames pictures and a run of one picture,
// divided by kFrames, so that its process start and set-up do not count. Counters: still_ms,
// ffmpeg_ms, their ratio, and the bytes of each picture. range(0): the grain of the picture.
void BM_OneStillBesideFfmpegIntraPicture(benchmark::State& state) {
    constexpr int kStills = 10;
    constexpr int kFrames = 100;
    bench::RgbBitmap picture = bench::NoisyPicture(720, 480, static_cast<int>(state.range(0)));
    bench::ScratchFolder folder;
    const std::string still = folder / "still.m2v";
    const std::string raw = folder / "picture.rgb";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.Rgb().data()),
               static_cast<std::streamsize>(picture.Rgb().size()));
    const auto ffmpeg = [&](int frames) {
        return "ffmpeg -v error -nostdin -y -threads 1 -filter_threads 1 -f rawvideo "
               "-pix_fmt rgb24 -s 720x480 -stream_loop -1 -i " +
               raw + " -frames:v " + std::to_string(frames) +
               " -pix_fmt yuv420p -c:v mpeg2video -q:v 2 -g 1 -threads 1 -f mpeg2video " +
               (folder / "ffmpeg.m2v");
    };
    M2VFrameEncoder encoder;
    encoder.SetDestination(still);
    encoder.SetQuality(2);
    double still_seconds = 0, ffmpeg_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double processor = ProcessorSeconds(RUSAGE_SELF);
        for (int i = 0; i < kStills; ++i) {
            if (encoder.Encode(picture) != 0) {
                state.SkipWithError(encoder.LastError().c_str());
                return;
            }
        }
        still_seconds += (ProcessorSeconds(RUSAGE_SELF) - processor) / kStills;
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
            kStills);
        const double one = CommandSeconds(ffmpeg(1));
        const double many = CommandSeconds(ffmpeg(1 + kFrames));
        if (one < 0 || many < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        ffmpeg_seconds += (many - one) / kFrames;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["still_ms"] = 1000.0 * still_seconds / n;
    state.counters["ffmpeg_ms"] = 1000.0 * ffmpeg_seconds / n;
    state.counters["ratio"] = still_seconds / ffmpeg_seconds;
    state.counters["still_bytes"] = static_cast<double>(std::filesystem::file_size(still));
    state.counters["ffmpeg_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / "ffmpeg.m2v") / (1 + kFrames));
}
BENCHMARK(BM_OneStillBesideFfmpegIntraPicture)
    ->Arg(20)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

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
