// The access units of one elementary stream and the cursors that read them.
#pragma once

#include <cstdint>
#include <memory>

#include "records/pcm_coding_mode.h"

namespace lumora {

struct esTRACK;
class AUIterator;

/// The access units (AUs) of one elementary stream of a program stream, in decode order. Readers
/// walk a list only through an AUIterator over the kind's State.
class AUList {
  public:
    /// The stream kinds of the plan (their own code space, not the session stream types).
    enum class StreamType : int32_t {
        kNone = 0,
        kNAV = 1,
        kHLI = 2,
        kVideo = 3,
        kAudio = 4,  ///< the generic audio kind; 5 to 12 are the specific codings
        kAC3 = 5,
        kMPA = 6,
        kPCM = 7,
        kAPCM48 = 8,
        kAPCM441 = 9,
        kMLP48 = 10,
        kMLP441 = 11,
        kDTS = 12,
        kSPU = 13,
        kRTI = 14,
        kVBI = 15,
        kDIVX = 16,
        kProgramEnd = 17,
    };

    class State;

    AUList() = default;
    /// Copies the base fields; a source of two or more AUs is refused with the runtime error
    /// "You copied an AUList... did you mean to?".
    AUList(const AUList& other);
    AUList& operator=(const AUList&) = delete;
    virtual ~AUList() = default;

    /// A heap copy of the same kind (refused like the copy constructor).
    virtual std::unique_ptr<AUList> Clone() const = 0;
    /// The stream kind of the list, which selects its pack planner and stream muxer.
    virtual enum StreamType StreamType() const = 0;
    /// A cursor on AU 0 at byte position 0.
    virtual AUIterator Begin() const = 0;
    /// A cursor past the last AU (index = Size, byte position = total bytes).
    virtual AUIterator End() const = 0;
    /// Makes room for at least count AUs in every per-AU vector.
    virtual void Reserve(uint32_t count) = 0;
    /// The heap bytes the kind's storage holds (vectors at their capacity, grid runs).
    virtual uint64_t StorageBytes() const = 0;

    /// The number of AUs.
    uint32_t Size() const { return size_; }
    /// The sum of the sizes of all AUs.
    uint64_t TotalBytes() const { return total_bytes_; }
    /// The time origin of the list, in 27 MHz ticks; every time a state answers is relative to it.
    int64_t StartTime() const { return start_time_; }
    /// Moves the time origin.
    void SetStartTime(int64_t time) { start_time_ = time; }
    /// The track of the elementary-stream plan the list was made from (none for generated ones).
    const esTRACK* Track() const { return track_; }
    /// Records the track the list is made from.
    void SetTrack(const esTRACK* track) { track_ = track; }
    /// The LPCM or MLP coding of an audio list.
    const PCMCodingMode& CodingMode() const { return coding_mode_; }
    /// Sets the LPCM or MLP coding.
    void SetCodingMode(const PCMCodingMode& mode) { coding_mode_ = mode; }

  protected:
    /// Counts one appended AU of the given size.
    void CountAU(uint64_t bytes) {
        ++size_;
        total_bytes_ += bytes;
    }

  private:
    uint32_t size_ = 0;
    uint64_t total_bytes_ = 0;
    int64_t start_time_ = 0;
    const esTRACK* track_ = nullptr;
    PCMCodingMode coding_mode_;
};

/// The plan's stream kind outside the list class (the list's operation of the same name hides it).
using PlanStreamType = enum AUList::StreamType;

/// The position of a cursor on a list: the current AU's index (Size means past the end), the
/// list and the byte position (the sum of the sizes of the AUs before the current one). Each kind
/// adds its own cursors into the list's storage and answers the per-AU questions.
class AUList::State {
  public:
    State(const AUList* list, uint32_t index, uint64_t byte_position)
        : list_(list), index_(index), byte_position_(byte_position) {}
    State(const State&) = default;
    State& operator=(const State&) = delete;
    virtual ~State() = default;

    /// A heap copy of the state, cursors included.
    virtual std::unique_ptr<State> Clone() const = 0;

    /// Steps forward: the byte position takes the size of the AU being left, then the kind's
    /// cursors move.
    void Next();
    /// Steps back: the kind's cursors move first, then the byte position gives back the size of
    /// the AU now current.
    void Previous();

    /// The current AU's index.
    uint32_t Index() const { return index_; }
    /// The list the state stands on.
    const AUList* List() const { return list_; }
    /// The sum of the sizes of the AUs before the current one.
    uint64_t BytePosition() const { return byte_position_; }

    /// Size of the current AU in bytes.
    virtual uint32_t Bytes() const = 0;
    /// Presentation time, relative to the list start.
    virtual int64_t PTS() const = 0;
    /// Decode time, relative to the list start.
    virtual int64_t DTS() const = 0;
    /// Presentation duration.
    virtual int64_t Duration() const = 0;
    /// The AU belongs to a GOP after which presentation stops.
    virtual bool IsStill() const { return false; }
    /// 1 I, 2 P, 3 B.
    virtual uint32_t PictureCodingType() const { return 1; }
    /// 1 top field, 2 bottom field, 3 frame picture.
    virtual uint32_t PictureStructure() const { return 1; }
    /// A sequence end code follows the AU.
    virtual bool IsSequenceEnd() const { return false; }
    /// top_field_first of the picture.
    virtual bool TopFieldFirst() const { return false; }
    /// repeat_first_field of a frame picture.
    virtual bool RepeatFirstField() const { return false; }
    /// Byte offset inside the AU at which the picture's own data starts.
    virtual uint32_t FrameStartOffset() const { return 0; }
    /// The AU starts a GOP.
    virtual bool IsGOPStart() const { return true; }
    /// The highlight reference of a presentation-control unit.
    virtual uint32_t HLIField() const { return 0; }
    /// 0 "No HLI", 1 "New HLI", 2 "Repeat HLI", 3 "Repeat Button HLI".
    virtual uint32_t HLIKind() const { return 0; }
    /// Start of the unit's highlight, relative to the list start.
    virtual int64_t HLIPTS() const { return 0; }
    /// Duration of the unit's highlight.
    virtual int64_t HLIDuration() const { return 0; }

  protected:
    /// Moves the kind's cursors one AU forward (after the base step).
    virtual void NextCursors() {}
    /// Moves the kind's cursors one AU back (before the base step).
    virtual void PreviousCursors() {}

  private:
    const AUList* list_;
    uint32_t index_;
    uint64_t byte_position_;
};

/// The owning cursor over a list: one state and the absolute decode time of its AU.
class AUIterator {
  public:
    /// No state, time 0.
    AUIterator() = default;
    /// Takes the state and computes the time.
    explicit AUIterator(std::unique_ptr<AUList::State> state);
    /// Clones the other's state.
    AUIterator(const AUIterator& other);
    AUIterator& operator=(const AUIterator& other);
    AUIterator(AUIterator&&) noexcept = default;
    AUIterator& operator=(AUIterator&&) noexcept = default;
    ~AUIterator() = default;

    /// The current AU's index (the list's Size at the end).
    uint32_t Index() const;
    /// The list.
    const AUList* List() const;
    /// The absolute decode time of the current AU (list start + state DTS).
    int64_t Time() const { return time_; }
    /// Steps forward; at the end nothing changes.
    void Next();
    /// Steps back (the state's checks refuse a step before AU 0).
    void Previous();
    /// True past the last AU.
    bool AtEnd() const;
    /// The sum of the sizes of the AUs before the current one.
    uint64_t BytePosition() const;

    uint32_t Bytes() const { return CheckedAU().Bytes(); }
    /// Absolute presentation time.
    int64_t PTS() const;
    /// Decode time relative to the list start.
    int64_t DTS() const { return CheckedAU().DTS(); }
    int64_t Duration() const { return CheckedAU().Duration(); }
    bool IsStill() const { return CheckedAU().IsStill(); }
    uint32_t PictureCodingType() const { return CheckedAU().PictureCodingType(); }
    uint32_t PictureStructure() const { return CheckedAU().PictureStructure(); }
    bool IsSequenceEnd() const { return CheckedAU().IsSequenceEnd(); }
    bool TopFieldFirst() const { return CheckedAU().TopFieldFirst(); }
    bool RepeatFirstField() const { return CheckedAU().RepeatFirstField(); }
    uint32_t FrameStartOffset() const { return CheckedAU().FrameStartOffset(); }
    bool IsGOPStart() const { return CheckedAU().IsGOPStart(); }
    uint32_t HLIField() const { return CheckedAU().HLIField(); }
    uint32_t HLIKind() const { return CheckedAU().HLIKind(); }
    /// Absolute presentation time of the current AU's highlight.
    int64_t HLIPTS() const;
    /// Duration of the current AU's highlight.
    int64_t HLIDuration() const { return CheckedAU().HLIDuration(); }

    /// The state, for list kinds that build cursors of their own.
    const AUList::State& GetState() const { return Checked(); }

    /// Same list, same index.
    bool operator==(const AUIterator& other) const;

  private:
    const AUList::State& Checked() const;
    AUList::State& Checked();
    // The state of a cursor that stands on an AU: past the end there is nothing to read.
    const AUList::State& CheckedAU() const;
    void UpdateTime();

    std::unique_ptr<AUList::State> state_;
    int64_t time_ = 0;
};

/// A byte cursor: an AU iterator and an offset into its current AU (always below its size).
class AUByteIterator {
  public:
    /// At offset 0 of the iterator's AU.
    explicit AUByteIterator(AUIterator iterator) : iterator_(std::move(iterator)) {}

    /// Moves forward across AU boundaries; at the end of the list the offset is 0.
    void Advance(uint64_t bytes);
    /// Moves back across AU boundaries; stops at offset 0 of AU 0.
    void Retreat(uint64_t bytes);

    /// The offset into the current AU.
    uint32_t GetOffset() const { return offset_; }
    /// The AU iterator.
    const AUIterator& Iterator() const { return iterator_; }

  private:
    AUIterator iterator_;
    uint32_t offset_ = 0;
};

}  // namespace lumora
