// One planned VOB of a block: a program stream with its cells, audio gaps and ES plan.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "planning/cell_node.h"
#include "planning/es_plan.h"
#include "planning/mux_factory.h"
#include "planning/program_stream.h"
#include "runtime/ref_ptr.h"

namespace lumora {

class CBlockNode;

/// The audio gaps of a VOB, in 27 MHz ticks.
struct AudioGap {
    int64_t Gap1Start = 0;
    int64_t Gap1Duration = 0;
    int64_t Gap2Start = 0;
    int64_t Gap2Duration = 0;
};

/// One VOB. Made only by CBlockNode::AppendVNode and shared by counted references; cells are
/// kept in a deque, so appending one never moves the others.
class CVNode : public ProgramStream {
  public:
    /// Video decoder buffer of a VOB, in bytes.
    static constexpr uint32_t kVideoBufferSize = 237568;
    /// Video decoder buffer of a title VOB of a set with AssetCompliance 3.
    static constexpr uint32_t kLargeVideoBufferSize = 1425408;

    /// A VOB with its navigation and incremental multiplexing state from the registered
    /// factory (plain states without one).
    CVNode();
    CVNode(const CVNode&) = delete;
    CVNode& operator=(const CVNode&) = delete;
    ~CVNode() override;

    /// Stores the VOB identifier here and in the navigation state.
    void SetID(uint32_t id) override;
    int64_t PlayTime() const override { return play_time_; }
    /// FirstLBN of the first cell, 0 without cells.
    uint32_t FirstLBN() const override;
    /// Moves the VOB: cells, VOBUs and gap starts shift by the difference; durations stay.
    void SetStartTime(int64_t time) override;
    /// TimeOffset.
    int64_t StartTime() const override { return time_offset_; }
    /// One planner per AU list, in key order; a kind without planner raises
    /// "Illegal stream type in VOB." (the planners made so far stay in the map).
    void MakePackListPlanners(PackListPlannerMap& planners) override;
    /// One muxer per pack list, in key order, considering the first VOB of the block before a
    /// seamless block; a kind without muxer raises "Illegal stream type in VOB.".
    void MakeStreamMuxers(StreamMuxerMap& muxers) override;

    /// The block that holds the VOB.
    CBlockNode* Owner() const { return owner_; }
    void SetOwner(CBlockNode* block) { owner_ = block; }

    /// Appends a default cell owned by this VOB and answers it.
    CCellNode& AppendCell();
    std::deque<CCellNode>& Cells() { return cells_; }
    const std::deque<CCellNode>& Cells() const { return cells_; }
    uint32_t CellCount() const { return static_cast<uint32_t>(cells_.size()); }
    /// Sum of the cells' VOBU counts.
    uint32_t VOBUCount() const;
    /// Sum of the cells' pack counts.
    uint32_t PackCount() const;

    std::vector<AudioGap>& AudioGaps() { return audio_gaps_; }
    const std::vector<AudioGap>& AudioGaps() const { return audio_gaps_; }

    void SetPlayTime(int64_t time) { play_time_ = time; }
    /// Number of audio streams of the VOB.
    uint8_t AudioBound() const { return audio_bound_; }
    void SetAudioBound(uint8_t count) { audio_bound_ = count; }
    /// Position among the VOBs of an angle block from 1; 0 elsewhere.
    uint8_t AngleNumber() const { return angle_number_; }
    void SetAngleNumber(uint8_t number) { angle_number_ = number; }

    /// Replaces the elementary-stream plan.
    void SetESPlan(ref_ptr<CESPlan> plan) { es_plan_ = std::move(plan); }
    /// A further reference to the elementary-stream plan.
    ref_ptr<CESPlan> ESPlanRef() const { return es_plan_; }
    /// The elementary-stream plan, or null.
    CESPlan* ESPlan() const { return es_plan_.get(); }

    /// The navigation-pack state.
    VOBUNavInfo& NavInfo() { return *nav_info_; }
    const VOBUNavInfo& NavInfo() const { return *nav_info_; }
    /// The incremental multiplexing state.
    class IncrementalMuxState& IncrementalMuxState() {
        return *mux_state_;
    }

    /// The video decoder buffer of the VOB's muxer: large only in a set of AssetCompliance 3.
    uint32_t VideoBufferSize() const;
    /// The program streams whose buffers the VOB's muxers consider, the VOB itself last.
    std::vector<ProgramStream*> MuxerStreams();

    /// Writes the VOB's dump lines, then its gaps and cells.
    void Dump(std::ostream& stream) const;

  private:
    CBlockNode* owner_ = nullptr;
    std::deque<CCellNode> cells_;
    std::vector<AudioGap> audio_gaps_;
    ref_ptr<CESPlan> es_plan_;
    int64_t play_time_ = 0;
    int64_t time_offset_ = 0;
    uint8_t audio_bound_ = 0;
    uint8_t angle_number_ = 0;
    std::unique_ptr<VOBUNavInfo> nav_info_;
    std::unique_ptr<class IncrementalMuxState> mux_state_;
};

/// The VOB node under a longer name.
using CVOBNode = CVNode;

}  // namespace lumora
