// The access-unit list of a VOB's MPEG video stream: one AU per picture, in decode order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "planning/au_list.h"
#include "planning/time_grid.h"

namespace lumora {

/// One picture as the video planner reads it from the stream.
struct VideoAURecord {
    uint32_t size = 0;  ///< bytes of the picture with its headers, without a following sequence end
    int64_t pts = 0;    ///< relative to the list start, on the field grid
    int64_t duration = 0;
    bool gop_start = false;
    bool still = false;                ///< replaced by Complete
    uint32_t picture_coding_type = 1;  ///< 1 I, 2 P, 3 B
    uint32_t picture_structure = 3;    ///< 1 top field, 2 bottom field, 3 frame picture
    bool sequence_end = false;
    bool top_field_first = false;
    bool repeat_first_field = false;
    uint32_t frame_start_offset = 0;
};

/// The number of field periods from one picture's decode time to the next one's.
class DecodeFieldCounter {
  public:
    /// Stores the mode and forgets the anchor picture.
    void Init(bool progressive);
    /// Forgets the anchor picture.
    void Reset() { has_anchor_ = false; }
    /// The fields of a picture; an I or P picture becomes the anchor.
    uint16_t Step(uint32_t type, uint32_t structure, bool top_field_first, bool repeat_first_field);

  private:
    bool progressive_ = false;
    bool has_anchor_ = false;
    uint32_t anchor_type_ = 0;
    uint32_t anchor_structure_ = 0;
    bool anchor_rff_ = false;
    bool anchor_tff_ = false;
};

/// The pictures of a video stream: sizes, PTS, DTS and end offsets on a field grid, one flag byte
/// each and the frame-start offsets as runs.
class VideoAUList : public AUList {
  public:
    /// Bits of the per-AU flag byte.
    enum Flag : uint8_t {
        kCodingTypeMask = 0x03,
        kFramePicture = 0x04,
        kStill = 0x08,
        kSequenceEnd = 0x10,
        kGOPStart = 0x20,
        kTopFieldFirst = 0x40,
        kTopFieldOrRepeat = 0x80,  ///< field picture: top field; frame picture: repeat_first_field
    };

    /// Stretch of consecutive AUs with one frame-start offset.
    struct FrameStartRun {
        uint32_t count = 0;
        uint32_t offset = 0;
    };

    class VideoState;

    /// An empty list on the field period (540000 for 625/50, 450450 for 525/60 video).
    explicit VideoAUList(int32_t field_period);
    VideoAUList(const VideoAUList& other) = default;

    std::unique_ptr<AUList> Clone() const override;
    enum StreamType StreamType() const override { return StreamType::kVideo; }
    AUIterator Begin() const override;
    AUIterator End() const override;
    void Reserve(uint32_t count) override;
    uint64_t StorageBytes() const override;

    /// Appends one picture.
    void AddAU(const VideoAURecord& record);
    /// Assigns decode times, stills and sequence ends once the stream has ended; vob_end is
    /// absolute (the time base of the list start).
    void Complete(int64_t vob_end);
    /// The name the video planner uses for Complete.
    void AddGOP(int64_t vob_end) { Complete(vob_end); }
    /// The picture presented at an absolute time.
    AUIterator Lookup(int64_t time) const;
    /// An iterator on AU index (the count for the end).
    AUIterator At(uint32_t index) const;

    int32_t FieldPeriod() const { return field_period_; }
    bool StartsWithTopField() const { return first_field_top_; }
    void SetStartsWithTopField(bool top) { first_field_top_ = top; }
    bool ProgressiveSequence() const { return progressive_sequence_; }
    void SetProgressiveSequence(bool progressive) { progressive_sequence_ = progressive; }
    /// The number of AUs appended with the GOP-start flag.
    uint32_t GOPCount() const { return gop_count_; }
    /// The field grid.
    const TimeGrid& Grid() const { return grid_; }
    /// The frame-start runs (for tests and dumps).
    const std::vector<FrameStartRun>& FrameStartRuns() const { return frame_start_runs_; }

  private:
    friend class VideoState;

    // Every kCheckpointStride-th AU keeps its byte position and frame-start run position, so a
    // cursor is placed at any index after a short walk instead of one over the whole list.
    static constexpr uint32_t kCheckpointStride = 1024;
    struct Checkpoint {
        uint64_t byte_position = 0;
        uint32_t run = 0;
        uint32_t run_offset = 0;
    };

    int64_t DecodeOrigin(AUIterator first) const;
    uint32_t PictureFields(const AUIterator& at, DecodeFieldCounter& counter) const;
    void SetFlag(uint32_t index, uint8_t flag, bool on);

    std::vector<uint32_t> sizes_;
    std::vector<uint32_t> pts_offsets_;
    std::vector<uint32_t> dts_offsets_;
    std::vector<uint32_t> end_offsets_;
    std::vector<uint8_t> flags_;
    std::vector<FrameStartRun> frame_start_runs_;
    TimeGrid grid_;
    int32_t field_period_;
    bool first_field_top_ = true;
    bool progressive_sequence_ = false;
    uint32_t gop_count_ = 0;
    std::vector<Checkpoint> checkpoints_;
};

/// Steps forward at least once and stops at the next AU that starts a GOP, or at the end.
void NextGOPStart(AUIterator& iterator);
/// Steps back while the current AU does not start a GOP and is not AU 0.
void RewindToGOPStart(AUIterator& iterator);
/// The GOP from the iterator: start = smallest absolute PTS, length = largest absolute PTS +
/// duration minus start; leaves the iterator at the next GOP start or the end.
void GOPExtent(AUIterator& iterator, int64_t& start, int64_t& length);
/// GOPExtent of the GOP the iterator stands in, on a copy; the iterator does not move.
void CurrentGOPExtent(AUIterator iterator, int64_t& start, int64_t& length);

}  // namespace lumora
