/*
 * Stores video access units as parallel per-unit arrays whose times are offsets into a shared time
 * grid, and walks them through iterators whose VideoState keeps an index plus a cursor into a
 * run-length list of frame start offsets. AddAU appends units and records a checkpoint every
 * kCheckpointStride units, so At can start its byte and run walk near the wanted index. Complete
 * runs after the units are added: it derives decode times GOP by GOP from counted picture fields,
 * marks stills and sequence ends at presentation gaps, and fills the decode offsets that DTS and
 * Lookup read. The GOP helpers at the end measure and move between groups.
 */
#include "planning/video_au_list.h"

#include <algorithm>

#include "runtime/errors.h"

namespace lumora {

// An iterator position: cursor_ indexes the per-unit arrays while run_ and run_offset_ locate the
// same unit inside frame_start_runs_, so FrameStartOffset needs no search.
class VideoAUList::VideoState : public AUList::State {
  public:
    VideoState(const VideoAUList* list, uint32_t index, uint64_t byte_position, uint32_t run,
               uint32_t run_offset)
        : State(list, index, byte_position),
          video_(list),
          cursor_(index),
          run_(run),
          run_offset_(run_offset) {}

    std::unique_ptr<State> Clone() const override { return std::make_unique<VideoState>(*this); }

    uint32_t Bytes() const override { return video_->sizes_[cursor_]; }
    int64_t PTS() const override { return Time(video_->pts_offsets_[cursor_]); }
    // Decode times exist once Complete has reached the AU.
    int64_t DTS() const override {
        if (cursor_ >= video_->dts_offsets_.size()) return 0;
        return Time(video_->dts_offsets_[cursor_]);
    }
    int64_t Duration() const override {
        return Time(video_->end_offsets_[cursor_]) - Time(video_->pts_offsets_[cursor_]);
    }
    bool IsStill() const override { return Flags() & kStill; }
    uint32_t PictureCodingType() const override { return Flags() & kCodingTypeMask; }
    // kTopFieldOrRepeat means a top field for field pictures and repeat_first_field for frame
    // pictures; 3 is a frame, 1 a top field, 2 a bottom field.
    uint32_t PictureStructure() const override {
        if (Flags() & kFramePicture) return 3;
        return (Flags() & kTopFieldOrRepeat) ? 1 : 2;
    }
    bool IsSequenceEnd() const override { return Flags() & kSequenceEnd; }
    bool TopFieldFirst() const override { return Flags() & kTopFieldFirst; }
    bool RepeatFirstField() const override {
        return (Flags() & kFramePicture) && (Flags() & kTopFieldOrRepeat);
    }
    uint32_t FrameStartOffset() const override { return video_->frame_start_runs_[run_].offset; }
    bool IsGOPStart() const override { return Flags() & kGOPStart; }

  protected:
    // The run_ bound leaves the run cursor one past the last run on reaching End, so no run is
    // read there.
    void NextCursors() override {
        ++cursor_;
        ++run_offset_;
        if (run_ < video_->frame_start_runs_.size() &&
            run_offset_ >= video_->frame_start_runs_[run_].count) {
            ++run_;
            run_offset_ = 0;
        }
    }
    // Stepping back from a run's first unit lands on the previous run's last unit; from End (run_
    // past the last run, offset 0) that is the list's last unit.
    void PreviousCursors() override {
        --cursor_;
        if (run_offset_ == 0) {
            --run_;
            run_offset_ = video_->frame_start_runs_[run_].count - 1;
        } else {
            --run_offset_;
        }
    }

  private:
    uint8_t Flags() const { return video_->flags_[cursor_]; }
    int64_t Time(uint32_t offset) const { return video_->grid_.UnitAtOffset(offset); }

    const VideoAUList* video_;
    uint32_t cursor_;
    uint32_t run_;
    uint32_t run_offset_;
};

// Forgets any anchor, so the next picture is counted as a sequence's first.
void DecodeFieldCounter::Init(bool progressive) {
    progressive_ = progressive;
    has_anchor_ = false;
}

uint16_t DecodeFieldCounter::Step(uint32_t type, uint32_t structure, bool top_field_first,
                                  bool repeat_first_field) {
    uint16_t fields = 0;
    const auto progressive_fields = [](bool rff, bool tff) -> uint16_t {
        if (!rff) return 2;
        return tff ? 6 : 4;
    };
    if (progressive_) {
        if (type == 3) {
            fields = progressive_fields(repeat_first_field, top_field_first);
        } else {
            fields = has_anchor_ ? progressive_fields(anchor_rff_, anchor_tff_) : 2;
        }
    } else if (!has_anchor_) {
        // Before any anchor, a top-field picture counts 1 and anything else 2.
        fields = structure == 1 ? 1 : 2;
    } else if (type == 3) {
        fields = structure == 3 ? (repeat_first_field ? 3 : 2) : 1;
    } else if (structure == 3) {
        fields = anchor_rff_ ? 3 : 2;
    } else if (structure == 1) {
        fields = 1;
    } else if (anchor_structure_ == 3) {
        fields = anchor_rff_ ? 2 : 1;
    } else {
        fields = 1;
    }
    if (type == 1 || type == 2) {
        has_anchor_ = true;
        anchor_type_ = type;
        anchor_structure_ = structure;
        anchor_rff_ = repeat_first_field;
        anchor_tff_ = top_field_first;
    }
    return fields;
}

VideoAUList::VideoAUList(int32_t field_period) : grid_(field_period), field_period_(field_period) {}

std::unique_ptr<AUList> VideoAUList::Clone() const {
    return std::make_unique<VideoAUList>(*this);
}

AUIterator VideoAUList::Begin() const {
    return At(0);
}

AUIterator VideoAUList::End() const {
    return At(Size());
}

// An estimate from the vectors' capacities, not their sizes.
uint64_t VideoAUList::StorageBytes() const {
    return (sizes_.capacity() + pts_offsets_.capacity() + dts_offsets_.capacity() +
            end_offsets_.capacity()) *
               sizeof(uint32_t) +
           flags_.capacity() + frame_start_runs_.capacity() * sizeof(FrameStartRun) +
           checkpoints_.capacity() * sizeof(Checkpoint) + grid_.StorageBytes();
}

void VideoAUList::Reserve(uint32_t count) {
    sizes_.reserve(count);
    pts_offsets_.reserve(count);
    dts_offsets_.reserve(count);
    end_offsets_.reserve(count);
    flags_.reserve(count);
}

// Starts from the nearest checkpoint at or before the index, then adds sizes and advances the run
// cursor unit by unit; e.g. index 2*kCheckpointStride+3 starts at checkpoint 2 and walks 3 units.
// Indexes past Size() become End.
AUIterator VideoAUList::At(uint32_t index) const {
    index = std::min(index, Size());
    uint32_t at = 0;
    uint64_t position = 0;
    uint32_t run = 0;
    uint32_t run_offset = 0;
    if (!checkpoints_.empty()) {
        const size_t mark = std::min<size_t>(index / kCheckpointStride, checkpoints_.size() - 1);
        at = static_cast<uint32_t>(mark) * kCheckpointStride;
        position = checkpoints_[mark].byte_position;
        run = checkpoints_[mark].run;
        run_offset = checkpoints_[mark].run_offset;
    }
    for (; at < index; ++at) {
        position += sizes_[at];
        // Same run stepping as NextCursors, so At and iteration agree on FrameStartOffset.
        if (++run_offset >= frame_start_runs_[run].count) {
            ++run;
            run_offset = 0;
        }
    }
    return AUIterator(std::make_unique<VideoState>(this, index, position, run, run_offset));
}

void VideoAUList::AddAU(const VideoAURecord& record) {
    // The run starts seven fields before the first picture so that the decode times, which lie
    // before the presentation times, find grid points.
    if (Size() == 0) grid_.AddGridPointFill(record.pts - 7 * int64_t{field_period_});
    // The returned grid offsets are what PTS and Duration read back.
    const uint32_t end = grid_.AddGridPointFill(record.pts + record.duration);
    const uint32_t pts = grid_.AddGridPointFill(record.pts);

    uint8_t flags = static_cast<uint8_t>(record.picture_coding_type & kCodingTypeMask);
    if (record.picture_structure == 3) {
        flags |= kFramePicture;
        if (record.repeat_first_field) flags |= kTopFieldOrRepeat;
    } else if (record.picture_structure == 1) {
        flags |= kTopFieldOrRepeat;
    }
    // Complete later overwrites kStill from presentation gaps.
    if (record.still) flags |= kStill;
    if (record.sequence_end) flags |= kSequenceEnd;
    if (record.gop_start) flags |= kGOPStart;
    if (record.top_field_first) flags |= kTopFieldFirst;

    // Decided before the push: the checkpoint stores the byte position where this unit starts and,
    // after the run update below, this unit's run and its offset in it, as At expects.
    const bool checkpoint = Size() % kCheckpointStride == 0;
    const uint64_t position = TotalBytes();
    sizes_.push_back(record.size);
    end_offsets_.push_back(end);
    pts_offsets_.push_back(pts);
    flags_.push_back(flags);
    if (record.gop_start) ++gop_count_;
    // Units with equal frame start offsets share one run; e.g. offsets 4, 4, 9 give runs {2, 4}
    // and {1, 9}.
    if (!frame_start_runs_.empty() &&
        frame_start_runs_.back().offset == record.frame_start_offset) {
        ++frame_start_runs_.back().count;
    } else {
        frame_start_runs_.push_back({1, record.frame_start_offset});
    }
    if (checkpoint) {
        checkpoints_.push_back({position, static_cast<uint32_t>(frame_start_runs_.size() - 1),
                                frame_start_runs_.back().count - 1});
    }
    CountAU(record.size);
}

void VideoAUList::SetFlag(uint32_t index, uint8_t flag, bool on) {
    if (on) {
        flags_[index] |= flag;
    } else {
        flags_[index] &= static_cast<uint8_t>(~flag);
    }
}

// Advances the caller's counter; a frame picture lasting at most 540000 ticks has its field count
// halved (2 becomes 1), so an odd count there is rejected.
uint32_t VideoAUList::PictureFields(const AUIterator& at, DecodeFieldCounter& counter) const {
    const uint32_t fields = counter.Step(at.PictureCodingType(), at.PictureStructure(),
                                         at.TopFieldFirst(), at.RepeatFirstField());
    if (at.Duration() <= 540000 && at.PictureStructure() == 3) {
        if (fields % 2 != 0) {
            ThrowError(
                "At double frame rates, all pictures must be a single frame period in duration.");
        }
        return fields / 2;
    }
    return fields;
}

int64_t VideoAUList::DecodeOrigin(AUIterator first) const {
    DecodeFieldCounter fresh;
    fresh.Init(progressive_sequence_);
    const int64_t period = field_period_;
    int64_t origin = -int64_t{PictureFields(first, fresh)} * period;
    if (first.PictureStructure() == 1) origin -= period;
    const int64_t first_pts = first.PTS();
    first.Next();
    if (!first.AtEnd() && !first.IsGOPStart() && first.PictureCodingType() == 3) {
        return origin + first.PTS();
    }
    return origin + first_pts;
}

// Decode times run on across GOPs; after a presentation gap (a still) the clock restarts from the
// next GOP's own presentation times. The origin is absolute; the grid holds times relative to the
// list start, like every other offset of the list.
void VideoAUList::Complete(int64_t vob_end) {
    // Decode offsets are rebuilt in index order, one per unit, so DTS stays valid for each index.
    if (Size() == 0) return;
    dts_offsets_.clear();
    dts_offsets_.reserve(Size());
    AUIterator gop = Begin();
    AUIterator au = Begin();
    DecodeFieldCounter counter;
    counter.Init(progressive_sequence_);
    int64_t origin = DecodeOrigin(au);
    uint32_t fields = 0;
    const int64_t period = field_period_;

    int64_t start = 0;
    int64_t length = 0;
    GOPExtent(gop, start, length);
    while (!au.AtEnd()) {
        // gop runs one GOP ahead of au: GOPExtent has moved it to the next GOP's start, so the
        // unit before it ends the current GOP.
        const uint32_t last = gop.Index() - 1;
        const int64_t end = start + length;
        // For the last GOP the next start is the VOB end, so video ending before vob_end counts as
        // a gap.
        int64_t next = vob_end;
        int64_t next_start = 0;
        int64_t next_length = 0;
        if (gop.AtEnd()) {
            if (end > vob_end) ThrowError("Video runs off the end of the VOB.");
        } else {
            GOPExtent(gop, next_start, next_length);
            next = next_start;
        }
        // A gap marks every unit of this GOP still and its last unit a sequence end; without one
        // kStill is cleared.
        const bool gap = end < next;
        if (end > next) ThrowError("GOP end greater than following GOP start.");

        while (true) {
            const uint32_t index = au.Index();
            SetFlag(index, kStill, gap);
            // E.g. origin -900900, fields 3 and period 450450 give a decode time of 450450.
            const int64_t dts = origin + int64_t{fields} * period;
            dts_offsets_.push_back(grid_.AddGridPointFill(dts - StartTime()));
            // The GOP's last unit leaves here; its fields are added below before au steps into the
            // next GOP.
            if (index == last) break;
            if (dts > au.PTS()) ThrowError("Video DTS greater than PTS.");
            fields += PictureFields(au, counter);
            au.Next();
        }
        fields += PictureFields(au, counter);
        if (gap) SetFlag(au.Index(), kSequenceEnd, true);
        au.Next();
        // fields restart at 0 because DecodeOrigin already places the new GOP's first unit.
        if (gap && !au.AtEnd()) {
            origin = DecodeOrigin(au);
            fields = 0;
            counter.Reset();
        }
        // Reuses the next GOP's measured extent, so each GOP is measured once.
        start = next_start;
        length = next_length;
    }
}

// Finds the first unit decoded after the time, steps back 4 units, then scans for a unit whose
// presentation offset equals the time's or lies 8 or more past it; e.g. offset 100 with
// first_after 10 scans from unit 6 and stops at 100 or at 108 and above, else returns End. With
// dts_offsets_ empty the scan starts at unit 0.
AUIterator VideoAUList::Lookup(int64_t time) const {
    const uint32_t offset = grid_.OffsetAtTime(time - StartTime());
    const auto decoded = std::upper_bound(dts_offsets_.begin(), dts_offsets_.end(), offset);
    const auto first_after = static_cast<uint32_t>(decoded - dts_offsets_.begin());
    uint32_t index = first_after < 4 ? 0 : first_after - 4;
    const uint64_t far = uint64_t{offset} + 8;
    for (; index < Size(); ++index) {
        const uint32_t pts = pts_offsets_[index];
        if (pts == offset || pts >= far) break;
    }
    return At(index);
}

// Always leaves the current unit, so from a GOP start it reaches the next one; at End nothing
// moves.
void NextGOPStart(AUIterator& iterator) {
    if (iterator.AtEnd()) return;
    do {
        iterator.Next();
    } while (!iterator.AtEnd() && !iterator.IsGOPStart());
}

// From End it steps back at least once, since End is not a GOP start.
void RewindToGOPStart(AUIterator& iterator) {
    while (iterator.Index() > 0 && (iterator.AtEnd() || !iterator.IsGOPStart())) {
        iterator.Previous();
    }
}

// Expects a GOP start; gives the earliest PTS and the span to the latest PTS plus duration,
// leaving the iterator on the next GOP start or End. E.g. units at 9000, 3000 and 6000 lasting
// 3000 give start 3000, length 9000; at End both are 0.
void GOPExtent(AUIterator& iterator, int64_t& start, int64_t& length) {
    start = 0;
    length = 0;
    if (iterator.AtEnd()) return;
    int64_t first = iterator.PTS();
    int64_t last = first + iterator.Duration();
    iterator.Next();
    while (!iterator.AtEnd() && !iterator.IsGOPStart()) {
        first = std::min(first, iterator.PTS());
        last = std::max(last, iterator.PTS() + iterator.Duration());
        iterator.Next();
    }
    start = first;
    length = last - first;
}

// The iterator is a copy, so the caller's position is kept.
void CurrentGOPExtent(AUIterator iterator, int64_t& start, int64_t& length) {
    RewindToGOPStart(iterator);
    GOPExtent(iterator, start, length);
}

}  // namespace lumora
