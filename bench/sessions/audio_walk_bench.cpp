// Walking a two-hour title's audio frame by frame: about 225,000 AC-3 frames and 4.3 million
// LPCM units, each located and read through the stream. ffprobe's packet listing of the same
// AC-3 file is timed in the same run for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sessions/audio/audio_stream_classes.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"

namespace lumora {
namespace {

constexpr double kTitleSeconds = 7200.0;

// The two media files and a session importing both, made once per run. The AC-3 file is ten
// seconds from ffmpeg repeated to two hours (frames stand alone, so the copy is a valid stream).
class Fixture {
  public:
    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-audio-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        const std::string piece = folder_ + "/piece.ac3";
        if (std::system(("ffmpeg -v error -y -f lavfi -i 'sine=frequency=440:duration=10.016' "
                         "-ac 6 -ar 48000 -c:a ac3 -b:a 448k '" +
                         piece + "'")
                            .c_str()) != 0)
            std::abort();
        ac3_ = folder_ + "/title.ac3";
        Repeat(piece, ac3_, static_cast<int>(kTitleSeconds / 10.016));
        pcm_ = folder_ + "/title.pcm";
        {
            std::ofstream out(pcm_, std::ios::binary);
            std::vector<char> second(48000 * 4, 3);
            for (int i = 0; i < static_cast<int>(kTitleSeconds); ++i)
                out.write(second.data(), static_cast<std::streamsize>(second.size()));
        }
        RegisterAudioStreamClasses();
        if (session_.Create(folder_ + "/bench.ses") != 0) std::abort();
        std::vector<DVDStream> list;
        if (session_.Import(ac3_, 4, list) != 0 || session_.Import(pcm_, 7, list) != 0)
            std::abort();
        ac3Stream_ = list[0];
        pcmStream_ = list[1];
        if (pcmStream_.SetupAudio(48000, 16, 2, 0, 0, 0.0) != 0) std::abort();
    }
    ~Fixture() {
        ac3Stream_ = DVDStream();
        pcmStream_ = DVDStream();
        session_.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    DVDStream& Ac3() { return ac3Stream_; }
    DVDStream& Pcm() { return pcmStream_; }
    const std::string& Ac3Path() const { return ac3_; }

  private:
    static void Repeat(const std::string& from, const std::string& to, int times) {
        std::ifstream in(from, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::ofstream out(to, std::ios::binary);
        for (int i = 0; i < times; ++i)
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string folder_, ac3_, pcm_;
    DVDSession session_;
    DVDStream ac3Stream_, pcmStream_;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Visits every access unit from the start and reads its payload; answers the unit count.
int64_t WalkAndRead(DVDStream& stream) {
    std::vector<char> buffer(4096);
    int64_t units = 0;
    if (stream.SeekToTime(0.0) != 0) std::abort();
    do {
        const AUInfo* au = stream.GetCurrentAU();
        if (au == nullptr || au->size > buffer.size()) std::abort();
        if (stream.ReadAt(buffer.data(), au->size, 0) != 0) std::abort();
        benchmark::DoNotOptimize(buffer.data());
        ++units;
    } while (stream.NextAU() == 0);
    return units;
}

void BM_WalkAc3TwoHours(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    int64_t units = 0;
    for (auto _ : state) units = WalkAndRead(fixture.Ac3());
    state.counters["frames"] = static_cast<double>(units);
}
BENCHMARK(BM_WalkAc3TwoHours)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WalkPcmTwoHours(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    int64_t units = 0;
    for (auto _ : state) units = WalkAndRead(fixture.Pcm());
    state.counters["units"] = static_cast<double>(units);
}
BENCHMARK(BM_WalkPcmTwoHours)->Unit(benchmark::kMillisecond)->Iterations(3);

// ffprobe listing every packet of the same AC-3 file, as a whole process.
void BM_FfprobeShowPacketsAc3TwoHours(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    const std::string command =
        "ffprobe -v error -show_packets -of compact '" + fixture.Ac3Path() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) std::abort();
}
BENCHMARK(BM_FfprobeShowPacketsAc3TwoHours)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lumora
