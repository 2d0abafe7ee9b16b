/*
 * Runs a program-stream multiplexer backwards in time from the end time. Each step picks one
 * stream, gives its current pack an SCR and steps that stream back. VOBMuxer owns the stream
 * muxers, which share its map, and copying clones each of them into the new map. AdvancedMuxer
 * runs a look-ahead copy ahead of the recording muxer. An overflow found by the look-ahead becomes
 * the hint that makes the recording muxer send that stream first.
 */
#include "mux/vob_muxer.h"

#include <limits>
#include <sstream>

#include "mux/pack_dump.h"
#include "runtime/assertion.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr StreamKey kNAVKey{PlanStreamType::kNAV, 0};
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
constexpr int64_t kSmallest = std::numeric_limits<int64_t>::min();

bool IsEmpty(const StreamKey& key) {
    return key.kind == PlanStreamType::kNone;
}

// Rounds down to a multiple of 300 ticks. Division truncates toward zero, so negative values step
// one further. Example: -301 gives q = -1, and the nonzero remainder makes it -2, so the result is
// -600.
int64_t FloorTo90kHz(int64_t scr) {
    int64_t q = scr / 300;
    if (scr % 300 != 0 && scr < 0) --q;
    return q * 300;
}

int64_t FillTimeOf(const StreamMuxer& muxer) {
    const BufferVerifier& verifier = muxer.Verifier();
    // A verifier with no room left counts as filling latest, so that stream is preferred among
    // eligible streams.
    return verifier.Room() == 0 ? kLargest : verifier.FillTime();
}

}  // namespace

VOBMuxer::VOBMuxer(ProgramStream* stream, int64_t start_lead, int64_t end_time)
    : scr_(end_time), lead_time_(end_time), start_lead_(start_lead) {
    if (stream == nullptr) {
        Assert("stream", __FILE__, __LINE__, kAssertLevel);
        ThrowNilPointer("stream");
    }
    stream->MakeStreamMuxers(muxers_);
    const StreamMuxer* nav = muxers_.Find(kNAVKey);
    // The first rate comes from the NAV stream's last pack entry, or 10080000 bit/s without one.
    SetMuxRate(nav != nullptr && !nav->Finished() ? nav->Cursor().Entry()->MuxRate() : 10080000.0);
}

VOBMuxer::VOBMuxer(const VOBMuxer& other)
    : mux_rate_(other.mux_rate_),
      pack_duration_(other.pack_duration_),
      scr_(other.scr_),
      lead_time_(other.lead_time_),
      start_lead_(other.start_lead_),
      unit_boundary_(other.unit_boundary_),
      active_count_(other.active_count_) {
    CopyMuxers(other);
}

VOBMuxer& VOBMuxer::operator=(const VOBMuxer& other) {
    if (this == &other) return *this;
    mux_rate_ = other.mux_rate_;
    pack_duration_ = other.pack_duration_;
    scr_ = other.scr_;
    lead_time_ = other.lead_time_;
    start_lead_ = other.start_lead_;
    unit_boundary_ = other.unit_boundary_;
    active_count_ = other.active_count_;
    CopyMuxers(other);
    return *this;
}

void VOBMuxer::CopyMuxers(const VOBMuxer& other) {
    // All keys are inserted first with null muxers, then each is replaced by a clone made against
    // this map.
    muxers_.Muxers().clear();
    for (const auto& [key, muxer] : other.muxers_.Muxers()) muxers_.Add(key, nullptr);
    for (const auto& [key, muxer] : other.muxers_.Muxers()) {
        muxers_.Muxers()[key] = muxer->Clone(muxers_);
    }
}

void VOBMuxer::SetMuxRate(double rate) {
    mux_rate_ = rate;
    pack_duration_ = TicksFor(kPackBytes, rate);
    for (auto& [key, muxer] : muxers_.Muxers()) muxer->SetMuxRate(rate);
}

StreamKey VOBMuxer::NextPack(StreamKey& hint, bool& forced) {
    const int64_t slot = NextSlotSCR();
    // The hinted stream is tried first. Redirects from not-ready streams are followed at most as
    // many times as there are streams. A ready stream whose latest start is after the slot is
    // taken without a scan and reported as forced.
    if (!IsEmpty(hint)) {
        StreamMuxer* muxer = muxers_.Find(hint);
        if (muxer == nullptr) RequireFailed("it != mStreamMuxers.end()", __FILE__, __LINE__);
        // A chain longer than the number of streams has closed on itself: the scan decides.
        size_t links = muxers_.Muxers().size();
        while (!muxer->IsReady() && !IsEmpty(muxer->Redirect()) && links-- > 0) {
            hint = muxer->Redirect();
            muxer = muxers_.Find(hint);
            if (muxer == nullptr) RequireFailed("it != mStreamMuxers.end()", __FILE__, __LINE__);
        }
        if (muxer->Ready() && muxer->Latest() > slot) {
            forced = true;
            return muxer->Key();
        }
    }
    forced = false;
    // In the scan, among unfinished ready streams the latest start wins. When two or more have a
    // latest start at or after the slot, the stream whose buffer fills latest goes instead.
    // lead_time_ becomes the largest decode time of the unfinished streams.
    active_count_ = 0;
    lead_time_ = 0;
    const StreamMuxer* latest = nullptr;
    int64_t best_latest = kSmallest;
    const StreamMuxer* filling = nullptr;
    int64_t best_fill = kSmallest;
    uint32_t eligible = 0;
    for (auto& [key, muxer] : muxers_.Muxers()) {
        if (muxer->Finished()) continue;
        ++active_count_;
        if (muxer->DecodeTime() > lead_time_) lead_time_ = muxer->DecodeTime();
        if (!muxer->IsReady()) continue;
        const int64_t start = muxer->Latest();
        if (start > best_latest) {
            best_latest = start;
            latest = muxer.get();
        }
        if (start >= slot) {
            ++eligible;
            // The first eligible stream stands until one fills later, also when every fill
            // time is clamped to the smallest value.
            const int64_t fill = FillTimeOf(*muxer);
            if (filling == nullptr || fill > best_fill) {
                best_fill = fill;
                filling = muxer.get();
            }
        }
    }
    if (eligible >= 2) return filling->Key();
    // Unfinished streams with none ready cannot progress. When all streams are finished, the empty
    // key makes SendPack report completion.
    if (latest == nullptr && active_count_ != 0) ReportDeadlock();
    return latest != nullptr ? latest->Key() : StreamKey{};
}

void VOBMuxer::ReportDeadlock() const {
    std::ostringstream report;
    report << "Stream muxers are deadlocked.  Pending packs:\n";
    for (const auto& [key, muxer] : muxers_.Muxers()) {
        if (!muxer->Finished()) DumpPack(report, muxer->Cursor());
    }
    WriteDiagnostics(report.str());
    ThrowRuntimeError("Stream muxers are deadlocked.");
}

bool VOBMuxer::OthersFinished(const StreamMuxer& chosen) const {
    for (const auto& [key, muxer] : muxers_.Muxers()) {
        if (muxer.get() != &chosen && !muxer->Finished()) return false;
    }
    return true;
}

bool VOBMuxer::SendPack(bool record, StreamKey& overflow, const StreamKey& chosen) {
    if (IsEmpty(chosen)) return true;
    StreamMuxer* muxer = muxers_.Find(chosen);
    if (muxer == nullptr) RequireFailed("it != mStreamMuxers.end()", __FILE__, __LINE__);
    // Each pack goes at least one pack duration before the previous SCR, or earlier if the
    // stream's deadline demands. Example: previous 100000 less 43886 gives 56114, and a latest
    // start of 50000 yields 50000.
    scr_ = std::min(scr_ - pack_duration_, muxer->Latest());
    unit_boundary_ = false;
    // The program stream's first pack is the last one of the last unfinished stream. Deciding
    // this from the streams themselves holds after a forced step, which skips the scan.
    if (muxer->Cursor().Index() == 0 && OthersFinished(*muxer)) {
        // The program stream's first pack is placed no later than minus the start lead, aligned to
        // 90 kHz.
        scr_ = FloorTo90kHz(std::min(scr_, -start_lead_));
    }
    const bool overflowed = muxer->EmitPack(scr_, record);
    // The chosen stream's overflow is reported first; otherwise the first stream in key order
    // whose verifier overflows at this SCR is reported.
    overflow = StreamKey{};
    if (overflowed) {
        overflow = chosen;
    } else {
        for (auto& [key, other] : muxers_.Muxers()) {
            if (other->Verifier().IsOverflowing(scr_)) {
                overflow = key;
                break;
            }
        }
    }
    // A NAV pack sent at a stopped point marks a unit boundary and releases every unfinished
    // stream. The NAV's next entry then sets the mux rate for the earlier packs.
    if (chosen.kind == PlanStreamType::kNAV && chosen.index == 0) {
        if (muxer->Stopped()) {
            unit_boundary_ = true;
            for (auto& [key, other] : muxers_.Muxers()) {
                if (!other->Finished()) other->SetStopped(false);
            }
        }
        if (!muxer->Finished()) SetMuxRate(muxer->Cursor().Entry()->MuxRate());
    }
    return false;
}

// The same key goes in as the hint and comes back as the overflowing stream, empty when none
// overflowed.
bool VOBMuxer::Step(bool record, StreamKey& hint_and_overflow, bool& forced) {
    const StreamKey chosen = NextPack(hint_and_overflow, forced);
    return SendPack(record, hint_and_overflow, chosen);
}

int16_t VOBMuxer::NAVILVUNumber() const {
    const StreamMuxer* nav = muxers_.Find(kNAVKey);
    return nav != nullptr ? nav->Cursor().Entry()->ILVUNum() : 0;
}

bool VOBMuxer::NAVILVUStart() const {
    const StreamMuxer* nav = muxers_.Find(kNAVKey);
    return nav != nullptr && nav->Cursor().Entry()->ILVUStart();
}

AdvancedMuxer::AdvancedMuxer(ProgramStream* stream, int64_t start_lead, int64_t end_time)
    : look_ahead_(stream, start_lead, end_time),
      committed_(stream, start_lead, end_time),
      look_ahead_limit_(kLargest) {}

bool AdvancedMuxer::Step(bool record, StreamKey& overflow, bool& forced) {
    // The look-ahead steps without recording until its lead time falls below the committed muxer's
    // next slot. It stops early at its end or at an overflow.
    while (!look_ahead_finished_ && IsEmpty(look_ahead_overflow_) &&
           look_ahead_.LeadTime() >= look_ahead_limit_) {
        look_ahead_finished_ = look_ahead_.Step(false, look_ahead_overflow_, forced);
    }
    overflow = look_ahead_overflow_;
    const bool done = committed_.Step(record, overflow, forced);
    // After an overflow the limit stays unchanged and the caller receives the overflow key.
    if (!IsEmpty(overflow)) return done;
    look_ahead_limit_ = committed_.NextSlotSCR();
    if (done) return true;
    // A forced step departs from the look-ahead's path, so the look-ahead restarts from a copy of
    // the committed state.
    if (forced) {
        look_ahead_finished_ = false;
        look_ahead_ = committed_;
        ++restarts_;
        look_ahead_overflow_ = StreamKey{};
    }
    return false;
}

}  // namespace lumora
