/*
 * Opens and reads one stream of a session file for a script, holding a usage of the session file's
 * record for as long as the accessor or any copy of it lives. Seeks, steps and reads go to the
 * held stream. Proxy streams are the exception: their time is kept here on a frame grid set by the
 * NTSC flag the record answers when the stream opens. Entry-point work first configures the stream
 * with the process-wide pair stored by SetStreamConfiguration. Video and audio range sizes are
 * cached in the script, and parameter info is made per stream type and dropped whenever the stream
 * changes.
 */
#include "sessions/session_files/session_file_accessor.h"

#include <atomic>
#include <cmath>

#include "editors/lm_editor.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_data.h"
#include "sessions/core/stream_types.h"
#include "sessions/param_info/stream_param_info.h"
#include "sessions/session_files/session_file_mgr.h"
#include "sessions/session_files/session_info.h"

namespace lumora {

namespace code = session_code;

namespace {

// Prepare reads this pair on every accessor and passes it to the stream's Configure. Each load and
// store is atomic on its own.
std::atomic<int32_t> configurationFirst{0};
std::atomic<int32_t> configurationSecond{0};

constexpr double kNTSCFrameRate = 30000.0 / 1001.0;
constexpr double kPALFrameRate = 25.0;
constexpr double kNTSCFrameDuration = 0.03336666666666666;
constexpr double kPALFrameDuration = 0.04;
// Two times closer than this are the same time (sizes cached in the script, whole ranges).
constexpr double kSameTime = 0.00001;

// Rounds to the nearest frame boundary, with halves going up: 1.03 s at 25 frames per second gives
// floor(25.75 + 0.5) / 25 = 1.04 s.
double RoundToFrameRate(double seconds, double rate) {
    return std::floor(seconds * rate + 0.5) / rate;
}

[[noreturn]] void ThrowNonVideoProxy() {
    ThrowRuntimeError("No support for Proxy non-video streams.");
}

}  // namespace

void SetStreamConfiguration(int32_t first, int32_t second) {
    configurationFirst.store(first);
    configurationSecond.store(second);
}

CBasicSessionFileAccessor::CBasicSessionFileAccessor(AVTree* script, const std::string& key)
    : script_(script) {
    // The record may be absent. In that case no usage is held, and any call that goes through
    // Record stops at its requirement.
    CSessionFileMgr* manager = CSessionFileMgr::FindOrCreateForTree(script);
    mSessionUsagePt = manager->GetSession(script, key);
    if (mSessionUsagePt != nullptr) mSessionUsagePt->AddUsage();
}

// The copy shares the record and adds its own usage. The parameter info is not copied, so the copy
// starts without one.
CBasicSessionFileAccessor::CBasicSessionFileAccessor(const CBasicSessionFileAccessor& other)
    : script_(other.script_),
      currentTime_(other.currentTime_),
      mSessionUsagePt(other.mSessionUsagePt),
      stream_(other.stream_),
      readPosition_(other.readPosition_),
      ntsc_(other.ntsc_) {
    if (mSessionUsagePt != nullptr) mSessionUsagePt->AddUsage();
}

CBasicSessionFileAccessor& CBasicSessionFileAccessor::operator=(
    const CBasicSessionFileAccessor& other) {
    if (this == &other) return *this;
    script_ = other.script_;
    currentTime_ = other.currentTime_;
    stream_ = other.stream_;
    readPosition_ = other.readPosition_;
    ntsc_ = other.ntsc_;
    // The held parameter info describes the stream being replaced.
    paramInfo_.Reset();
    // Adding the other's usage before dropping this one keeps the count above zero when both
    // already share the same record.
    if (other.mSessionUsagePt != nullptr) other.mSessionUsagePt->AddUsage();
    if (mSessionUsagePt != nullptr) mSessionUsagePt->DropUsage();
    mSessionUsagePt = other.mSessionUsagePt;
    return *this;
}

CBasicSessionFileAccessor::~CBasicSessionFileAccessor() {
    if (mSessionUsagePt != nullptr) mSessionUsagePt->DropUsage();
}

SessionInfo& CBasicSessionFileAccessor::Record() const {
    LUMORA_REQUIRE(mSessionUsagePt != 0);
    return *mSessionUsagePt;
}

void CBasicSessionFileAccessor::ThrowIfStreamError() {
    ThrowIfDVDErr(stream_.GetLastError());
}

double CBasicSessionFileAccessor::FrameRate() const {
    return ntsc_ ? kNTSCFrameRate : kPALFrameRate;
}

double CBasicSessionFileAccessor::FrameDuration() const {
    return ntsc_ ? kNTSCFrameDuration : kPALFrameDuration;
}

DVDSession* CBasicSessionFileAccessor::GetSession() {
    return mSessionUsagePt != nullptr ? mSessionUsagePt->GetSession() : nullptr;
}

int32_t CBasicSessionFileAccessor::OpenStream(int32_t uniqueID, bool line21Field1,
                                              bool line21Field2) {
    // The held parameter info describes (and may view the parameters of) the stream replaced.
    paramInfo_.Reset();
    // The record is given the script before opening. It fills in both the stream and the NTSC flag
    // that later sets the proxy frame grid.
    Record().SetScript(script_);
    const int32_t result = Record().OpenStream(uniqueID, stream_, ntsc_);
    if (result != 0 || stream_.IsProxy() || !stream_.IsVideo()) return result;
    if (!line21Field1 && !line21Field2) return result;
    return stream_.SetLine21(line21Field1, {}, 0, line21Field2, {}, 0);
}

bool CBasicSessionFileAccessor::IsOpen() {
    // A stream counts as open when it reports no error; GetStream answers null under the same
    // test.
    return stream_.GetLastError() == 0;
}

uint32_t CBasicSessionFileAccessor::GetStreamCount() {
    DVDSession* session = GetSession();
    return session != nullptr ? session->GetStreamCount() : 0;
}

DVDStream* CBasicSessionFileAccessor::GetStream() {
    return stream_.GetLastError() == 0 ? &stream_ : nullptr;
}

int32_t CBasicSessionFileAccessor::OpenStreamByIndex(uint32_t index, DVDStream*& stream) {
    if (index >= GetStreamCount()) return code::kNoSuchStream;
    StreamInfoIterator entry = GetSession()->StreamInfoBegin();
    // Walks the stream infos in session order; the index was already checked against the count
    // above.
    for (uint32_t step = 0; step < index; ++step) ++entry;
    const int32_t result = OpenStream(entry.GetUniqueID(), false, false);
    // The held stream is answered even when opening failed, so callers must check the result
    // before using it.
    stream = &stream_;
    return result;
}

bool CBasicSessionFileAccessor::IsSessionMissing() {
    return Record().IsMissing();
}

bool CBasicSessionFileAccessor::Reopen() {
    SessionInfo& record = Record();
    // The ID is taken before the stream is replaced, and only a positive ID is reopened.
    const int32_t id = stream_.GetUniqueID();
    paramInfo_.Reset();
    stream_ = DVDStream();
    record.SetScript(script_);
    const bool reloaded = record.Reload(1);
    if (id > 0) OpenStream(id, false, false);
    // Other holders of the session file are told through the manager only when Reload answers
    // true.
    if (reloaded) {
        CSessionFileMgr* sfMgr = CSessionFileMgr::FindForTree(script_);
        LUMORA_REQUIRE(sfMgr);
        sfMgr->NotifyReload(record.GetKey());
    }
    return reloaded;
}

std::string CBasicSessionFileAccessor::GetStreamFilePath(std::string& path) {
    ThrowIfStreamError();
    return path = stream_.GetStreamFilePath();
}

int32_t CBasicSessionFileAccessor::SeekToTime(double seconds, int64_t readPosition) {
    if (const int32_t error = stream_.GetLastError(); error != 0) return error;
    if (stream_.IsProxy()) {
        // A proxy is not sought: its time is kept here, snapped to the frame grid for video. A
        // non-proxy's time becomes the start of the access unit it lands on, which may differ from
        // the seconds asked.
        currentTime_ = stream_.IsVideo() ? RoundToFrameRate(seconds, FrameRate()) : seconds;
    } else {
        if (const int32_t result = stream_.SeekToTime(seconds); result != 0) return result;
        const AUInfo* infoPt = stream_.GetCurrentAU();
        LUMORA_REQUIRE(infoPt != 0);
        currentTime_ = infoPt->startTime;
    }
    // The read position changes only after a successful seek.
    readPosition_ = readPosition;
    return 0;
}

int32_t CBasicSessionFileAccessor::StepProxy() {
    if (!stream_.IsVideo()) ThrowNonVideoProxy();
    // Snapping after each step keeps the time on the grid rather than letting rounding error build
    // up: from 0, an NTSC step gives floor(0.0333667 × 29.97 + 0.5) / 29.97, exactly one frame.
    currentTime_ = RoundToFrameRate(currentTime_ + FrameDuration(), FrameRate());
    readPosition_ = 0;
    return 0;
}

int32_t CBasicSessionFileAccessor::NextAU() {
    if (const int32_t error = stream_.GetLastError(); error != 0) return error;
    if (stream_.IsProxy()) return StepProxy();
    return stream_.NextAU();
}

AUInfo* CBasicSessionFileAccessor::GetCurrentAU() {
    ThrowIfStreamError();
    return stream_.GetCurrentAU();
}

int32_t CBasicSessionFileAccessor::SeekToEntryPoint(double seconds) {
    if (const int32_t error = stream_.GetLastError(); error != 0) return error;
    if (stream_.IsProxy()) {
        currentTime_ = stream_.IsVideo() ? RoundToFrameRate(seconds, FrameRate()) : seconds;
        readPosition_ = 0;
        return 0;
    }
    // The stream is configured with the process-wide pair before each entry-point seek.
    Prepare();
    if (const int32_t result = stream_.SeekToEntryPoint(seconds); result != 0) return result;
    const AUInfo* infoPt = stream_.GetEntryPointInfo();
    // A seek that succeeds without entry-point info answers a code and leaves the time unchanged.
    if (infoPt == nullptr) return code::kNoEntryPointInfo;
    currentTime_ = infoPt->startTime;
    return 0;
}

int32_t CBasicSessionFileAccessor::NextEntryPoint() {
    if (const int32_t error = stream_.GetLastError(); error != 0) return error;
    if (stream_.IsProxy()) return StepProxy();
    Prepare();
    // The time and the read position are updated even when stepping fails, using whatever
    // entry-point info the stream then holds.
    const int32_t result = stream_.NextEntryPoint();
    const AUInfo* infoPt = stream_.GetEntryPointInfo();
    LUMORA_REQUIRE(infoPt != 0);
    currentTime_ = infoPt->startTime;
    readPosition_ = 0;
    return result;
}

AUInfo* CBasicSessionFileAccessor::GetEntryPointInfo() {
    ThrowIfStreamError();
    Prepare();
    return stream_.GetEntryPointInfo();
}

double CBasicSessionFileAccessor::GetCurrentTime() {
    return currentTime_;
}

double CBasicSessionFileAccessor::GetAUDuration() {
    if (stream_.IsProxy()) {
        if (!stream_.IsVideo()) ThrowNonVideoProxy();
        return FrameDuration();
    }
    // For a non-proxy, the duration is that of the current entry point, not of the current access
    // unit.
    const AUInfo* infoPt = stream_.GetEntryPointInfo();
    LUMORA_REQUIRE(infoPt != 0);
    return infoPt->duration;
}

int32_t CBasicSessionFileAccessor::GetStreamType() {
    ThrowIfStreamError();
    return stream_.GetStreamType();
}

int64_t CBasicSessionFileAccessor::GetSize(bool line21) {
    ThrowIfStreamError();
    return stream_.GetSize(line21);
}

int64_t CBasicSessionFileAccessor::GetRangeSize(double start, double end, bool line21) {
    ThrowIfStreamError();
    // A range spanning the whole duration is answered with the stream's full size and is never
    // cached.
    if (std::fabs((end - start) - stream_.GetDuration()) < kSameTime)
        return stream_.GetSize(line21);
    // Only video and audio sizes are cached in the script, keyed by the session key and the stream
    // ID.
    const bool cached = stream_.IsVideo() || stream_.IsAudio();
    const std::string& key = Record().GetKey();
    const int32_t id = stream_.GetUniqueID();
    LMEditor root(script_, AVUndo::AVUndoAccessor());
    if (cached) {
        double cachedStart = 0;
        double cachedEnd = 0;
        bool cachedLine21 = false;
        uint64_t size = 0;
        int32_t date = 0;
        if (root.GetStreamInfo(key, id, cachedStart, cachedEnd, cachedLine21, size, date) &&
            std::fabs(start - cachedStart) < kSameTime && std::fabs(end - cachedEnd) < kSameTime &&
            cachedLine21 == line21 && date == stream_.GetModDate()) {
            return static_cast<int64_t>(size);
        }
    }
    const int64_t size = stream_.GetRangeSize(start, end, line21);
    // A failed measure is answered, never kept for the next reader.
    if (cached && size >= 0) {
        root.AddStreamInfo(key, id, start, end, line21, static_cast<uint64_t>(size),
                           stream_.GetModDate());
    }
    return size;
}

void CBasicSessionFileAccessor::SetReadPosition(int64_t position) {
    readPosition_ = position;
}

void CBasicSessionFileAccessor::SetReadPosition32(uint32_t position) {
    readPosition_ = position;
}

int32_t CBasicSessionFileAccessor::Read(void* buffer, uint32_t count) {
    if (stream_.IsProxy()) {
        ThrowDVDErrMsg(code::kProxyStream, "We don't support Read for proxy streams.");
    }
    const int32_t result = stream_.ReadAt(buffer, count, readPosition_);
    // The position advances by the count asked, whatever the read answers.
    readPosition_ += count;
    return result;
}

int32_t CBasicSessionFileAccessor::SetLine21(bool field1, const std::string& source1, double value1,
                                             bool field2, const std::string& source2,
                                             double value2) {
    if (const int32_t error = stream_.GetLastError(); error != 0) return error;
    if (stream_.IsProxy()) ThrowRuntimeError("We don't support Line21 for proxy streams.");
    // Non-video streams take the call as a success and nothing changes.
    if (!stream_.IsVideo()) return 0;
    return stream_.SetLine21(field1, source1, value1, field2, source2, value2);
}

int32_t CBasicSessionFileAccessor::Prepare() {
    ThrowIfStreamError();
    // Proxies are never configured, and 1 says so. The entry-point methods here ignore Prepare's
    // answer.
    if (stream_.IsProxy()) return 1;
    return stream_.Configure(configurationFirst.load(), configurationSecond.load());
}

CStreamParamInfoBase* CBasicSessionFileAccessor::GetParamInfo(int64_t time) {
    // Fixed-parameter types make their info once and keep it until the stream changes. Subpicture
    // and highlight info depends on the time, so it is refreshed on every call. Other types get
    // whatever info is held, which may be null.
    switch (GetStreamType()) {
        case eMPEGVideoStream:
        case ePCMAudioStream:
        case eAC3AudioStream:
        case eMPEGAudioStream:
        case eMPEGStillStream:
        case eDTSAudioStream:
            if (paramInfo_.Peek() == nullptr) MakeParamInfo(time);
            break;
        case eSPUStream:
        case eHLIStream:
            MakeParamInfo(time);
            break;
        default:
            break;
    }
    return paramInfo_.Peek();
}

void CBasicSessionFileAccessor::MakeParamInfo(int64_t time) {
    // Held info is refreshed in place; its GetParams raises a runtime error if its class does not
    // serve the stream's type.
    if (CStreamParamInfoBase* held = paramInfo_.Peek()) {
        held->GetParams(&stream_, time);
        return;
    }
    switch (GetStreamType()) {
        case eMPEGVideoStream:
        case eMPEGStillStream:
            paramInfo_.Reset(new CStreamParamVideo(&stream_, time));
            break;
        case ePCMAudioStream:
            paramInfo_.Reset(new CStreamParamPCM(&stream_, time));
            break;
        case eAC3AudioStream:
        case eMPEGAudioStream:
        case eDTSAudioStream:
            paramInfo_.Reset(new CStreamParamAudio(&stream_, time));
            break;
        case eSPUStream:
            paramInfo_.Reset(new CStreamParamSPU(&stream_, time));
            break;
        case eHLIStream:
            paramInfo_.Reset(new CStreamParamHLI(&stream_, time));
            break;
        case eUnknownStream:
            paramInfo_.Reset(new CStreamParamInfoBase(&stream_, time));
            break;
        default:
            break;
    }
}

int32_t CSessionFileAccessor::Prepare() {
    // Forwards to the base: proxies answer 1, and other streams answer the result of the stream's
    // Configure.
    return CBasicSessionFileAccessor::Prepare();
}

}  // namespace lumora
