// WAV to DVD linear PCM of ten minutes of 24-bit stereo, beside sox writing big-endian raw.
#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

#include "bench_support.h"
#include "encoders/audio/wav_encoder.h"

namespace lumora {
namespace {

constexpr uint32_t kSeconds = 600;

// An audio target that supplies only a raw output path and accepts every setup call with 0, so the
// conversion writes the raw file without any further model behind it.
class RawOnlyStream : public AudioStreamTarget {
  public:
    explicit RawOnlyStream(std::string raw) : raw_(std::move(raw)) {}
    std::string GetRawFilePath() override { return raw_; }
    int SetRawFile(const std::string&) override { return 0; }
    int SetupAudio(uint32_t, uint16_t, uint16_t, int64_t, int32_t, int64_t) override { return 0; }
    int Save() override { return 0; }

  private:
    std::string raw_;
};

// Writes v little-endian: 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
}

// Ten minutes of 48 kHz 24-bit stereo noise.
void WriteWav(const std::string& path) {
    // Six bytes per sample pair (two channels of three bytes): 288,000 bytes per second,
    // 172,800,000 for ten minutes.
    const uint32_t data = 48000 * 6 * kSeconds;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size excludes its first eight bytes: the 36 bytes of header that follow plus the
    // data.
    Put32(out, 36 + data);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    // Format tag 1 (integer PCM) and two channels, packed as two little-endian 16-bit fields.
    Put32(out, 1 | (2 << 16));
    Put32(out, 48000);
    Put32(out, 48000 * 6);
    // Block align of 6 bytes and 24 bits per sample, packed the same way.
    Put32(out, 6 | (24 << 16));
    out.write("data", 4);
    Put32(out, data);
    std::vector<char> block(48000 * 6);
    std::mt19937 random(5);
    // Only the low byte of each 32-bit draw is kept; the one-second block is then repeated 600
    // times.
    for (char& c : block) c = static_cast<char>(random());
    for (uint32_t s = 0; s < kSeconds; ++s)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

struct Fixture {
    // Declared before wav, so the folder exists when wav's initializer asks it for a path.
    bench::ScratchFolder folder;
    std::string wav = folder / "in.wav";
    Fixture() { WriteWav(wav); }
};

// Built once on first use and shared by both benchmarks, so they convert the same file.
Fixture& SharedFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_WavToLpcm24BitStereo10Minutes(benchmark::State& state) {
    Fixture& f = SharedFixture();
    RawOnlyStream stream(f.folder / "out.lpcm");
    for (auto _ : state) {
        if (WAVEncoder().Encode(stream, f.wav, nullptr, nullptr) != 0) {
            state.SkipWithError("conversion failed");
            break;
        }
    }
    // Counts the input data bytes, 172,800,000 per iteration, for both converters alike.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 48000 * 6 * kSeconds);
}
BENCHMARK(BM_WavToLpcm24BitStereo10Minutes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SoxBigEndian24BitStereo10Minutes(benchmark::State& state) {
    Fixture& f = SharedFixture();
    // -B asks sox for big-endian raw output, the byte order the linear PCM conversion produces
    // too.
    const std::string command = "sox " + f.wav + " -t raw -B " + (f.folder / "out.raw");
    for (auto _ : state) {
        if (bench::Run(command) != 0) {
            state.SkipWithError("sox failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 48000 * 6 * kSeconds);
}
BENCHMARK(BM_SoxBigEndian24BitStereo10Minutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lumora
