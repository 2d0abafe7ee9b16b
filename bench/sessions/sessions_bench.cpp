// Speed of a session whose stream holds 200,000 access units, about a two-hour video: opening
// it (session file, stream file, navigation table), walking every unit and seeking 10,000 times.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "table_stream.h"

namespace lumora::testing {
namespace {

constexpr size_t kUnits = 200000;
// Each unit lasts 1001/30000 s, about 0.03337 s, so 200,000 units span about 6,673 s.
constexpr double kUnitSeconds = 1001.0 / 30000.0;
constexpr int kSeeks = 10000;

// The session and its stream file, written once for every benchmark of the run.
class Fixture {
  public:
    // Writes the session file and its one stream once, and aborts on any failure.
    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lumora-sessions-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder_ = pattern;
        path_ = folder_ + "/feature.ses";
        DVDSession session;
        DVDStream stream;
        if (session.Create(path_) != 0 || session.NewStream(eSPUStream, stream, false) != 0) {
            std::abort();
        }
        std::vector<uint32_t> sizes(kUnits);
        // Sizes cycle with period 97 in steps of 300: unit 0 is 2000 bytes, unit 96 is 30,800 and
        // unit 97 is 2000 again.
        for (size_t i = 0; i < kUnits; ++i) sizes[i] = 2000 + static_cast<uint32_t>(i % 97) * 300;
        // The stream's table is set directly through TableStream, with every unit lasting
        // kUnitSeconds.
        static_cast<TableStream*>(stream.Get())->SetTable(sizes, kUnitSeconds);
        if (stream.Save() != 0 || session.Close() != 0) std::abort();
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& Path() const { return path_; }

  private:
    // classes_ is declared first, so it is constructed before the constructor body runs and
    // destroyed after the destructor body has removed the folder.
    TableStreamClasses classes_;
    std::string folder_;
    std::string path_;
};

const Fixture& TheFixture() {
    // The fixture is built on the first call and shared by all three benchmarks.
    static Fixture fixture;
    return fixture;
}

// Every pass reopens the session and stream 1 and seeks to 0, so the timing includes loading the
// navigation table.
void BM_OpenSessionAndNavigation(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    for (auto _ : state) {
        DVDSession session;
        DVDStream stream;
        if (session.Open(fixture.Path()) != 0 || session.OpenStream(1, stream) != 0 ||
            stream.SeekToTime(0.0) != 0) {
            state.SkipWithError("open failed");
            // After marking the error, break leaves the loop at once.
            break;
        }
        benchmark::DoNotOptimize(stream.GetCurrentAU());
    }
    state.counters["units"] = kUnits;
}

void BM_WalkEveryUnit(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    DVDSession session;
    DVDStream stream;
    if (session.Open(fixture.Path()) != 0 || session.OpenStream(1, stream) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        uint64_t bytes = 0;
        size_t units = 0;
        // Each pass rewinds to the first unit; this seek's result is not checked.
        stream.SeekToTime(0.0);
        do {
            bytes += stream.GetCurrentAU()->size;
            ++units;
        } while (stream.NextAU() == 0);
        // A walk that does not visit exactly 200,000 units marks the run as failed.
        if (units != kUnits) state.SkipWithError("walk lost units");
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUnits));
}

void BM_Seek10000Times(benchmark::State& state) {
    const Fixture& fixture = TheFixture();
    DVDSession session;
    DVDStream stream;
    if (session.Open(fixture.Path()) != 0 || session.OpenStream(1, stream) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    const double duration = kUnits * kUnitSeconds;
    for (auto _ : state) {
        // The seed is reset each pass, so every pass makes the same 10,000 seeks.
        uint32_t seed = 12345;
        uint64_t offsets = 0;
        for (int i = 0; i < kSeeks; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // seed >> 8 keeps 24 bits, and dividing by 2^24 gives a value in [0, 1). For example,
            // 2^23 maps to duration / 2, about 3,336.7 s.
            const double time = duration * (static_cast<double>(seed >> 8) / (1u << 24));
            // A failed seek marks the run failed, but the loop still reads the current unit.
            if (stream.SeekToTime(time) != 0) state.SkipWithError("seek failed");
            offsets += stream.GetCurrentAU()->offset;
        }
        benchmark::DoNotOptimize(offsets);
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

BENCHMARK(BM_OpenSessionAndNavigation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkEveryUnit)->Unit(benchmark::kMillisecond);
// Seek timing is reported in microseconds, because a pass of 10,000 seeks is far shorter than
// opening or walking.
BENCHMARK(BM_Seek10000Times)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora::testing
