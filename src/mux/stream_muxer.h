// One elementary stream inside a program-stream multiplexer: its packs walked from the last,
// their latest start times, readiness and decoder buffer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "mux/buffer_verifier.h"
#include "mux/pack_list.h"
#include "planning/mux_factory.h"
#include "planning/stream_key.h"

namespace lumora {

class StreamMuxer;

/// The stream muxers of one program-stream multiplexer by stream key.
class StreamMuxerMap {
  public:
    using Map = std::map<StreamKey, std::unique_ptr<StreamMuxer>, StreamKeyLess>;

    /// The muxer under exactly the key, or null.
    StreamMuxer* Find(const StreamKey& key) const;
    /// Stores the muxer under the key, replacing any there.
    void Add(const StreamKey& key, std::unique_ptr<StreamMuxer> muxer);
    Map& Muxers() { return muxers_; }
    const Map& Muxers() const { return muxers_; }

  private:
    Map muxers_;
};

/// The scheduling state of one stream, walked backwards one pack per emitted pack.
class StreamMuxer {
  public:
    /// Over the list's packs, the owning multiplexer's map and the program streams whose buffers
    /// it models (its own last); the decoder buffer and header allowance in bytes.
    StreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams,
                uint32_t buffer_bytes, uint32_t header_allowance);
    StreamMuxer(const StreamMuxer& other);
    StreamMuxer& operator=(const StreamMuxer&) = delete;
    virtual ~StreamMuxer() = default;

    /// A heap copy of the same kind, looking its peers up again in the given map.
    virtual std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const = 0;
    /// Schedules the current pack at the SCR (stored when record is set) and steps back one
    /// pack; true when the stream's buffer overflowed.
    virtual bool EmitPack(int64_t scr, bool record);
    /// Sets the mux rate in bit/s and recomputes the latest start.
    virtual void SetMuxRate(double rate);
    /// Whether the stream counts towards the unit limit the navigation pack waits for.
    virtual bool SharesUnitLimit() const { return true; }
    /// Whether the current pack may be sent now; when not, the redirect key may name the stream
    /// to send first.
    virtual bool IsReady();
    /// The latest SCR at which the current pack may start.
    virtual int64_t LatestStart();

    /// Stores the unit limit; the stop flag is set exactly when the cursor is already below it.
    void SetUnitLimit(uint32_t limit);

    const StreamKey& Key() const { return key_; }
    const Pack& Cursor() const { return cursor_; }
    /// The latest start computed for the current pack.
    int64_t Latest() const { return latest_start_; }
    int64_t DecodeTime() const { return decode_time_; }
    double MuxRate() const { return mux_rate_; }
    bool Finished() const { return finished_; }
    bool Ready() const { return ready_; }
    bool Stopped() const { return stop_; }
    void SetStopped(bool stop) { stop_ = stop; }
    uint32_t UnitLimit() const { return unit_limit_; }
    /// The stream to send first when this one is not ready (kind "NONE" when none is named).
    const StreamKey& Redirect() const { return redirect_; }
    BufferVerifier& Verifier() { return *verifier_; }
    const BufferVerifier& Verifier() const { return *verifier_; }
    uint32_t BufferBytes() const { return buffer_bytes_; }
    uint32_t FirstBufferOffset() const { return first_buffer_offset_; }
    uint32_t Cell() const { return cell_; }
    uint32_t HeaderAllowance() const { return header_allowance_; }
    /// The start time of the current pack's leaf entry.
    int64_t EntryStart() const { return cursor_.Entry()->StartTime(); }

  protected:
    /// The base computation of the latest start over the current pack's chunks.
    int64_t BaseLatestStart();
    /// Sets the answer of the readiness test and returns it.
    bool Answer(bool ready) {
        ready_ = ready;
        return ready;
    }
    /// Not ready, sending the given stream first.
    bool RedirectTo(const StreamKey& key) {
        redirect_ = key;
        return Answer(false);
    }
    void ClearRedirect() { redirect_ = StreamKey{}; }
    /// The muxer of another stream in the owning map, or null.
    StreamMuxer* Lookup(const StreamKey& key) const { return key_map_->Find(key); }
    /// The first unfinished stream other than this one, in key order, or null.
    StreamMuxer* FirstOtherUnfinished() const;
    StreamMuxerMap& KeyMap() const { return *key_map_; }
    void SetKeyMap(StreamMuxerMap& key_map) { key_map_ = &key_map; }

    int64_t latest_start_ = 0;

  private:
    StreamKey key_;
    Pack cursor_;
    StreamMuxerMap* key_map_;
    int64_t decode_time_ = 0;
    double mux_rate_ = 10080000.0;
    bool finished_ = false;
    bool ready_ = false;
    bool stop_ = false;
    uint32_t unit_limit_ = 0;
    StreamKey redirect_;
    std::unique_ptr<BufferVerifier> verifier_;
    uint32_t buffer_bytes_ = 0;
    uint32_t first_buffer_offset_ = 0;
    uint32_t cell_ = 0;
    uint32_t header_allowance_;
    uint32_t time_stamp_byte_;

  protected:
    /// Steps the cursor back after a pack was sent, or marks the stream finished.
    void Advance();
};

/// A muxer's link to another stream's muxer, looked up once in its map; a copy looks up again
/// in its own map unless the first look-up found nothing.
class PeerLink {
  public:
    explicit PeerLink(const StreamKey& key) : key_(key) {}
    /// The peer, or null.
    StreamMuxer* Get(const StreamMuxerMap& map) {
        if (!resolved_ && lookup_) {
            muxer_ = map.Find(key_);
            lookup_ = muxer_ != nullptr;
            resolved_ = true;
        }
        return lookup_ ? muxer_ : nullptr;
    }
    /// The link for a copy of the muxer: looked up again in the copy's map.
    PeerLink Rebound() const {
        PeerLink link(key_);
        link.lookup_ = lookup_;
        return link;
    }

  private:
    StreamKey key_;
    bool lookup_ = true;
    bool resolved_ = false;
    StreamMuxer* muxer_ = nullptr;
};

/// The time to send n bytes at the rate in 27 MHz ticks, rounded up.
int64_t TicksFor(uint32_t bytes, double rate);

}  // namespace lumora
