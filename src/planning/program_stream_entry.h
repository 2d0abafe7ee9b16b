// The unit of a program stream (a VOBU, an index unit of an AOB, a still-video leaf).
#pragma once

#include <cstdint>
#include <memory>

namespace lumora {

/// An optional object an entry owns; copies of the entry take a clone of it.
class EntryAttachment {
  public:
    virtual ~EntryAttachment() = default;
    /// A heap copy of the same kind.
    virtual std::unique_ptr<EntryAttachment> Clone() const = 0;
};

/// A unit of a program stream with its times, its place on the disc and its multiplex data.
class ProgramStreamEntry {
  public:
    /// The multiplex rate of a new entry, in bits per second.
    static constexpr double kDefaultMuxRate = 10080000.0;

    ProgramStreamEntry() = default;
    /// Copies every field but the attachment, which the copy starts without.
    ProgramStreamEntry(const ProgramStreamEntry& other);
    /// Copies every field and replaces the attachment by a clone of the source's.
    ProgramStreamEntry& operator=(const ProgramStreamEntry& other);
    virtual ~ProgramStreamEntry() = default;

    /// The ID of the entry's cell (a VOBU), its number (an index unit) or 1 (a still leaf).
    virtual uint32_t CellID() const = 0;
    /// The css byte of the domain that holds the entry (VOBUs); false for the others.
    virtual bool CSSFlag() const = 0;

    int64_t StartTime() const { return start_time_; }
    int64_t PlayTime() const { return play_time_; }
    /// StartTime + PlayTime.
    int64_t StopTime() const { return start_time_ + play_time_; }
    int64_t RangeStart() const { return range_start_; }
    int64_t RangeEnd() const { return range_end_; }
    uint32_t LBNumber() const { return lb_number_; }
    int32_t PackCount() const { return pack_count_; }
    double MuxRate() const { return mux_rate_; }
    int16_t ILVUNum() const { return ilvu_num_; }
    uint8_t ILVUStart() const { return ilvu_start_; }
    /// The attachment, or none.
    const EntryAttachment* Attachment() const { return attachment_.get(); }

    /// Sets the start time (the planners that make the entry, and moving a program stream).
    void SetStartTime(int64_t time) { start_time_ = time; }
    void SetPlayTime(int64_t time) { play_time_ = time; }
    void SetRangeStart(int64_t time) { range_start_ = time; }
    void SetRangeEnd(int64_t time) { range_end_ = time; }
    void SetLBNumber(uint32_t lbn) { lb_number_ = lbn; }
    void SetPackCount(int32_t count) { pack_count_ = count; }
    void SetMuxRate(double rate) { mux_rate_ = rate; }
    void SetILVUNum(int16_t number) { ilvu_num_ = number; }
    void SetILVUStart(uint8_t flag) { ilvu_start_ = flag; }
    /// Takes ownership of an attachment, deleting the previous one.
    void SetAttachment(std::unique_ptr<EntryAttachment> attachment) {
        attachment_ = std::move(attachment);
    }

  private:
    int64_t start_time_ = 0;
    int64_t play_time_ = 0;
    int64_t range_start_ = 0;
    int64_t range_end_ = 0;
    uint32_t lb_number_ = 0;
    int32_t pack_count_ = 0;
    double mux_rate_ = kDefaultMuxRate;
    int16_t ilvu_num_ = 0;
    uint8_t ilvu_start_ = 0;
    std::unique_ptr<EntryAttachment> attachment_;
};

}  // namespace lumora
