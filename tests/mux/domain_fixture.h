// Planned VOBs of synthetic access units for the mux planner tests: PAL pictures grouped twelve
// to a VOBU, a navigation unit per VOBU, optional AC-3 frames and a subpicture, and a reader of
// the multiplexed packs for the independent buffer checker.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mux/mux_factory.h"
#include "mux/mux_planner.h"
#include "mux/pack_list_map.h"
#include "mux_stream_fixture.h"
#include "planning/au_list_map.h"
#include "planning/audio_au_list.h"
#include "planning/block_node.h"
#include "planning/pci_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/video_au_list.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "pstd_checker.h"

namespace lumora::testing {

inline constexpr int64_t kPALField = 540000;
inline constexpr int64_t kPALFrame = 2 * kPALField;
inline constexpr uint32_t kFramesPerVOBU = 12;
inline constexpr int64_t kVOBUTicks = kFramesPerVOBU * kPALFrame;

/// What one synthetic VOB holds.
struct SyntheticVOB {
    uint32_t vobus = 4;
    uint32_t i_bytes = 30000;  ///< the first picture of every VOBU
    uint32_t p_bytes = 8000;   ///< the others
    uint32_t ac3_bytes = 768;  ///< per AC-3 frame; 0 for no audio
    uint32_t spu_bytes = 0;    ///< per subpicture; 0 for none
    uint32_t spu_count = 1;    ///< subpictures shown one after another over the play time
    /// Interleaved-unit number of every VOBU (a new number opens a unit); empty for none.
    std::vector<int16_t> units;
};

/// Appends the described VOB to the block, with one cell of its VOBUs and its AU lists.
inline CVNode& AddSyntheticVOB(CBlockNode& block, uint32_t id, const SyntheticVOB& spec) {
    CVNode& vob = block.AppendVNode();
    vob.SetID(id);
    const int64_t play = spec.vobus * kVOBUTicks;
    vob.SetPlayTime(play);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetAngleCount(1);
    cell.SetPlayTime(play);
    // A list is registered while empty: the map refuses to copy a list that holds AUs.
    auto* nav = static_cast<PCIAUList*>(
        Insert(vob.AULists(), std::make_unique<PCIAUList>(PlanStreamType::kNAV, kPALField), 0));
    for (uint32_t i = 0; i < spec.vobus; ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(i * kVOBUTicks);
        vobu.SetPlayTime(kVOBUTicks);
        vobu.SetVidPlayTime(kVOBUTicks);
        if (!spec.units.empty()) {
            vobu.SetILVUNum(spec.units[i]);
            vobu.SetILVUStart(i == 0 || spec.units[i] != spec.units[i - 1]);
        }
        nav->AddAU({i * kVOBUTicks, kVOBUTicks, 0, 0, 0, 0});
    }

    auto* video = static_cast<VideoAUList*>(
        Insert(vob.AULists(), std::make_unique<VideoAUList>(kPALField), 0));
    for (uint32_t i = 0; i < spec.vobus * kFramesPerVOBU; ++i) {
        VideoAURecord picture;
        const bool first = i % kFramesPerVOBU == 0;
        picture.size = first ? spec.i_bytes : spec.p_bytes;
        picture.pts = i * kPALFrame;
        picture.duration = kPALFrame;
        picture.gop_start = first;
        picture.picture_coding_type = first ? 1 : 2;
        picture.top_field_first = true;
        video->AddAU(picture);
    }
    video->Complete(play);

    if (spec.ac3_bytes != 0) {
        auto* ac3 = static_cast<AudioAUList*>(
            Insert(vob.AULists(), std::make_unique<AudioAUList>(PlanStreamType::kAC3), 0));
        for (int64_t i = 0; (i + 1) * kAC3FrameTicks <= play; ++i) {
            ac3->AddAU({spec.ac3_bytes, MultiplyBy49(i * kAC3FrameTicks)});
        }
    }
    if (spec.spu_bytes != 0) {
        auto* spu = static_cast<SPUAUList*>(
            Insert(vob.AULists(), std::make_unique<SPUAUList>(kPALField), 0));
        const int64_t shown = play / spec.spu_count;
        for (uint32_t i = 0; i < spec.spu_count; ++i)
            spu->AddAU({spec.spu_bytes, i * shown, shown});
    }
    return vob;
}

/// A contiguous block of one synthetic VOB appended to the set.
inline CVNode& AddContiguousBlock(VOBSNode& set, uint32_t id, const SyntheticVOB& spec,
                                  bool seamless = false) {
    CBlockNode& block = set.AppendBlock(CBlockNode());
    block.SetBlockType(CBlockNode::kContiguous);
    block.SetSeamless(seamless);
    return AddSyntheticVOB(block, id, spec);
}

/// Every pack of the list, in list order.
inline std::vector<Pack> PacksOf(CVNode& vob, const StreamKey& key) {
    std::vector<Pack> packs;
    PackList* list = FindPackList(vob.PackLists(), key);
    if (list == nullptr) return packs;
    for (Pack pack = list->Begin(); !pack.AtEnd(); ++pack) packs.push_back(pack);
    return packs;
}

/// The SCR of the VOB's last pack.
inline int64_t LastSCR(CVNode& vob) {
    int64_t last = INT64_MIN;
    for (auto& [key, base] : vob.PackLists()) {
        for (const Pack& pack : PacksOf(vob, key)) last = std::max(last, pack.SCR());
    }
    return last;
}

/// The decoder buffers of a VOB by stream kind: video, audio, subpicture.
inline int64_t BufferSizeOf(PlanStreamType kind) {
    switch (kind) {
        case PlanStreamType::kVideo:
            return CVNode::kVideoBufferSize;
        case PlanStreamType::kSPU:
            return 53248;
        case PlanStreamType::kNAV:
            return 0;
        default:
            return 4096;
    }
}

/// The independent buffer check of the VOB's planned packs at the rate of its first VOBU; the
/// faults it finds.
inline std::vector<std::string> CheckVOBBuffers(CVNode& vob) {
    std::vector<pstd::Pack> packs;
    std::vector<pstd::AccessUnit> units;
    std::map<int, int64_t> sizes;
    for (auto& [key, base] : vob.PackLists()) {
        const int stream = static_cast<int>(key.kind) * 100 + static_cast<int>(key.index);
        for (const Pack& pack : PacksOf(vob, key)) {
            const PackBufferBytes bytes = BufferBytesOf(pack);
            packs.push_back({pack.SCR(), stream, bytes.bytes, bytes.offset});
        }
        if (key.kind == PlanStreamType::kNAV) continue;
        sizes[stream] = BufferSizeOf(key.kind);
        const AUList* list = Find(vob.AULists(), key.kind, key.index);
        if (list == nullptr) continue;
        for (AUIterator at = list->Begin(); !at.AtEnd(); at.Next()) {
            units.push_back({stream, at.Time(), at.Bytes()});
        }
    }
    const double rate = vob.Cells().front().VOBUs().front().MuxRate();
    return pstd::Check(packs, units, sizes, rate);
}

/// A set of VOBs the test fills, multiplexed by the mux planner's own services.
class MultiplexedSetTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMuxFactory(); }

    /// Pack planning and multiplexing only: the SCRs still stand on each VOB's own time line.
    void Multiplex() {
        planner_.PlanAllPacks(set_, ProgressRange());
        planner_.MultiplexBlocks(set_, ProgressRange());
    }

    VOBSNode set_;
    MuxPlanner planner_;
};

}  // namespace lumora::testing
