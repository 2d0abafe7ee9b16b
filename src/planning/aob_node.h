// The plan of one DVD-Audio audio object: its tracks and their index units.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "planning/isrc_ring.h"
#include "planning/program_stream.h"
#include "planning/program_stream_entry.h"
#include "planning/stream_key.h"
#include "records/pcm_coding_mode.h"
#include "records/pcm_down_mix.h"

namespace lumora {

class ATSPlan;
class CATrackNode;
class CAOBNode;

/// Whether an audio object can carry a stream of the kind: the DVD-Audio LPCM and MLP kinds and
/// real-time information.
bool IsAOBStreamType(PlanStreamType kind);

/// An index unit of a track: a program-stream entry numbered over its audio object.
class CIndexNode : public ProgramStreamEntry {
  public:
    CIndexNode() = default;
    CIndexNode(const CIndexNode& other) = default;
    CIndexNode& operator=(const CIndexNode& other) = default;

    /// The index's number over its audio object.
    uint32_t CellID() const override { return static_cast<uint32_t>(number_); }
    bool CSSFlag() const override { return false; }

    CATrackNode* Owner() const { return owner_; }
    void SetOwner(CATrackNode* track) { owner_ = track; }
    int32_t Number() const { return number_; }
    void SetNumber(int32_t number) { number_ = number; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    int32_t PlayTime90k() const { return play_time_90k_; }
    void SetPlayTime90k(int32_t time) { play_time_90k_ = time; }
    bool IsSilent() const { return is_silent_ != 0; }
    void SetIsSilent(bool silent) { is_silent_ = silent ? 1 : 0; }

  private:
    CATrackNode* owner_ = nullptr;
    int32_t number_ = 0;
    std::string name_;
    int32_t play_time_90k_ = 0;
    uint8_t is_silent_ = 0;
};

/// A track of an audio object: its index units, down-mix choice, codes and flags.
class CATrackNode {
  public:
    CATrackNode() = default;
    /// Copies every field; the copied index units point at the copy.
    CATrackNode(const CATrackNode& other);
    CATrackNode& operator=(const CATrackNode&) = delete;

    CAOBNode* Owner() const { return owner_; }
    void SetOwner(CAOBNode* object) { owner_ = object; }
    /// Appends an index unit owned by this track.
    CIndexNode& AppendIndex();
    std::deque<CIndexNode>& Indexes() { return indexes_; }
    const std::deque<CIndexNode>& Indexes() const { return indexes_; }

    /// Start time of the first index unit (27 MHz); 0 without units.
    int64_t StartTime() const;
    /// StartTime in 90 kHz units.
    int32_t StartTime90k() const { return static_cast<int32_t>(StartTime() / 300); }
    /// Sum of the units' play times (27 MHz).
    int64_t PlayTime() const;
    /// Sum of the units' play times in 90 kHz units.
    int32_t PlayTime90k() const;
    /// Logical block of the first unit; 0 without units.
    uint32_t FirstLBN() const;
    /// Sum of the units' pack counts.
    int32_t PackCount() const;

    /// Sets or clears one bit (0 to 15) of the flags.
    void SetFlag(uint32_t bit, bool on);
    uint16_t Flags() const { return flags_; }

    /// Selects a slot of the set's down-mix table.
    void SelectDownMix(int32_t slot);
    /// Selects the slot the set finds or adds for the matrix.
    void SetDownMixMatrix(const PCMDownMix& matrix);
    /// Stores the matrix at the slot of the set's table and selects it.
    void SetDownMixAt(const PCMDownMix& matrix, int32_t slot);
    /// The set's matrix at the selected slot.
    const PCMDownMix& DownMix() const;
    bool HasDownMixSlot() const { return no_down_mix_slot_ == 0; }
    int32_t DownMixSlot() const { return down_mix_slot_; }
    int32_t DownMixFlag() const { return down_mix_flag_; }
    void SetDownMixFlag(int32_t flag) { down_mix_flag_ = flag; }

    ISRCRing& ISRC() { return isrc_; }
    const ISRCRing& ISRC() const { return isrc_; }
    int32_t Position() const { return position_; }
    void SetPosition(int32_t position) { position_ = position; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    /// Whether the track is left out of the simple audio play pointers (it keeps its number).
    bool ExclusionFlag() const { return exclusion_flag_; }
    void SetExclusionFlag(bool excluded) { exclusion_flag_ = excluded; }

  private:
    ATSPlan& Set() const;

    CAOBNode* owner_ = nullptr;
    std::deque<CIndexNode> indexes_;
    int32_t no_down_mix_slot_ = 1;
    int32_t down_mix_slot_ = 0;
    int32_t down_mix_flag_ = 1;
    ISRCRing isrc_;
    uint16_t flags_ = 0;
    int32_t position_ = 0;
    std::string name_;
    bool exclusion_flag_ = false;
};

/// An audio object: a program stream of index units grouped in tracks.
class CAOBNode : public ProgramStream {
  public:
    CAOBNode() = default;
    /// Copies the program stream part and every field; the copied tracks point at the copy.
    CAOBNode(const CAOBNode& other);
    CAOBNode& operator=(const CAOBNode&) = delete;

    /// Sum of the tracks' play times.
    int64_t PlayTime() const override;
    /// Logical block of the first index unit of the first track.
    uint32_t FirstLBN() const override;
    /// Moves every index unit by the distance from the old start to the new one.
    void SetStartTime(int64_t time) override;
    /// Start of the first index unit of the first track.
    int64_t StartTime() const override;
    /// One planner per AU list; a kind other than DVD-Audio PCM, MLP or RTI raises "Illegal
    /// stream type in AOB.".
    void MakePackListPlanners(PackListPlannerMap& planners) override;
    /// One muxer per pack list, the same kinds.
    void MakeStreamMuxers(StreamMuxerMap& muxers) override;

    ATSPlan* Owner() const { return owner_; }
    void SetOwner(ATSPlan* set) { owner_ = set; }
    /// Appends a track owned by this object.
    CATrackNode& AppendTrack();
    std::deque<CATrackNode>& Tracks() { return tracks_; }
    const std::deque<CATrackNode>& Tracks() const { return tracks_; }
    /// The track of the name or null; a second track of the name raises "Track name <name> is
    /// not unique.".
    CATrackNode* FindTrack(std::string_view name);
    /// Every index unit of every track, in play order.
    std::vector<ProgramStreamEntry*> Leaves();

    /// The set's coding mode at the object's audio-type index.
    const PCMCodingMode& AudioType() const;
    /// Registers the mode in the set's table and keeps its index.
    int32_t SetAudioType(const PCMCodingMode& mode);
    int32_t AudioTypeIndex() const { return audio_type_index_; }
    int32_t ChGroup2BitShift() const { return ch_group2_bit_shift_; }
    void SetChGroup2BitShift(int32_t shift) { ch_group2_bit_shift_ = shift; }
    uint8_t DRC() const { return drc_; }
    void SetDRC(uint8_t drc) { drc_ = drc; }
    bool IsPacked() const { return is_packed_ != 0; }
    void SetIsPacked(bool packed) { is_packed_ = packed ? 1 : 0; }
    const std::string& SourceFileName() const { return source_file_; }
    void SetSourceFileName(std::string_view path) { source_file_ = path; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

  private:
    ATSPlan& Set() const;

    ATSPlan* owner_ = nullptr;
    std::deque<CATrackNode> tracks_;
    int32_t audio_type_index_ = 0;
    int32_t ch_group2_bit_shift_ = 0;
    std::string source_file_;
    uint8_t drc_ = 128;
    uint8_t is_packed_ = 0;
    std::string name_;
};

}  // namespace lumora
