// The plan of the DVD-Audio audio still video set: still-video units, their stills, the
// stills' video attributes and the set's palette.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "accessors/button_event_accessor.h"
#include "planning/program_stream.h"
#include "planning/program_stream_entry.h"
#include "planning/stream_key.h"
#include "records/asvsi.h"
#include "schema/image_editors.h"

namespace lumora {

class AudioVolumePlan;
class ASVSPlan;
class CASVUNode;

/// The video attributes of a still.
struct ASVSVideoAttributes {
    int32_t compression_mode = 0;
    int32_t format = 2;  ///< 1 PAL, 2 NTSC
    int32_t aspect = 1;  ///< 1 4:3, 2 16:9
    uint16_t display_mode = 3;
    uint16_t horizontal_resolution = 720;
    uint16_t vertical_resolution = 480;
    uint16_t button = 0;  ///< 1 letterbox, 2 pan-scan, 4 wide subpicture present

    bool operator==(const ASVSVideoAttributes& other) const = default;
    /// 540000 for PAL, 450450 for NTSC; another format raises "Video format not supported on
    /// DVD.".
    int64_t FieldPeriod() const;
};

/// Writes the attributes on one line without a line end.
void DumpASVSVideoAttributes(std::ostream& stream, const ASVSVideoAttributes& attributes);

/// Where one stream of a still lies: its session file and the stream's ID there.
struct SessionStream {
    std::string session_path;
    int32_t stream_id = 0;
};

/// The single unit of a still.
class CASVLeafNode : public ProgramStreamEntry {
  public:
    uint32_t CellID() const override { return 1; }
    bool CSSFlag() const override { return false; }
};

/// A still: a program stream of video, subpicture, highlight and program end.
class CASVNode : public ProgramStream {
  public:
    CASVNode() = default;
    CASVNode(const CASVNode& other);
    CASVNode& operator=(const CASVNode&) = delete;

    int64_t PlayTime() const override { return entry_.PlayTime(); }
    uint32_t FirstLBN() const override { return entry_.LBNumber(); }
    void SetStartTime(int64_t time) override { entry_.SetStartTime(time); }
    int64_t StartTime() const override { return entry_.StartTime(); }
    /// One planner per AU list; a kind other than highlight, video, subpicture or program end
    /// raises "Illegal stream type in ASV.".
    void MakePackListPlanners(PackListPlannerMap& planners) override;
    /// One muxer per pack list; another kind raises "Illegal stream type in ASVU.".
    void MakeStreamMuxers(StreamMuxerMap& muxers) override;

    CASVLeafNode& Entry() { return entry_; }
    const CASVLeafNode& Entry() const { return entry_; }
    CASVUNode* Owner() const { return owner_; }
    void SetOwner(CASVUNode* unit) { owner_ = unit; }
    /// The set's attributes at the still's index.
    const ASVSVideoAttributes& VideoAttributes() const;
    /// Registers the attributes in the set's table and keeps the index.
    int32_t SetVideoAttributes(const ASVSVideoAttributes& attributes);
    int32_t AttributeIndex() const { return attribute_index_; }
    int64_t FieldPeriod() const { return field_period_; }
    void SetFieldPeriod(int64_t period) { field_period_ = period; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

    bool HasSessionStream(const StreamKey& key) const { return sessions_.count(key) != 0; }
    /// The stream's place; "Unknown session stream key." when the still has none.
    const SessionStream& FindSessionStream(const StreamKey& key) const;
    void SetSessionStream(const StreamKey& key, const SessionStream& stream) {
        sessions_[key] = stream;
    }
    const std::map<StreamKey, SessionStream, StreamKeyLess>& SessionStreams() const {
        return sessions_;
    }
    /// The still's first button event, when its subpictures need one.
    std::optional<CButtonEventAccessor>& ButtonEvents() { return button_events_; }

  private:
    CASVLeafNode entry_;
    CASVUNode* owner_ = nullptr;
    int32_t attribute_index_ = 0;
    int64_t field_period_ = 450450;
    std::string name_;
    std::map<StreamKey, SessionStream, StreamKeyLess> sessions_;
    std::optional<CButtonEventAccessor> button_events_;
};

/// A still-video unit: a group of stills.
class CASVUNode {
  public:
    CASVUNode() = default;
    /// Copies every field; the copied stills point at the copy.
    CASVUNode(const CASVUNode& other);
    CASVUNode& operator=(const CASVUNode&) = delete;

    ASVSPlan* Owner() const { return owner_; }
    void SetOwner(ASVSPlan* plan) { owner_ = plan; }
    /// Appends a still owned by this unit.
    CASVNode& AppendASV();
    std::deque<CASVNode>& Stills() { return stills_; }
    const std::deque<CASVNode>& Stills() const { return stills_; }
    /// The first still of the name, or null.
    CASVNode* FindASV(std::string_view name);
    uint32_t PackCount() const;
    int32_t Number() const { return number_; }
    void SetNumber(int32_t number) { number_ = number; }
    const std::string& Name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

  private:
    ASVSPlan* owner_ = nullptr;
    std::deque<CASVNode> stills_;
    int32_t number_ = 0;
    std::string name_;
};

/// One palette entry of the still set.
struct ASVSPaletteEntry {
    uint8_t luminance = 16;
    uint8_t cr = 16;
    uint8_t cb = 16;
};

/// The plan of the audio still video set.
class ASVSPlan {
  public:
    static constexpr int32_t kMaxAttributes = 4;

    ASVSPlan();
    ASVSPlan(const ASVSPlan&) = delete;
    ASVSPlan& operator=(const ASVSPlan&) = delete;

    AudioVolumePlan* Owner() const { return owner_; }
    void SetOwner(AudioVolumePlan* volume) { owner_ = volume; }
    /// Appends a unit owned by this plan.
    CASVUNode& AppendASVU();
    std::deque<CASVUNode>& Units() { return units_; }
    const std::deque<CASVUNode>& Units() const { return units_; }
    /// The first unit of the name, or null.
    CASVUNode* FindASVU(std::string_view name);
    /// Index of equal attributes in the table, adding new ones; a fifth distinct record writes
    /// the table to the build log and raises "Exceeded the maximum of 4 video types in ASVS.".
    int32_t AddAttribute(const ASVSVideoAttributes& attributes);
    const ASVSVideoAttributes& Attribute(int32_t index) const;
    int32_t AttributeCount() const { return attribute_count_; }
    std::array<ASVSPaletteEntry, 16>& Palette() { return palette_; }
    const std::array<ASVSPaletteEntry, 16>& Palette() const { return palette_; }
    /// Packs of every still.
    uint32_t PackCount() const;
    /// Stills of every unit.
    uint32_t CountItems() const;
    ASVSI& GetASVSI();
    const ASVSI& GetASVSI() const;
    int32_t SectorCount() const { return sector_count_; }
    void SetSectorCount(int32_t count) { sector_count_ = count; }
    uint8_t IsCopyrighted() const { return is_copyrighted_; }
    void SetIsCopyrighted(uint8_t value) { is_copyrighted_ = value; }
    uint8_t CSS() const { return css_; }
    void SetCSS(uint8_t value) { css_ = value; }
    uint8_t Copyrights() const { return copyrights_; }
    void SetCopyrights(uint8_t value) { copyrights_ = value; }

    /// "AUDIO_SV.IFO", ".VOB" and ".BUP" in "AUDIO_TS"; nothing without units.
    void AddDirEntries(Image::DirEntry& volume) const;

  private:
    AudioVolumePlan* owner_ = nullptr;
    std::deque<CASVUNode> units_;
    int32_t sector_count_ = 0;
    int32_t attribute_count_ = 0;
    std::array<ASVSVideoAttributes, kMaxAttributes> attributes_{};
    std::array<ASVSPaletteEntry, 16> palette_{};
    std::unique_ptr<ASVSI> asvsi_;
    uint8_t is_copyrighted_ = 0;
    uint8_t css_ = 0;
    uint8_t copyrights_ = 0;
};

}  // namespace lumora
