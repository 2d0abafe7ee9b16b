// Access-unit lists hold a whole title: a 2-hour NTSC video list must be filled, completed and
// searched well within a second at about 17 bytes a picture; regular audio lists keep no record
// per frame, and walking them byte-wise allocates nothing; a time grid of many runs answers as
// fast as one of a single run.
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "planning/audio_au_list.h"
#include "planning/time_grid.h"
#include "planning/video_au_list.h"

namespace lumora {
namespace {

constexpr int32_t kNTSCField = 450450;
constexpr int64_t kNTSCFrame = 2 * kNTSCField;
constexpr uint32_t kTwoHourPictures = 216000;  // 2 h at 29.97 frames per second
constexpr uint32_t kGOP = 15;                  // I B B P B B P ... in decode order

// The decode-order picture i of open GOPs of 15: I(2) B(0) B(1) P(5) B(3) B(4) ...
VideoAURecord Picture(uint32_t i) {
    const uint32_t gop = i / kGOP;
    const uint32_t k = i % kGOP;
    VideoAURecord record;
    record.size = 12000 + (i % 7) * 100;
    const uint32_t display = k == 0 ? 2 : (k % 3 == 0 ? k + 2 : k - 1);
    record.pts = (int64_t{gop} * kGOP + display) * kNTSCFrame;
    record.duration = kNTSCFrame;
    record.gop_start = k == 0;
    record.picture_coding_type = k == 0 ? 1 : (k % 3 == 0 ? 2 : 3);
    record.picture_structure = 3;
    record.top_field_first = true;
    record.frame_start_offset = k == 0 ? 24 : 0;
    return record;
}

void BM_VideoTitleAddCompleteLookup(benchmark::State& state) {
    uint64_t storage = 0;
    for (auto _ : state) {
        VideoAUList list(kNTSCField);
        list.Reserve(kTwoHourPictures);
        for (uint32_t i = 0; i < kTwoHourPictures; ++i) list.AddAU(Picture(i));
        list.Complete((int64_t{kTwoHourPictures} + 2) * kNTSCFrame);
        // One look-up per half-second VOBU.
        for (uint32_t i = 0; i < kTwoHourPictures; i += kGOP) {
            AUIterator found = list.Lookup(int64_t{i} * kNTSCFrame);
            benchmark::DoNotOptimize(found.BytePosition());
        }
        storage = list.StorageBytes();
    }
    state.counters["bytes/picture"] =
        benchmark::Counter(static_cast<double>(storage) / kTwoHourPictures);
}
BENCHMARK(BM_VideoTitleAddCompleteLookup)->Unit(benchmark::kMillisecond);

// Audio lists of 2 hours: 225000 AC-3 frames of 32 ms, 4.32 million LPCM frames of 1/600 s.
AudioAUList MakeAC3() {
    AudioAUList list(AUList::StreamType::kAC3);
    for (uint32_t i = 0; i < 225000; ++i) list.AddAU({1536, int64_t{i} * 42336000});
    return list;
}

AudioAUList MakeLPCM() {
    PCMCodingMode mode;
    mode.SetChannels(2);
    AudioAUList list(mode);
    const uint32_t bytes = mode.FrameBytes();
    for (uint32_t i = 0; i < 4320000; ++i) list.AddAU({bytes, int64_t{i} * 2205000});
    return list;
}

void BM_AudioListFill(benchmark::State& state, AudioAUList (*make)()) {
    uint64_t storage = 0;
    uint32_t runs = 0;
    for (auto _ : state) {
        AudioAUList list = make();
        storage = list.StorageBytes() + sizeof(AudioAUList);
        runs = static_cast<uint32_t>(list.Grid().Runs().size());
        benchmark::DoNotOptimize(list.TotalBytes());
    }
    state.counters["list bytes"] = benchmark::Counter(static_cast<double>(storage));
    state.counters["grid runs"] = benchmark::Counter(runs);
}
BENCHMARK_CAPTURE(BM_AudioListFill, AC3, MakeAC3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AudioListFill, LPCM, MakeLPCM)->Unit(benchmark::kMillisecond);

// The pack planner walks a stream in 2016-byte payloads.
void BM_ByteWalk(benchmark::State& state, AudioAUList (*make)()) {
    const AudioAUList list = make();
    uint64_t steps = 0;
    size_t made = 0;
    for (auto _ : state) {
        AUByteIterator bytes(list.Begin());
        const size_t before = bench::AllocationCount();
        while (!bytes.Iterator().AtEnd()) {
            bytes.Advance(2016);
            ++steps;
        }
        made += bench::AllocationCount() - before;
    }
    state.counters["ns/step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(made));
}
BENCHMARK_CAPTURE(BM_ByteWalk, AC3, MakeAC3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ByteWalk, LPCM, MakeLPCM)->Unit(benchmark::kMillisecond);

// A grid of n runs of 100 points each; adding at the end and reading any offset.
TimeGrid MakeGrid(uint32_t runs) {
    TimeGrid grid(1000);
    for (uint32_t r = 0; r < runs; ++r) {
        const int64_t start = int64_t{r} * 1000000 + r % 3;
        for (int64_t k = 0; k < 100; ++k) grid.AddGridPoint(start + k * 1000);
    }
    return grid;
}

void BM_TimeGridAddAtEnd(benchmark::State& state) {
    TimeGrid grid = MakeGrid(static_cast<uint32_t>(state.range(0)));
    int64_t time = grid.UnitAtOffset(static_cast<uint32_t>(grid.PointCount() - 1));
    for (auto _ : state) {
        time += 1000;
        benchmark::DoNotOptimize(grid.AddGridPointFill(time));
    }
}
BENCHMARK(BM_TimeGridAddAtEnd)->Arg(1)->Arg(10000);

void BM_TimeGridRead(benchmark::State& state) {
    const TimeGrid grid = MakeGrid(static_cast<uint32_t>(state.range(0)));
    const auto points = static_cast<uint32_t>(grid.PointCount());
    uint32_t offset = 0;
    for (auto _ : state) {
        offset = (offset + 7919) % points;
        const int64_t time = grid.UnitAtOffset(offset);
        benchmark::DoNotOptimize(grid.OffsetAtTime(time));
    }
}
BENCHMARK(BM_TimeGridRead)->Arg(1)->Arg(10000);

}  // namespace
}  // namespace lumora
