// GOP grouping of a 2-hour NTSC title (216000 pictures in GOPs of 15) as one cell: the VOBU
// planning phase over the finished video list, and the grouper alone over the same GOPs.
#include <benchmark/benchmark.h>

#include <memory>

#include "planning/au_list_map.h"
#include "planning/block_node.h"
#include "planning/gop_grouper.h"
#include "planning/video_au_list.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/vobu_planner.h"

namespace lumora {
namespace {

// A frame is two fields, so kNTSCFrame is 900,900 ticks.
constexpr int32_t kNTSCField = 450450;
constexpr int64_t kNTSCFrame = 2 * kNTSCField;
constexpr uint32_t kTwoHourPictures = 216000;
constexpr uint32_t kGOP = 15;
// 216,000 × 900,900 = 194,594,400,000 ticks, which needs 64 bits.
constexpr int64_t kTitleTime = int64_t{kTwoHourPictures} * kNTSCFrame;

// Picture i of GOPs of 15: an I picture, then P pictures.
VideoAURecord Picture(uint32_t i) {
    // Every 15th picture (k == 0, e.g. i = 30) opens a GOP as coding type 1; the other 14 are type
    // 2.
    const uint32_t k = i % kGOP;
    VideoAURecord record;
    record.size = 12000;
    record.pts = int64_t{i} * kNTSCFrame;
    record.duration = kNTSCFrame;
    record.gop_start = k == 0;
    record.picture_coding_type = k == 0 ? 1 : 2;
    record.top_field_first = true;
    return record;
}

// Setup outside the loop gives one block, one VOB holding one completed video list of 216,000
// pictures, and one cell spanning the whole title.
void BM_PlanVOBUsTwoHourTitle(benchmark::State& state) {
    VOBSNode vobs;
    CVNode& vob = vobs.AppendBlock(CBlockNode()).AppendVNode();
    // The list is inserted at index 0 of the VOB's AU lists, then cast back so it can be filled.
    auto* list = static_cast<VideoAUList*>(
        Insert(vob.AULists(), std::make_unique<VideoAUList>(kNTSCField), 0));
    list->Reserve(kTwoHourPictures);
    for (uint32_t i = 0; i < kTwoHourPictures; ++i) list->AddAU(Picture(i));
    list->Complete(kTitleTime);
    vob.SetPlayTime(kTitleTime);
    CCellNode& cell = vob.AppendCell();
    cell.SetPlayTime(kTitleTime);
    for (auto _ : state) {
        // Clearing the cell's VOBUs first makes every pass plan from empty and do the same work.
        cell.VOBUs().clear();
        PlanVOBUs(vobs);
        benchmark::DoNotOptimize(cell.VOBUCount());
    }
    state.counters["VOBUs"] = static_cast<double>(cell.VOBUCount());
    state.counters["pictures/s"] = benchmark::Counter(
        static_cast<double>(kTwoHourPictures) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlanVOBUsTwoHourTitle)->Unit(benchmark::kMillisecond);

void BM_GOPGrouperTwoHourTitle(benchmark::State& state) {
    // 216,000 / 15 gives 14,400 GOPs, each 15 × 900,900 = 13,513,500 ticks long.
    const uint32_t gops = kTwoHourPictures / kGOP;
    const int64_t length = int64_t{kGOP} * kNTSCFrame;
    for (auto _ : state) {
        CGOPGrouper grouper(false);
        grouper.Reset(true, true);
        // GOP i starts at i × length; only the last call passes true as its final flag.
        for (uint32_t i = 0; i < gops; ++i) grouper.AddGOP(i * length, length, true, i + 1 == gops);
        grouper.FreezeGOPList();
        benchmark::DoNotOptimize(grouper.VOBUCount());
    }
}
BENCHMARK(BM_GOPGrouperTwoHourTitle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
