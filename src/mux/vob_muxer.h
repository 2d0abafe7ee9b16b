// The backward multiplexer of one program stream: picks the stream of every pack slot from the
// last to the first and gives each pack its SCR.
#pragma once

#include <cstdint>

#include "mux/stream_muxer.h"
#include "planning/program_stream.h"

namespace lumora {

/// Schedules the packs of one program stream from its end towards its start.
class VOBMuxer {
  public:
    /// Over the program stream's pack lists; the first pack starts at or before minus the start
    /// lead, the last has arrived by the end time.
    VOBMuxer(ProgramStream* stream, int64_t start_lead, int64_t end_time);
    VOBMuxer(const VOBMuxer& other);
    VOBMuxer& operator=(const VOBMuxer& other);
    ~VOBMuxer() = default;

    /// Stores the rate in bit/s, the pack duration, and passes the rate to every stream.
    void SetMuxRate(double rate);
    /// The key of the stream that sends next (kind "NONE" when none is left); a ready hint
    /// whose deadline is later than the next slot is taken at once and marks the step forced.
    StreamKey NextPack(StreamKey& hint, bool& forced);
    /// Sends the chosen stream's pack; the overflow key names an overflowing stream or is
    /// emptied. True when nothing was left to send.
    bool SendPack(bool record, StreamKey& overflow, const StreamKey& chosen);
    /// NextPack, then SendPack; the hint's slot receives the overflow key.
    bool Step(bool record, StreamKey& hint_and_overflow, bool& forced);

    /// The SCR of the pack scheduled last.
    int64_t SCR() const { return scr_; }
    /// Continues the schedule from the SCR, as if the pack scheduled last had it.
    void SetSCR(int64_t scr) { scr_ = scr; }
    /// The latest SCR of the next slot.
    int64_t NextSlotSCR() const { return scr_ - pack_duration_; }
    int64_t PackDuration() const { return pack_duration_; }
    double MuxRate() const { return mux_rate_; }
    int64_t LeadTime() const { return lead_time_; }
    bool UnitBoundary() const { return unit_boundary_; }
    /// The stream muxer under the key, or null.
    StreamMuxer* FindMuxer(const StreamKey& key) const { return muxers_.Find(key); }
    /// The interleaved-unit number of the navigation stream's current pack (0 without one).
    int16_t NAVILVUNumber() const;
    /// Whether the navigation stream's current pack opens an interleaved unit.
    bool NAVILVUStart() const;

  private:
    void CopyMuxers(const VOBMuxer& other);
    bool OthersFinished(const StreamMuxer& chosen) const;
    [[noreturn]] void ReportDeadlock() const;

    StreamMuxerMap muxers_;
    double mux_rate_ = 10080000.0;
    int64_t pack_duration_ = 0;
    int64_t scr_;
    int64_t lead_time_;
    int64_t start_lead_;
    bool unit_boundary_ = false;
    uint32_t active_count_ = 0;
};

/// Two multiplexers in step: a look-ahead that finds the next overflow and a committed one that
/// sends the overflowing stream first whenever it can use the slot.
class AdvancedMuxer {
  public:
    AdvancedMuxer(ProgramStream* stream, int64_t start_lead, int64_t end_time);
    /// One committed step; true when done or when the overflow key names an overflow.
    bool Step(bool record, StreamKey& overflow, bool& forced);
    /// The committed multiplexer's SCR.
    int64_t SCR() const { return committed_.SCR(); }
    /// How often the look-ahead started again from the committed state.
    uint32_t RestartCount() const { return restarts_; }

  private:
    VOBMuxer look_ahead_;
    VOBMuxer committed_;
    bool look_ahead_finished_ = false;
    StreamKey look_ahead_overflow_;
    int64_t look_ahead_limit_;
    uint32_t restarts_ = 0;
};

}  // namespace lumora
