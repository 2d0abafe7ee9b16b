// Multiplexing long titles of planned access units: a title of 30 and 60 minutes (8 Mbit/s PAL
// video, two AC-3 streams, four subpictures) through the mux planner with the peak resident
// size after each, and a stress VOB (9.8 Mbit/s video, eight audio streams, 32 subpictures)
// through the advanced muxer alone, counting its restarts.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <memory>

#include "mux/mux_factory.h"
#include "mux/mux_planner.h"
#include "mux/vob_muxer.h"
#include "planning/au_list_map.h"
#include "planning/audio_au_list.h"
#include "planning/pci_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/video_au_list.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"

namespace lumora {
namespace {

constexpr int64_t kField = 540000;
constexpr int64_t kFrame = 2 * kField;
constexpr uint32_t kFramesPerVOBU = 12;
constexpr int64_t kVOBUTicks = kFramesPerVOBU * kFrame;
constexpr int64_t kAC3FrameTicks = 864000;
constexpr int64_t kMinute = 60 * 27000000LL;

struct TitleSpec {
    int64_t minutes = 60;
    double video_bits = 8e6;
    uint32_t audio_streams = 2;
    uint32_t subpictures = 4;
};

// One VOB of one cell: VOBUs of twelve pictures (an I picture three times the average size),
// AC-3 at 192 kbit/s per audio stream, subpictures of 20000 bytes every ten seconds per stream.
CVNode& AddTitle(VOBSNode& set, const TitleSpec& spec) {
    CBlockNode& block = set.AppendBlock(CBlockNode());
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    const auto vobus = static_cast<uint32_t>(spec.minutes * kMinute / kVOBUTicks);
    const int64_t play = vobus * kVOBUTicks;
    vob.SetPlayTime(play);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetAngleCount(1);
    cell.SetPlayTime(play);
    auto* nav = static_cast<PCIAUList*>(
        Insert(vob.AULists(), std::make_unique<PCIAUList>(PlanStreamType::kNAV, kField), 0));
    for (uint32_t i = 0; i < vobus; ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(i * kVOBUTicks);
        vobu.SetPlayTime(kVOBUTicks);
        vobu.SetVidPlayTime(kVOBUTicks);
        nav->AddAU({i * kVOBUTicks, kVOBUTicks, 0, 0, 0, 0});
    }
    const auto average = static_cast<uint32_t>(spec.video_bits / 8 / 25);
    const uint32_t i_bytes = 3 * average;
    const uint32_t p_bytes = (kFramesPerVOBU * average - i_bytes) / (kFramesPerVOBU - 1);
    auto* video =
        static_cast<VideoAUList*>(Insert(vob.AULists(), std::make_unique<VideoAUList>(kField), 0));
    video->Reserve(vobus * kFramesPerVOBU);
    for (uint32_t i = 0; i < vobus * kFramesPerVOBU; ++i) {
        VideoAURecord picture;
        const bool first = i % kFramesPerVOBU == 0;
        picture.size = first ? i_bytes : p_bytes;
        picture.pts = i * kFrame;
        picture.duration = kFrame;
        picture.gop_start = first;
        picture.picture_coding_type = first ? 1 : 2;
        picture.top_field_first = true;
        video->AddAU(picture);
    }
    video->Complete(play);
    for (uint32_t a = 0; a < spec.audio_streams; ++a) {
        auto* ac3 = static_cast<AudioAUList*>(
            Insert(vob.AULists(), std::make_unique<AudioAUList>(PlanStreamType::kAC3), a));
        for (int64_t i = 0; (i + 1) * kAC3FrameTicks <= play; ++i) {
            ac3->AddAU({768, MultiplyBy49(i * kAC3FrameTicks)});
        }
    }
    const int64_t shown = 10 * 27000000LL;
    for (uint32_t s = 0; s < spec.subpictures; ++s) {
        auto* spu =
            static_cast<SPUAUList*>(Insert(vob.AULists(), std::make_unique<SPUAUList>(kField), s));
        for (int64_t t = 0; t + shown <= play; t += shown) spu->AddAU({20000, t, shown});
    }
    return vob;
}

double PeakRSSMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Planning the packs and multiplexing the whole title; run 30 minutes before 60 so that each
// peak resident size belongs to its own length.
void BM_MultiplexTitle(benchmark::State& state) {
    RegisterMuxFactory();
    TitleSpec spec;
    spec.minutes = state.range(0);
    uint32_t packs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto set = std::make_unique<VOBSNode>();
        AddTitle(*set, spec);
        state.ResumeTiming();
        MuxPlanner().PlanMultiplexing(*set, ProgressRange(), true);
        state.PauseTiming();
        packs = set->PackCount();
        set.reset();
        state.ResumeTiming();
    }
    state.counters["packs"] = packs;
    state.counters["peak_rss_MiB"] = PeakRSSMiB();
}
BENCHMARK(BM_MultiplexTitle)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1);

// The stress VOB through the advanced muxer only, with its restarts.
void BM_AdvancedMuxerStress(benchmark::State& state) {
    RegisterMuxFactory();
    TitleSpec spec;
    spec.minutes = state.range(0);
    spec.video_bits = 9.8e6;
    spec.audio_streams = 8;
    spec.subpictures = 32;
    uint32_t restarts = 0;
    uint32_t packs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto set = std::make_unique<VOBSNode>();
        CVNode& vob = AddTitle(*set, spec);
        MuxPlanner().PlanAllPacks(*set, ProgressRange());
        state.ResumeTiming();
        AdvancedMuxer muxer(&vob, kVOBStartLead, vob.PlayTime());
        StreamKey slot;
        bool forced = false;
        while (!muxer.Step(true, slot, forced)) {
        }
        state.PauseTiming();
        restarts = muxer.RestartCount();
        packs = vob.PackCount();
        set.reset();
        state.ResumeTiming();
    }
    state.counters["restarts"] = restarts;
    state.counters["packs"] = packs;
}
BENCHMARK(BM_AdvancedMuxerStress)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace lumora
