// Pack planning of a whole title: laying out one pack costs well under a microsecond, and
// cutting the AU lists of a one-hour title (8 Mbit/s video, two AC-3 and four subpicture
// streams) into packs allocates nothing per pack.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_count.h"
#include "mux/audio_pack_planner.h"
#include "mux/leaf_iterator.h"
#include "mux/pack_list_map.h"
#include "mux/plan_packs.h"
#include "mux/video_pack_planner.h"
#include "planning/audio_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/video_au_list.h"

namespace lumora {
namespace {

constexpr int32_t kPALField = 540000;
constexpr int64_t kPALFrame = 2 * kPALField;
constexpr uint32_t kOneHourPictures = 90000;  // 1 h at 25 frames per second
constexpr uint32_t kGOP = 12;
constexpr int64_t kAC3FrameGrid = 42336000;  // 32 ms in audio grid units
constexpr uint32_t kAC3Frames = 112500;      // 1 h of 32 ms frames
constexpr int64_t kSecond = 27000000;

class Entry : public ProgramStreamEntry {
  public:
    uint32_t CellID() const override { return 1; }
    bool CSSFlag() const override { return false; }
};

// Decode-order picture i of open GOPs of 12 (I B B P B B ...), about 8.2 Mbit/s on average.
VideoAURecord Picture(uint32_t i) {
    const uint32_t gop = i / kGOP;
    const uint32_t k = i % kGOP;
    const uint32_t type = k == 0 ? 1 : (k % 3 == 0 ? 2 : 3);
    const uint32_t display = k == 0 ? 2 : (type == 2 ? k + 2 : k - 1);
    VideoAURecord record;
    record.size = type == 1 ? 100000 : (type == 2 ? 50000 : 30000);
    record.pts = (int64_t{gop} * kGOP + display) * kPALFrame;
    record.duration = kPALFrame;
    record.gop_start = k == 0;
    record.picture_coding_type = type;
    record.picture_structure = 3;
    record.top_field_first = true;
    record.frame_start_offset = k == 0 ? 24 : 0;
    return record;
}

struct Title {
    VideoAUList video{kPALField};
    std::vector<std::unique_ptr<AudioAUList>> audio;
    std::vector<std::unique_ptr<SPUAUList>> subpictures;
    std::vector<std::unique_ptr<Entry>> vobus;

    Title() {
        video.Reserve(kOneHourPictures);
        for (uint32_t i = 0; i < kOneHourPictures; ++i) video.AddAU(Picture(i));
        video.Complete((int64_t{kOneHourPictures} + 2) * kPALFrame);
        for (int s = 0; s < 2; ++s) {
            audio.push_back(std::make_unique<AudioAUList>(PlanStreamType::kAC3));
            for (uint32_t i = 0; i < kAC3Frames; ++i) {
                audio.back()->AddAU({1792, int64_t{i} * kAC3FrameGrid});
            }
        }
        for (int s = 0; s < 4; ++s) {
            subpictures.push_back(std::make_unique<SPUAUList>(300));
            for (int64_t t = 0; t < 3600; t += 4) {
                subpictures.back()->AddAU({4000, t * kSecond, 3 * kSecond});
            }
        }
        for (uint32_t g = 0; g < kOneHourPictures / kGOP + 1; ++g) {
            auto entry = std::make_unique<Entry>();
            entry->SetStartTime(int64_t{g} * kGOP * kPALFrame);
            entry->SetPlayTime(kGOP * kPALFrame);
            vobus.push_back(std::move(entry));
        }
    }

    LeafIterator Leaves() const {
        std::vector<ProgramStreamEntry*> entries;
        for (const auto& entry : vobus) entries.push_back(entry.get());
        return LeafIterator(std::make_unique<EntryListCursor>(std::move(entries), false));
    }
};

const Title& OneHourTitle() {
    static const Title title;
    return title;
}

void BM_PlanOneHourTitle(benchmark::State& state) {
    const Title& title = OneHourTitle();
    const LeafIterator leaves = title.Leaves();
    uint64_t packs = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        PackListMap map;
        const size_t before = bench::AllocationCount();
        PlanStreamPacks(map, nullptr, &title.video, leaves, 0);
        for (uint32_t s = 0; s < title.audio.size(); ++s) {
            PlanStreamPacks(map, nullptr, title.audio[s].get(), leaves, s);
        }
        for (uint32_t s = 0; s < title.subpictures.size(); ++s) {
            PlanStreamPacks(map, nullptr, title.subpictures[s].get(), leaves, s);
        }
        allocations += bench::AllocationCount() - before;
        packs += TotalPackCount(map);
    }
    state.counters["packs/s"] =
        benchmark::Counter(static_cast<double>(packs), benchmark::Counter::kIsRate);
    state.counters["allocations/pack"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(packs));
    state.counters["packs"] =
        benchmark::Counter(static_cast<double>(packs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlanOneHourTitle)->Unit(benchmark::kMillisecond);

// One video layout 2000 bytes before an I picture, whose start then lies 2024 bytes into the
// pack (the video kind's three-pass worst case), and one AC-3 layout across a frame boundary.
void BM_VideoLayout(benchmark::State& state) {
    const Title& title = OneHourTitle();
    Entry whole;
    whole.SetPlayTime(2 * 3600 * kSecond);
    AUByteIterator cursor(title.video.Begin());
    cursor.Advance(title.video.At(kGOP).BytePosition() - 2000);
    VideoChunkPlan plan;
    for (auto _ : state) {
        plan.Plan(whole, cursor, kPackBytes);
        benchmark::DoNotOptimize(plan.AUData());
    }
    state.counters["AU bytes"] = benchmark::Counter(plan.AUData());
}
BENCHMARK(BM_VideoLayout);

void BM_AC3Layout(benchmark::State& state) {
    const Title& title = OneHourTitle();
    AUByteIterator cursor(title.audio[0]->Begin());
    cursor.Advance(5000);
    AC3ChunkPlan plan;
    for (auto _ : state) {
        plan.Plan(*title.vobus[0], cursor, kPackBytes);
        benchmark::DoNotOptimize(plan.AUData());
    }
}
BENCHMARK(BM_AC3Layout);

}  // namespace
}  // namespace lumora
