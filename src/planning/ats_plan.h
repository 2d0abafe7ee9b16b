// The plan of one DVD-Audio audio title set: audio objects, program chains with their programs
// and display lists, the coding-mode and down-mix tables, and the set's files.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "planning/aob_node.h"
#include "records/atsi.h"
#include "records/pcm_coding_mode.h"
#include "records/pcm_down_mix.h"
#include "schema/image_editors.h"

namespace lumora {

class AudioVolumePlan;
class CAPGCNode;

/// One still of a program's display list.
class CDListNode {
  public:
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    int32_t ASVNumber() const { return asv_number_; }
    void SetASVNumber(int32_t number) { asv_number_ = number; }
    int32_t ForceSelect() const { return force_select_; }
    void SetForceSelect(int32_t value) { force_select_ = value; }
    int64_t PTS() const { return pts_; }
    void SetPTS(int64_t ticks) { pts_ = ticks; }
    int64_t MinDuration() const { return min_duration_; }
    void SetMinDuration(int64_t ticks) { min_duration_ = ticks; }
    int64_t MaxDuration() const { return max_duration_; }
    void SetMaxDuration(int64_t ticks) { max_duration_ = ticks; }
    int32_t StartEffectMode() const { return start_effect_mode_; }
    void SetStartEffectMode(int32_t mode) { start_effect_mode_ = mode; }
    int64_t StartEffectTime() const { return start_effect_time_; }
    void SetStartEffectTime(int64_t ticks) { start_effect_time_ = ticks; }
    int32_t EndEffectMode() const { return end_effect_mode_; }
    void SetEndEffectMode(int32_t mode) { end_effect_mode_ = mode; }
    int64_t EndEffectTime() const { return end_effect_time_; }
    void SetEndEffectTime(int64_t ticks) { end_effect_time_ = ticks; }

  private:
    std::string name_;
    int32_t asv_number_ = 0;
    int32_t force_select_ = 0;
    int64_t pts_ = 0;
    int64_t min_duration_ = 0;
    int64_t max_duration_ = 0;
    int32_t start_effect_mode_ = 0;
    int64_t start_effect_time_ = 0;
    int32_t end_effect_mode_ = 0;
    int64_t end_effect_time_ = 0;
};

/// A program of an audio program chain: the track it plays and the stills shown meanwhile.
class CAPGNode {
  public:
    CAPGCNode* Owner() const { return owner_; }
    void SetOwner(CAPGCNode* chain) { owner_ = chain; }
    CATrackNode* Track() const { return track_; }
    void SetTrack(CATrackNode* track) { track_ = track; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    int32_t ASVUNumber() const { return asvu_number_; }
    void SetASVUNumber(int32_t number) { asvu_number_ = number; }
    int32_t DisplayTiming() const { return display_timing_; }
    void SetDisplayTiming(int32_t timing) { display_timing_ = timing; }
    int32_t DisplayOrder() const { return display_order_; }
    void SetDisplayOrder(int32_t order) { display_order_ = order; }
    int32_t HomeDList() const { return home_dlist_; }
    void SetHomeDList(int32_t number) { home_dlist_ = number; }
    /// Appends an empty display-list entry.
    CDListNode& AppendDList() { return dlists_.emplace_back(); }
    std::vector<CDListNode>& DLists() { return dlists_; }
    const std::vector<CDListNode>& DLists() const { return dlists_; }
    /// 1-based position of the first display-list entry of the name, -1 when none.
    int32_t DListNumber(std::string_view name) const;

  private:
    CAPGCNode* owner_ = nullptr;
    CATrackNode* track_ = nullptr;
    std::string name_;
    int32_t asvu_number_ = 0;
    int32_t display_timing_ = 0;
    int32_t display_order_ = 0;
    int32_t home_dlist_ = 0;
    std::vector<CDListNode> dlists_;
};

/// A program chain of an audio title set.
class CAPGCNode {
  public:
    CAPGCNode() = default;
    /// Copies every field; the copied programs point at the copy.
    CAPGCNode(const CAPGCNode& other);
    CAPGCNode& operator=(const CAPGCNode&) = delete;

    ATSPlan* Owner() const { return owner_; }
    void SetOwner(ATSPlan* set) { owner_ = set; }
    /// Appends a program owned by this chain.
    CAPGNode& AppendProgram();
    std::deque<CAPGNode>& Programs() { return programs_; }
    const std::deque<CAPGNode>& Programs() const { return programs_; }
    uint32_t ProgramCount() const { return static_cast<uint32_t>(programs_.size()); }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }
    int32_t TitleNumber() const { return title_number_; }
    void SetTitleNumber(int32_t number) { title_number_ = number; }
    int32_t TitleGroup() const { return title_group_; }
    void SetTitleGroup(int32_t group) { title_group_ = group; }
    bool IsATT() const { return is_att_ != 0; }
    void SetIsATT(bool value) { is_att_ = value ? 1 : 0; }

    /// Stores or replaces the cell number of an index unit of a program.
    void SetCellNumber(std::string_view index, std::string_view program, int32_t number);
    /// The cell number, -1 when none is stored.
    int32_t CellNumber(std::string_view index, std::string_view program) const;
    /// 1-based position of the first program of the name, -1 when none.
    int32_t ProgramNumber(std::string_view name) const;
    /// The first display-list number of the name over the programs, -1 when none.
    int32_t DListNumber(std::string_view name) const;
    /// Sum of the programs' track play times.
    int64_t PlayTime() const;
    /// Sum of the programs' track index units.
    uint32_t CellCount() const;

  private:
    ATSPlan* owner_ = nullptr;
    std::deque<CAPGNode> programs_;
    std::string name_;
    int32_t title_number_ = 0;
    int32_t title_group_ = 0;
    uint8_t is_att_ = 0;
    std::map<std::pair<std::string, std::string>, int32_t, std::less<>> cells_;
};

/// The plan of one audio title set.
class ATSPlan {
  public:
    static constexpr int32_t kMaxAudioTypes = 8;
    static constexpr int32_t kMaxDownMixes = 16;
    /// Sectors of one ".AOB" file.
    static constexpr uint32_t kAOBFileSectors = 524272;
    /// ".AOB" files a set may have (their number is one digit).
    static constexpr uint32_t kMaxAOBFiles = 9;
    /// Title-set numbers have two digits.
    static constexpr int32_t kMaxATSNumber = 99;

    ATSPlan();
    /// Copies every field and the information record; the copied objects and chains point at
    /// the copy, and the copied programs at the copied tracks.
    ATSPlan(const ATSPlan& other);
    ATSPlan& operator=(const ATSPlan&) = delete;

    AudioVolumePlan* Owner() const { return owner_; }
    void SetOwner(AudioVolumePlan* volume) { owner_ = volume; }
    /// Appends an audio object owned by this set.
    CAOBNode& AppendAOB();
    /// Appends a program chain owned by this set.
    CAPGCNode& AppendPGC();
    std::deque<CAOBNode>& AOBs() { return aobs_; }
    const std::deque<CAOBNode>& AOBs() const { return aobs_; }
    std::deque<CAPGCNode>& PGCs() { return pgcs_; }
    const std::deque<CAPGCNode>& PGCs() const { return pgcs_; }

    void SetATSNumber(int32_t number) { ats_number_ = number; }
    int32_t ATSNumber() const { return ats_number_; }

    /// Index of the mode in the audio-type table, adding it when new; a ninth distinct mode
    /// raises "Exceeded the maximum of 8 audio types in ATS<n>.".
    int32_t AddAudioType(const PCMCodingMode& mode);
    const PCMCodingMode& AudioType(int32_t index) const;
    int32_t AudioTypeCount() const { return audio_type_count_; }
    /// Stores the matrix at a slot below 16 and answers it; another slot raises "Exceeded the
    /// maximum of 16 audio down mix matricies in ATS<n>.".
    int32_t SetDownMix(const PCMDownMix& matrix, int32_t slot);
    /// The slot of an equal matrix, else the matrix added at the next slot (the same error when
    /// the table is full).
    int32_t FindOrAddDownMix(const PCMDownMix& matrix);
    const PCMDownMix& DownMix(int32_t slot) const;
    int32_t DownMixCount() const { return down_mix_count_; }

    /// The chain of the name or null; a second chain of the name raises "PGC name <name> is not
    /// unique.".
    CAPGCNode* FindPGC(std::string_view name);
    /// The track of the name over all objects or null; a second one raises "Track name <name>
    /// is not unique.".
    CATrackNode* FindTrack(std::string_view name);
    /// The first non-negative answer of the chains, else -1.
    int32_t ProgramNumber(std::string_view program) const;
    int32_t DListNumber(std::string_view dlist) const;
    int32_t CellNumber(std::string_view index, std::string_view program) const;
    /// Programs of all chains.
    uint32_t ProgramCount() const;
    /// Packs of all audio objects.
    uint32_t PackCount() const;

    int32_t SectorCount() const { return sector_count_; }
    void SetSectorCount(int32_t count) { sector_count_ = count; }
    ATSI& GetATSI();
    const ATSI& GetATSI() const;
    uint8_t IsCopyrighted() const { return is_copyrighted_; }
    void SetIsCopyrighted(uint8_t value) { is_copyrighted_ = value; }
    uint8_t CSS() const { return css_; }
    void SetCSS(uint8_t value) { css_ = value; }
    uint8_t Copyrights() const { return copyrights_; }
    void SetCopyrights(uint8_t value) { copyrights_ = value; }

    /// The set's ".IFO", ".AOB" and ".BUP" entries in the volume's "AUDIO_TS" folder. A number
    /// past 99 or more packs than nine ".AOB" files hold is refused naming the set.
    void AddDirEntries(Image::DirEntry& volume) const;

  private:
    // The copy's track at the place the source's track has in the source (null for none).
    CATrackNode* CopiedTrack(const ATSPlan& source, const CATrackNode* track);

    AudioVolumePlan* owner_ = nullptr;
    std::deque<CAOBNode> aobs_;
    std::deque<CAPGCNode> pgcs_;
    int32_t ats_number_ = 0;
    int32_t audio_type_count_ = 0;
    std::array<PCMCodingMode, kMaxAudioTypes> audio_types_{};
    int32_t down_mix_count_ = 0;
    std::array<PCMDownMix, kMaxDownMixes> down_mixes_{};
    int32_t sector_count_ = 0;
    std::unique_ptr<ATSI> atsi_;
    uint8_t is_copyrighted_ = 0;
    uint8_t css_ = 0;
    uint8_t copyrights_ = 0;
};

/// Writes "AUDIO_TS" into the volume entry unless it holds it, and answers the folder entry.
Image::DirEntry AudioTSFolder(Image::DirEntry& volume);
/// Appends a file entry of the DVD-Audio type and creator to the folder.
void AddAudioFile(Image::DirEntry& folder, const std::string& name, uint32_t sectors,
                  bool sector_headers);

}  // namespace lumora
