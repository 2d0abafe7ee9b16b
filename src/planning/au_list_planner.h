// What the per-stream access-unit planners share: the stream they read, the VOB they fill and the
// base every planner derives from.
#pragma once

#include <cstdint>
#include <string>

#include "planning/au_list_map.h"
#include "planning/pgc_time.h"
#include "planning/track_es_accessor.h"

namespace lumora {

class CStreamParamInfoBase;
class ProgressRange;

/// The access units of one track, read one after the other: the operations of the track reader
/// a planner uses, so that planners can be driven by a reader or by a table.
class AUTrackSource {
  public:
    virtual ~AUTrackSource() = default;
    /// The current access unit, timed in the VOB.
    virtual const TrackAURecord& CurrentAU() = 0;
    /// Steps to the next access unit: 0, -19901 at the track's end, or the stream's code.
    virtual int32_t NextAU() = 0;
    /// The parameters of the stream the current access unit belongs to.
    virtual CStreamParamInfoBase* GetParamInfo() = 0;
    /// The session stream type of the track (1 MPEG video ... 10 DTS).
    virtual int32_t StreamFormat() const = 0;
    /// The decoding stream number of the track.
    virtual uint16_t DecodeNumber() const = 0;
    /// The track of the elementary-stream plan (none for a table).
    virtual const esTRACK* Track() const = 0;
};

/// The track reader over one track of an elementary-stream plan, as a planner's source.
class TrackReaderSource : public AUTrackSource {
  public:
    /// Opens a reader on the track (which must outlive the source).
    explicit TrackReaderSource(const esTRACK& track) : track_(&track), reader_(&track) {}

    const TrackAURecord& CurrentAU() override { return reader_.CurrentAU(); }
    int32_t NextAU() override { return reader_.NextAU(); }
    CStreamParamInfoBase* GetParamInfo() override { return reader_.GetParamInfo(); }
    int32_t StreamFormat() const override { return track_->format; }
    uint16_t DecodeNumber() const override { return reader_.GetDecodeNumber(); }
    const esTRACK* Track() const override { return track_; }

  private:
    const esTRACK* track_;
    CTrackESAccessor reader_;
};

/// The VOB a planner fills: its access-unit lists, its play time, where its times lie for the
/// author and whether its video is held to the standard decoder buffer.
class AUPlanVOB {
  public:
    virtual ~AUPlanVOB() = default;
    /// The VOB's access-unit lists by stream key.
    virtual AUListMap& AULists() = 0;
    /// The VOB's play time (ticks).
    virtual int64_t PlayTime() const = 0;
    /// The place in the program chain that plays a time of the VOB.
    virtual PGCTime LocateVOBTime(int64_t vob_time) const = 0;
    /// True in a VOB set of AssetCompliance 3: every picture is planned as a frame and the
    /// picture size is not held to the standard video buffer.
    virtual bool FrameOnlyVideo() const = 0;
};

/// The base of the per-stream planners: plans a stream's access units in batches.
class AUListPlanner {
  public:
    virtual ~AUListPlanner() = default;
    /// Plans at most count access units; the number planned, 0 once the stream has ended.
    virtual uint32_t Plan(uint32_t count) = 0;
    /// The fraction of the VOB planned so far.
    virtual double Progress() const = 0;
};

/// Calls Plan with the batch size until it answers 0, reporting Progress after every call.
void RunPlanner(AUListPlanner& planner, uint32_t batch, const ProgressRange& progress);

/// The runtime error's text followed by the status in decimal (the track reader's failures).
std::string StreamErrorText(const char* prefix, int32_t status);

/// The video decoder buffer every picture must fit (232 KiB).
inline constexpr uint32_t kVideoBufferBytes = 237568;

}  // namespace lumora
