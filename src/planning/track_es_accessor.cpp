#include "planning/track_es_accessor.h"

#include <algorithm>
#include <cstring>

#include "build/debug_log.h"
#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"
#include "editors/pgc_editor.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_data.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/hli_compiler.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora {
namespace {

// Debug-log categories of the reader: segment changes in detail, byte reads, highlight reads
// and segment changes in short.
constexpr int32_t kDebugSegments = 64;
constexpr int32_t kDebugByteReads = 65;
constexpr int32_t kDebugHLIReads = 66;
constexpr int32_t kDebugSegmentsShort = 67;

// NextSegment returns this after the last segment, the same code the stream uses for its own end.
constexpr int32_t kEndOfTrack = session_code::kEndOfStream;
constexpr int32_t kNoSegment = -1;

[[noreturn]] void ThrowReadBeyondSegments(const char* kind) {
    ThrowError(std::string("ERROR: Tried to read beyond number of segments available (") + kind +
               ").\n  Probable error in Lumora\n");
}

void WriteShort(const char* text) {
    DebugLog log(kDebugSegmentsShort);
    if (log.IsEnabled()) log.Stream() << text;
}

bool IsVideoFormat(int32_t format) {
    return format == eMPEGVideoStream || format == eMPEGStillStream;
}

}  // namespace

// fetch_add hands out the previous value, so the first accessor's ID is 0.
std::atomic<uint32_t> CTrackESAccessor::mLastAccessorIDAssigned{0};

CTrackESAccessor::CTrackESAccessor(CESPlan& plan, uint32_t trackIndex) {
    Init(&plan.GetTrack(trackIndex));
}

CTrackESAccessor::CTrackESAccessor(const esTRACK* track) {
    Init(track);
}

CTrackESAccessor::CTrackESAccessor(const CTrackESAccessor& other) {
    CopyFrom(other);
}

CTrackESAccessor& CTrackESAccessor::operator=(const CTrackESAccessor& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

CTrackESAccessor::~CTrackESAccessor() {
    hliBuffer_.Reset();
    streamAccessor_.Reset();
}

void CTrackESAccessor::Init(const esTRACK* inTrack) {
    LUMORA_REQUIRE(inTrack != nullptr);
    track_ = inTrack;
    // Readers on several threads draw IDs at once, so the counter is atomic.
    uniqueID_ = mLastAccessorIDAssigned.fetch_add(1);
    // Fails once the drawn ID reaches 0xfffffffe.
    LUMORA_REQUIRE(uniqueID_ + 1 < 0xffffffffu);
    streamFormat_ = track_->format;
    decodeNumber_ = track_->decodeNumber;
    segments_ = &track_->segments;
    // Only highlight tracks get the one-record buffer that ReadHLI repeats between records.
    if (streamFormat_ == eHLIStream) hliBuffer_.Reset(new std::array<uint8_t, kHLISize>{});
    SelectFirstSegment();
    // SelectFirstSegment throws on an empty segment list, so a constructed accessor starts on
    // segment 0. A failing open is raised through ThrowIfDVDErr.
    ThrowIfDVDErr(OpenSegmentStream());
}

void CTrackESAccessor::CopyFrom(const CTrackESAccessor& other) {
    // The track and its segment list are shared by pointer, and the copy carries the same unique
    // ID.
    track_ = other.track_;
    uniqueID_ = other.uniqueID_;
    streamFormat_ = other.streamFormat_;
    decodeNumber_ = other.decodeNumber_;
    segments_ = other.segments_;
    hliBuffer_.Reset();
    // The highlight buffer is copied byte for byte, so the two accessors repeat records
    // independently.
    if (other.hliBuffer_.Peek() != nullptr) {
        hliBuffer_.Reset(new std::array<uint8_t, kHLISize>(*other.hliBuffer_.Peek()));
    }
    mode_ = other.mode_;
    currentVOBTime_ = other.currentVOBTime_;
    bytePosition_ = other.bytePosition_;
    durationPosition_ = other.durationPosition_;
    currentSegment_ = other.currentSegment_;
    // The stream is never shared: the copy opens its own at the current segment, which
    // OpenSegmentStream positions at that segment's start time, while the copied counters keep the
    // source's values.
    streamAccessor_.Reset();
    // A reader sought past its last segment has no stream to open.
    if (track_ != nullptr && HasCurrentSegment()) ThrowIfDVDErr(OpenSegmentStream());
}

bool CTrackESAccessor::HasCurrentSegment() const {
    return segments_ != nullptr && currentSegment_ < segments_->size();
}

void CTrackESAccessor::SelectFirstSegment() {
    // This resets the mode too, so after a seek the accessor can be used in another mode.
    mode_ = kUnused;
    currentVOBTime_ = 0;
    bytePosition_ = 0;
    durationPosition_ = 0;
    if (segments_ == nullptr || segments_->empty()) {
        ThrowError(
            "ERROR: Empty segment list accessed by track accessor.\n  Probable error in Lumora\n");
    }
    currentSegment_ = 0;
    // The timeline position starts at the first segment's VOB offset, not at 0.
    currentVOBTime_ = Segment().VOBOffset;
}

int32_t CTrackESAccessor::OpenSegmentStream() {
    // The old stream is released first, so with no current segment nothing stays open.
    streamAccessor_.Reset();
    if (!HasCurrentSegment()) return kNoSegment;
    const CESPlan* plan = track_->owner;
    LUMORA_REQUIRE(plan != nullptr);
    const esSEGMENT& segment = Segment();
    streamAccessor_.Reset(
        new CBasicSessionFileAccessor(plan->ScriptEditor().AsTree(), segment.SFRef));
    if (const int32_t code =
            Stream().OpenStream(segment.StreamID, plan->Line21Field1(), plan->Line21Field2());
        code != 0) {
        return code;
    }
    if (IsVideoFormat(streamFormat_) && (segment.line21Field1On || segment.line21Field2On)) {
        if (const int32_t code = Stream().SetLine21(
                segment.line21Field1On, segment.line21Field1Text, segment.line21Field1Value,
                segment.line21Field2On, segment.line21Field2Text, segment.line21Field2Value);
            code != 0) {
            return code;
        }
    }
    // The segment's start time is in ticks and the stream seeks in seconds.
    return Stream().SeekToTime(TicksToSeconds(segment.startTime), 0);
}

void CTrackESAccessor::SetMode(int32_t mode) {
    // The first mode used sticks. For example, a ReadBytes after a NextAU throws.
    if (mode_ == kUnused) mode_ = mode;
    if (mode_ != mode) ThrowError("Attempted to use CTrackESAccessor in a mixed mode");
}

CStreamParamInfoBase* CTrackESAccessor::GetParamInfo() {
    return Stream().GetParamInfo(0);
}

bool CTrackESAccessor::ReloadMissingSession() {
    CBasicSessionFileAccessor* stream = streamAccessor_.Peek();
    if (stream == nullptr || !stream->IsSessionMissing()) return false;
    return stream->Reopen();
}

bool CTrackESAccessor::IsPastSegmentEnd(int64_t vobTime) const {
    if (!HasCurrentSegment()) return false;
    // A segment covers [VOBOffset, VOBOffset + duration). With offset 1000 and duration 500, time
    // 1499 is inside and 1500 is past.
    return vobTime >= Segment().VOBOffset + Segment().duration;
}

void CTrackESAccessor::TraceSegment(const char* title) const {
    DebugLog log(kDebugSegments);
    if (!log.IsEnabled()) return;
    std::ostream& out = log.Stream();
    out << title << std::endl << "  Current segment:" << std::endl;
    if (HasCurrentSegment()) DumpESSegment(out, Segment());
    out << "  Current accessor..." << std::endl;
    DumpTrackESAccessor(out, *this);
}

int32_t CTrackESAccessor::NextSegment() {
    if (!HasCurrentSegment()) return kNoSegment;
    TraceSegment("Changing segments...");
    WriteShort("Changing segments...\n");
    // On the last segment the index stays put and only the stream is released, so a later byte
    // read finds no stream and raises the read-beyond-segments error.
    if (currentSegment_ + 1 >= segments_->size()) {
        {
            DebugLog log(kDebugSegments);
            if (log.IsEnabled()) log.Stream() << "No further segments\n";
        }
        WriteShort("No further segments\n");
        streamAccessor_.Reset();
        return kEndOfTrack;
    }
    // Copied before the index moves, because Segment() then names the new segment.
    const std::string oldReference = Segment().SFRef;
    const int32_t oldStream = Segment().StreamID;
    ++currentSegment_;
    bytePosition_ = 0;
    currentVOBTime_ = Segment().VOBOffset;
    int32_t result = 0;
    // Another piece of the open stream only needs a seek; another stream is opened.
    const bool sameStream = Segment().SFRef == oldReference && Segment().StreamID == oldStream &&
                            streamAccessor_.Peek() != nullptr;
    const char* change = sameStream ? " different segment but same stream\n"
                                    : " different segment and different stream\n";
    {
        DebugLog log(kDebugSegments);
        if (log.IsEnabled()) log.Stream() << change;
    }
    WriteShort(change);
    if (sameStream) {
        result = Stream().SeekToTime(TicksToSeconds(Segment().startTime), 0);
    } else {
        result = OpenSegmentStream();
    }
    TraceSegment("Segment changed");
    WriteShort("Segment changed\n");
    return result;
}

AUInfo& CTrackESAccessor::CurrentStreamAU() {
    AUInfo* info = Stream().GetCurrentAU();
    if (info == nullptr) {
        std::string path;
        ThrowNilPointer("Couldn't find Navigation data for " + Stream().GetStreamFilePath(path));
    }
    return *info;
}

AUInfo& CTrackESAccessor::CurrentStreamEntryPoint() {
    AUInfo* info = Stream().GetEntryPointInfo();
    if (info == nullptr) {
        std::string path;
        ThrowNilPointer("Couldn't find Navigation data for " + Stream().GetStreamFilePath(path));
    }
    return *info;
}

const TrackAURecord& CTrackESAccessor::MakeAURecord(const AUInfo* info) {
    record_ = TrackAURecord{};
    // The record is a member reused by every call, so the returned reference changes with the next
    // call. A null info or no segment gives a default record.
    if (info == nullptr || !HasCurrentSegment()) return record_;
    const esSEGMENT& segment = Segment();
    const CStreamParamInfoBase* params = GetParamInfo();
    const int64_t grid = params != nullptr ? params->period : 0;
    // A stream without an access-unit period keeps its times as they are.
    auto onGrid = [grid](double seconds) {
        return grid > 0 ? SecondsToTicksOnGrid(seconds, grid) : SecondsTo27MHz(seconds);
    };
    record_.streamType = info->streamType;
    // Stream time becomes VOB time. For example, an AU converting to 2700000 ticks, in a segment
    // starting at 900000 and placed at VOBOffset 5000000, lands at 6800000.
    record_.vobTime = onGrid(info->startTime) - segment.startTime + segment.VOBOffset;
    switch (info->streamType) {
        case eSPUStream:
        case eHLIStream:
        case kSubTitleSPUSessionType:
            // These units last the whole segment, so one Step from the segment's start passes its
            // end and moves on: each such segment yields one unit.
            record_.duration = segment.duration;
            break;
        default:
            record_.duration = onGrid(info->duration);
            break;
    }
    record_.size = info->size;
    record_.video = IsVideoFormat(info->streamType) ? info : nullptr;
    return record_;
}

const TrackAURecord& CTrackESAccessor::CurrentAU() {
    SetMode(kAUMode);
    return MakeAURecord(&CurrentStreamAU());
}

const TrackAURecord& CTrackESAccessor::CurrentEntryPoint() {
    SetMode(kPEMode);
    return MakeAURecord(&CurrentStreamEntryPoint());
}

int32_t CTrackESAccessor::Step(int32_t mode) {
    SetMode(mode);
    const TrackAURecord& current = mode == kAUMode ? CurrentAU() : CurrentEntryPoint();
    // Time advances by the unit's planned duration before the end check, so the step that crosses
    // the end switches segments instead of stepping the stream.
    currentVOBTime_ += current.duration;
    if (IsPastSegmentEnd(currentVOBTime_)) return NextSegment();
    const int32_t code = mode == kAUMode ? Stream().NextAU() : Stream().NextEntryPoint();
    // A stream that ends before its segment does still leaves the following segments to read.
    if (code == kEndOfTrack && currentSegment_ + 1 < segments_->size()) return NextSegment();
    return code;
}

int32_t CTrackESAccessor::NextAU() {
    return Step(kAUMode);
}

int32_t CTrackESAccessor::NextEntryPoint() {
    return Step(kPEMode);
}

int32_t CTrackESAccessor::ReadBytes(uint8_t* buffer, uint32_t count) {
    SetMode(kByteMode);
    uint64_t done = 0;
    while (count > 0 && HasCurrentSegment()) {
        const uint64_t total = Segment().totalBytes;
        {
            DebugLog log(kDebugByteReads);
            if (log.IsEnabled()) {
                log.Stream() << "before read \t" << count << "\t" << bytePosition_ << "\t" << total
                             << "\t" << done << std::endl;
            }
        }
        uint32_t chunk = count;
        // Chunks never cross a segment's totalBytes. With total 1000, position 900 and count 300,
        // 100 bytes are read here and the other 200 from the next segment.
        if (bytePosition_ + count > total) {
            chunk = bytePosition_ < total ? static_cast<uint32_t>(total - bytePosition_) : 0;
        }
        if (streamAccessor_.Peek() == nullptr) ThrowReadBeyondSegments("notHLI");
        if (const int32_t code = Stream().Read(buffer + done, chunk); code != 0) return code;
        done += chunk;
        bytePosition_ += chunk;
        count -= chunk;
        {
            DebugLog log(kDebugByteReads);
            if (log.IsEnabled()) {
                log.Stream() << "after read  \t" << count << "\t" << bytePosition_ << "\t" << total
                             << "\t" << done << std::endl;
            }
        }
        // A used-up segment moves to the next; end of track is not treated as an error here, and
        // the loop ends once count reaches 0.
        if (bytePosition_ >= total) {
            const int32_t code = NextSegment();
            if (code != 0 && code != kEndOfTrack) return code;
        }
    }
    return 0;
}

int32_t CTrackESAccessor::ReadHighlightRecord() {
    if (streamAccessor_.Peek() == nullptr) ThrowReadBeyondSegments("HLI");
    uint8_t* record = hliBuffer_.Get().data();
    if (const int32_t code = Stream().Read(record, kHLISize); code != 0) return code;
    GetParamInfo();
    PGCEditor pgc;
    // The record is compiled against the PGC the segment names and against the segment's button
    // actions.
    track_->owner->ScriptEditor().FindPGC(Segment().PGCName, pgc);
    ButtonActionEditorArray actions = Segment().buttons;
    return CHLICompiler(record, pgc, actions);
}

int32_t CTrackESAccessor::ReadHLI(uint8_t* buffer, int64_t duration) {
    if (!HasCurrentSegment()) return kNoSegment;
    SetMode(kByteMode);
    LUMORA_REQUIRE(streamFormat_ == eHLIStream);
    const int64_t start = Segment().VOBOffset;
    const int64_t end = start + Segment().duration;
    const int64_t p = durationPosition_;
    auto trace = [&](const char* title) {
        DebugLog log(kDebugHLIReads);
        if (log.IsEnabled()) {
            log.Stream() << title << duration << "\t" << durationPosition_ << "\t"
                         << Segment().duration << "\t" << currentVOBTime_ << std::endl;
        }
    };
    trace("before read \t");
    std::array<uint8_t, kHLISize>& record = hliBuffer_.Get();
    // The window [p, p + duration] is tested against the segment start. Take a segment at 9000
    // lasting 6000. A window from 6000 of 3000 ends at the start and gets a zeroed record. One
    // from 9000 contains the start and reads and compiles a new record. One from 12000 falls
    // through and repeats the buffered record.
    if ((p < start || p >= end) && start >= p + duration) {
        record.fill(0);
    } else if (start >= p && start <= p + duration) {
        if (const int32_t code = ReadHighlightRecord(); code != 0) return code;
    }
    durationPosition_ = p + duration;
    std::memcpy(buffer, record.data(), kHLISize);
    // The buffer is copied out before the segment may change, so the caller gets this window's
    // record.
    const int32_t result = IsPastSegmentEnd(durationPosition_) ? NextSegment() : 0;
    trace("after read  \t");
    return result;
}

void CTrackESAccessor::SeekToVOBTime(int64_t vobTime, int64_t byteOffset) {
    SelectFirstSegment();
    // Segments ending at or before the time are skipped, so a time exactly at a segment's end
    // selects the next one.
    while (HasCurrentSegment() && vobTime >= Segment().VOBOffset + Segment().duration) {
        ++currentSegment_;
    }
    if (!HasCurrentSegment()) {
        streamAccessor_.Reset();
        // Past every segment, no stream stays open and the counters keep the values
        // SelectFirstSegment set.
        return;
    }
    currentVOBTime_ = vobTime;
    ThrowIfDVDErr(OpenSegmentStream());
    // The first AU's byte offset after opening is the base that bytePosition_ is measured from.
    const uint64_t firstOffset = CurrentStreamAU().offset;
    // Clamped at 0 when the VOB time lies before the point that maps to the stream's start.
    const int64_t streamTime =
        std::max<int64_t>(vobTime - Segment().VOBOffset + Segment().startTime, 0);
    ThrowIfDVDErr(Stream().SeekToTime(TicksToSeconds(streamTime), byteOffset));
    if (streamFormat_ == eHLIStream) {
        durationPosition_ = vobTime;
    } else {
        // Example: first AU at 4096, AU after the seek at 20480 and byte offset 100 give
        // bytePosition_ 16484.
        bytePosition_ = CurrentStreamAU().offset + byteOffset - firstOffset;
    }
}

std::string CTrackESAccessor::StreamLabel(std::string& label) {
    // Fills label and returns a copy of it; without a stream the label is a fixed text.
    if (streamAccessor_.Peek() != nullptr) return streamAccessor_.Peek()->GetStreamFilePath(label);
    label = "Unopened stream";
    return label;
}

const char* CTrackESAccessor::ModeName(int32_t mode) {
    static const char* const kNames[] = {"Unused", "ByteMode", "AUMode", "PEMode"};
    return mode >= kUnused && mode <= kPEMode ? kNames[mode] : "";
}

std::ostream& DumpTrackESAccessor(std::ostream& stream, const CTrackESAccessor& accessor) {
    stream << "TrackESAccessor" << std::endl;
    stream << "    Last Mode:            \t" << CTrackESAccessor::ModeName(accessor.mode_)
           << std::endl;
    stream << "    Unique ID:            \t" << accessor.uniqueID_ << std::endl;
    stream << "    Format:               \t" << static_cast<StreamTypeCode>(accessor.streamFormat_)
           << std::endl;
    stream << "    Current VOB Time:     \t" << accessor.currentVOBTime_ << std::endl;
    stream << "    Current byte position:\t" << accessor.bytePosition_ << std::endl;
    stream << "    Current dur position: \t" << accessor.durationPosition_ << std::endl;
    return stream;
}

}  // namespace lumora
