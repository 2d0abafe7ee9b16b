// Reads one track of an elementary-stream plan as one continuous stream: access unit by access
// unit, entry point by entry point, as bytes, or as highlight records, changing segments inside.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "planning/es_plan.h"
#include "sessions/core/checked_auto_ptr.h"
#include "sessions/session_files/session_file_accessor.h"

namespace lumora {

class CStreamParamInfoBase;
struct AUInfo;

/// An access unit or entry point of a track, timed in the VOB.
struct TrackAURecord {
    /// The stream type the stream reports.
    int32_t streamType = 0;
    /// The unit's time in the VOB (ticks).
    int64_t vobTime = 0;
    /// The unit's duration (ticks).
    int64_t duration = 0;
    /// Bytes of the unit.
    uint32_t size = 0;
    /// The stream's picture details for video and still streams, otherwise null.
    const AUInfo* video = nullptr;
};

/// The segment-wise reader of one track of an elementary-stream plan. The track and its plan
/// must outlive the reader.
class CTrackESAccessor {
  public:
    /// How the reader is used; fixed by the first stepping or reading operation.
    enum AccessMode : int32_t { kUnused = 0, kByteMode = 1, kAUMode = 2, kPEMode = 3 };
    /// Bytes of a highlight record.
    static constexpr uint32_t kHLISize = 694;

    /// No track and nothing open.
    CTrackESAccessor() = default;
    /// Over the plan's track at the index, its first segment open at the segment's start.
    CTrackESAccessor(CESPlan& plan, uint32_t trackIndex);
    /// Over the track, its first segment open at the segment's start.
    explicit CTrackESAccessor(const esTRACK* track);
    /// A copy standing at the start of the other's current segment; it shares the other's ID.
    CTrackESAccessor(const CTrackESAccessor& other);
    CTrackESAccessor& operator=(const CTrackESAccessor& other);
    virtual ~CTrackESAccessor();

    /// The current stream's parameters.
    CStreamParamInfoBase* GetParamInfo();
    uint16_t GetDecodeNumber() const { return decodeNumber_; }
    int32_t GetStreamFormat() const { return streamFormat_; }
    uint32_t GetUniqueID() const { return uniqueID_; }
    int32_t GetMode() const { return mode_; }
    /// Reopens the stream when its session file went missing; false when nothing was reopened.
    bool ReloadMissingSession();

    /// Steps to the next access unit, changing segments as needed; -19901 at the track's end.
    int32_t NextAU();
    /// The current access unit timed in the VOB.
    const TrackAURecord& CurrentAU();
    /// Steps to the next entry point, changing segments as needed; -19901 at the track's end.
    int32_t NextEntryPoint();
    /// The current entry point timed in the VOB.
    const TrackAURecord& CurrentEntryPoint();
    /// Reads the next bytes of the track into the buffer; 0 or the stream's code. Reading past
    /// the last segment raises a runtime error.
    int32_t ReadBytes(uint8_t* buffer, uint32_t count);
    /// Delivers the highlight record for the next interval of the duration into a 694-byte
    /// buffer: zeros before the segment, a freshly compiled record at its start, the same record
    /// after it; 0, -1 without a segment, or a code.
    int32_t ReadHLI(uint8_t* buffer, int64_t duration);
    /// Stands at the VOB time and at the byte offset into its access unit.
    void SeekToVOBTime(int64_t vobTime, int64_t byteOffset);
    /// Whether the VOB time is at or past the current segment's end (false without a segment).
    bool IsPastSegmentEnd(int64_t vobTime) const;
    /// Moves to the next segment; -19901 after the last (the stream is then closed), -1 without
    /// a current segment.
    int32_t NextSegment();
    /// The current stream's file path, or "Unopened stream".
    std::string StreamLabel(std::string& label);

    /// The name of an access mode ("Unused", "ByteMode", "AUMode", "PEMode"), or empty.
    static const char* ModeName(int32_t mode);

  private:
    friend std::ostream& DumpTrackESAccessor(std::ostream& stream,
                                             const CTrackESAccessor& accessor);

    void Init(const esTRACK* track);
    void CopyFrom(const CTrackESAccessor& other);
    void SelectFirstSegment();
    int32_t OpenSegmentStream();
    void SetMode(int32_t mode);
    bool HasCurrentSegment() const;
    const esSEGMENT& Segment() const { return (*segments_)[currentSegment_]; }
    CBasicSessionFileAccessor& Stream() const { return streamAccessor_.Get(); }
    AUInfo& CurrentStreamAU();
    AUInfo& CurrentStreamEntryPoint();
    const TrackAURecord& MakeAURecord(const AUInfo* info);
    int32_t Step(int32_t mode);
    void TraceSegment(const char* title) const;
    /// Reads the segment's highlight record and compiles its button commands into it.
    int32_t ReadHighlightRecord();

    static std::atomic<uint32_t> mLastAccessorIDAssigned;

    const esTRACK* track_ = nullptr;
    int32_t mode_ = kUnused;
    uint32_t uniqueID_ = 0;
    int32_t streamFormat_ = 0;
    uint16_t decodeNumber_ = 0;
    int64_t currentVOBTime_ = 0;
    uint64_t bytePosition_ = 0;
    int64_t durationPosition_ = 0;
    TrackAURecord record_;
    const std::vector<esSEGMENT>* segments_ = nullptr;
    size_t currentSegment_ = 0;
    CheckedAutoPtr<CBasicSessionFileAccessor> streamAccessor_;
    CheckedAutoPtr<std::array<uint8_t, kHLISize>> hliBuffer_;
};

/// Writes the reader's mode, ID, format and positions.
std::ostream& DumpTrackESAccessor(std::ostream& stream, const CTrackESAccessor& accessor);

}  // namespace lumora
