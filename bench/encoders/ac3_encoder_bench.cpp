// AC-3 encoding of ten minutes of 5.1 at 448 kbit/s on one thread, with and without the input
// stages, beside ffmpeg's encoder (-threads 1) on the same samples; and the processor time of
// five minutes of stereo at 192 kbit/s and of 5.1 at 448 kbit/s against ffmpeg's in one run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "encoders/ac3/ac3_command.h"

namespace lumora {
namespace {

constexpr int kRate = 48000;
constexpr int kLoopSeconds = 10;  // the signal repeats; the encoder cannot tell
constexpr int kSeconds = 600;     // ten minutes
constexpr int kChannels = 6;

// Ten seconds of six music-like channels (tones with harmonics, onsets and a noise floor).
std::vector<int16_t> MakeSignal() {
    // Interleaved by sample: 48000 × 10 × 6 = 2,880,000 values, with channel c of sample n at n ×
    // 6 + c.
    std::vector<int16_t> samples(static_cast<size_t>(kRate) * kLoopSeconds * kChannels);
    // A fixed seed makes the noise, and so the whole signal, the same on every run.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int c = 0; c < kChannels; ++c) {
        // Channel 5 sits at 50 Hz; the others step up from 150 Hz by 70 Hz, giving 150, 220, 290,
        // 360 and 430 Hz.
        const double pitch = c == 5 ? 50.0 : 150.0 + 70.0 * c;
        double phase = 0;
        for (int n = 0; n < kRate * kLoopSeconds; ++n) {
            const double t = static_cast<double>(n) / kRate;
            // The phase is accumulated rather than computed from t, so the ±0.3% vibrato at 5 Hz
            // bends the pitch without phase jumps.
            phase += 2 * M_PI * pitch * (1 + 0.003 * std::sin(2 * M_PI * 5 * t)) / kRate;
            // Time within a 0.4 s note, shifted 0.07 s per channel so the channels' onsets are
            // staggered.
            const double note = std::fmod(t + 0.07 * c, 0.4);
            double v = 0;
            for (int h = 1; h <= 8; ++h) v += std::sin(h * phase) / h;
            // Each note decays from 1 to about exp(-1.6) ≈ 0.2 by its end; the sum of eight 1/h
            // harmonics is scaled by 0.25 and a noise floor of 0.003 standard deviation is added.
            v = 0.25 * std::exp(-4 * note) * v + 0.003 * noise(random);
            // Clamped to [-1, 1] and scaled by 32767, so full scale maps to ±32767 and the value
            // cannot wrap in int16_t.
            samples[static_cast<size_t>(n) * kChannels + c] =
                static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
        }
    }
    return samples;
}

// Holds the signal in memory and writes it to a fresh temporary folder as raw 16-bit samples, both
// the six channels and a two-channel copy, for the ffmpeg runs to read.
struct Fixture {
    // Declared before folder, so the signal is built before the constructor body writes it out.
    std::vector<int16_t> signal = MakeSignal();
    std::string folder;
    Fixture() {
        // mkdtemp replaces the trailing X characters in place, so the pattern must be a writable
        // array.
        char name[] = "/tmp/lumora-ac3-bench-XXXXXX";
        folder = mkdtemp(name);
        std::ofstream out(folder + "/in.pcm", std::ios::binary);
        out.write(reinterpret_cast<const char*>(signal.data()),
                  static_cast<std::streamsize>(signal.size() * 2));
        // The front pair alone, for the stereo encodes.
        std::vector<int16_t> pair(signal.size() / kChannels * 2);
        for (size_t n = 0; n < pair.size() / 2; ++n) {
            pair[2 * n] = signal[n * kChannels];
            pair[2 * n + 1] = signal[n * kChannels + 1];
        }
        std::ofstream stereo(folder + "/stereo.pcm", std::ios::binary);
        stereo.write(reinterpret_cast<const char*>(pair.data()),
                     static_cast<std::streamsize>(pair.size() * 2));
    }
    // Removes the folder through the shell when the shared fixture is destroyed at program exit.
    ~Fixture() { std::system(("rm -rf '" + folder + "'").c_str()); }
};

// A function-local static is built on first use only, so the signal and files are made once and
// shared by every benchmark here.
Fixture& SharedFixture() {
    static Fixture fixture;
    return fixture;
}

// Argument 0: the encode alone. Argument 1: the input stages too, on every frame: de-emphasis
// (command 7), the surround phase shift (command 15, two runs of 768) and the LFE low-pass.
void BM_Ac3Encode51At448TenMinutes(benchmark::State& state) {
    Fixture& f = SharedFixture();
    const bool stages = state.range(0) != 0;
    ac3::Ac3EncoderCore core;
    // One frame of interleaved doubles, refilled from the signal before each encode.
    std::array<double, ac3::kFrameSamples * kChannels> frame{};
    std::array<uint16_t, ac3::kMaxFrameWords> words{};
    const int loop_frames = kRate * kLoopSeconds / ac3::kFrameSamples;
    const int frames = kRate * kSeconds / ac3::kFrameSamples;
    const uint16_t mode = 7 | (1 << 3);  // 3/2 with LFE at 48 kHz
    ac3::AC3ChannelParams channels;
    ac3::AC3EncodeParams params;
    // Channel c reads frame[c], frame[c + 6] and so on; the stage parameters and the encode
    // parameters address the same frame.
    for (int c = 0; c < kChannels; ++c) {
        channels.channel[c] = frame.data() + c;
        channels.stride[c] = kChannels;
        params.channel[c] = frame.data() + c;
        params.stride[c] = kChannels;
    }
    params.mode = mode | (6 << 9);  // no compression profile
    params.frame_size = 30 << 8;    // 448 kbit/s
    // The LFE low-pass is requested only when the input stages run.
    params.options = stages ? ac3::kOptionLfeLowPass : 0;
    params.bsi[1] = 27;
    ac3::AC3FrameResult result;
    ac3::AC3EncodeCall call{&params, words.data(), &result};
    // Summed and passed to DoNotOptimize so the encoded output counts as used.
    int64_t bytes = 0;
    for (auto _ : state) {
        // Resetting at the top of each iteration starts every ten-minute encode from a fresh
        // encoder state.
        ac3::ac3_command(core, ac3::kCommandReset, {}, 0);
        for (int i = 0; i < frames; ++i) {
            const int16_t* source = f.signal.data() + static_cast<size_t>(i % loop_frames) *
                                                          ac3::kFrameSamples * kChannels;
            // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
            for (size_t k = 0; k < frame.size(); ++k) frame[k] = source[k] / 32768.0;
            if (stages) {
                // Mode, offsets and sample count are set again each frame because the phase-shift
                // runs below change them.
                channels.mode = mode;
                channels.offset.fill(0);
                channels.samples = ac3::kFrameSamples;
                ac3::ac3_command(core, ac3::kCommandDeemphasis, &channels, 0);
                channels.mode = mode | ac3::kModePhaseShift;
                channels.samples = ac3::SurroundPhaseShifter::kRun;
                for (int run = 0; run < 2; ++run) {
                    // With runs of 768 samples, run 0 starts at element 0 and run 1 at 6 × 768 =
                    // 4608, the second half of the interleaved frame.
                    channels.offset.fill(kChannels * ac3::SurroundPhaseShifter::kRun * run);
                    ac3::ac3_command(core, ac3::kCommandPhaseShift, &channels, 0);
                }
            }
            ac3::ac3_command(core, ac3::kCommandEncodeFrame, &call, 0);
            // result.words counts 16-bit words, so each adds two bytes.
            bytes += 2 * result.words;
        }
    }
    benchmark::DoNotOptimize(bytes);
    // As a rate, audio seconds per second of elapsed time: 600 seconds encoded in 20 seconds shows
    // as 30 times real time.
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Ac3Encode51At448TenMinutes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_FfmpegAc3Encode51At448TenMinutes(benchmark::State& state) {
    Fixture& f = SharedFixture();
    // -stream_loop 59 plays the ten-second file 60 times, 600 seconds in all, matching the
    // in-process encode.
    const std::string command = "ffmpeg -v error -y -stream_loop " +
                                std::to_string(kSeconds / kLoopSeconds - 1) +
                                " -f s16le -ar 48000 -ac 6 -channel_layout 5.1 -i '" + f.folder +
                                "/in.pcm' -threads 1 -c:a ac3 -b:a 448k -f ac3 /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegAc3Encode51At448TenMinutes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Processor time of all threads of this process, with nanosecond fields.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// RUSAGE_CHILDREN covers only children that have finished and been waited for; std::system waits,
// so a run's ffmpeg and shell time appear once it returns.
double ChildrenSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Comparison {
    const char* layout;  // ffmpeg's
    const char* file;
    int channels;
    uint16_t mode;  // acmod and lfeon
    int kbps;
    // Shifted into the high byte of frame_size: 20 << 8 = 5120 and 30 << 8 = 7680.
    int frmsizecod;
};

constexpr Comparison kComparisons[] = {
    {"stereo", "stereo.pcm", 2, 2, 192, 20},
    {"5.1", "in.pcm", 6, 7 | (1 << 3), 448, 30},
};

// Processor time of five minutes through our core (from 16-bit samples in memory) and through
// ffmpeg's encoder (-threads 1, from the same samples in a file), and their ratio. Argument:
// 0 stereo at 192 kbit/s, 1 5.1 at 448 kbit/s.
void BM_Ac3ProcessorTimeAgainstFfmpeg(benchmark::State& state) {
    constexpr int kCompareSeconds = 300;
    Fixture& f = SharedFixture();
    // range(0) picks the row: 0 the stereo case, 1 the 5.1 case.
    const Comparison& c = kComparisons[state.range(0)];
    ac3::Ac3EncoderCore core;
    std::array<double, ac3::kFrameSamples * kChannels> frame{};
    std::array<uint16_t, ac3::kMaxFrameWords> words{};
    const int loop_frames = kRate * kLoopSeconds / ac3::kFrameSamples;
    const int frames = kRate * kCompareSeconds / ac3::kFrameSamples;
    ac3::AC3EncodeParams params;
    // Encoder channels L C R Ls Rs LFE from the interleaved 5.1 order L R C LFE Ls Rs.
    static constexpr int kFrom[6] = {0, 2, 1, 4, 5, 3};
    // Encoder channel e reads interleaved position kFrom[e], stepping by six values per sample.
    for (int e = 0; e < kChannels; ++e) {
        params.channel[e] = frame.data() + kFrom[e];
        params.stride[e] = kChannels;
    }
    if (c.channels == 2) params.channel[2] = frame.data() + 1;
    params.mode = c.mode | (6 << 9);
    params.frame_size = static_cast<uint16_t>(c.frmsizecod << 8);
    params.bsi[1] = 27;
    ac3::AC3FrameResult result;
    ac3::AC3EncodeCall call{&params, words.data(), &result};
    // -stream_loop 29 plays the file 30 times, 300 seconds, the same span as the in-process
    // frames.
    const std::string command =
        "ffmpeg -v error -y -threads 1 -stream_loop " +
        std::to_string(kCompareSeconds / kLoopSeconds - 1) + " -f s16le -ar 48000 -ac " +
        std::to_string(c.channels) + " -channel_layout " + c.layout + " -i '" + f.folder + "/" +
        c.file + "' -threads 1 -c:a ac3 -b:a " + std::to_string(c.kbps) + "k -f ac3 /dev/null";
    double ours = 0, theirs = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        // Only the encode loop falls between the two process-time readings, so the ffmpeg run
        // after it is not charged to ours.
        const double start = ProcessSeconds();
        ac3::ac3_command(core, ac3::kCommandReset, {}, 0);
        for (int i = 0; i < frames; ++i) {
            const int16_t* source = f.signal.data() + static_cast<size_t>(i % loop_frames) *
                                                          ac3::kFrameSamples * kChannels;
            for (size_t k = 0; k < frame.size(); ++k) frame[k] = source[k] / 32768.0;
            ac3::ac3_command(core, ac3::kCommandEncodeFrame, &call, 0);
            bytes += 2 * result.words;
        }
        ours += ProcessSeconds() - start;
        const double children = ChildrenSeconds();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        // The child-time difference across one std::system call is the processor time of that
        // ffmpeg run.
        theirs += ChildrenSeconds() - children;
    }
    benchmark::DoNotOptimize(bytes);
    // Each counter is averaged over the iterations, three by the registration below.
    state.counters["ours_cpu_s"] = ours / static_cast<double>(state.iterations());
    state.counters["ffmpeg_cpu_s"] = theirs / static_cast<double>(state.iterations());
    // Guarded so that a zero child time reports a ratio of 0 rather than dividing by zero.
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_Ac3ProcessorTimeAgainstFfmpeg)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace lumora
