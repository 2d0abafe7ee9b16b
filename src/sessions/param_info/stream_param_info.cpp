/*
 * Fills parameter records for video, audio, PCM, highlight and subpicture streams from each
 * stream's parameter manager. A constructor given a stream calls its own class's GetParams. That
 * call takes the stream file path and type, returns early on session-only types, then requires the
 * matching type and manager class. It then copies values out and sets period. Every failure goes
 * through Report, which throws one formatted message naming the code and the stream file path.
 */
#include "sessions/param_info/stream_param_info.h"

#include "runtime/errors.h"
#include "sessions/audio/audio_param_managers.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "sessions/menu/menu_param_managers.h"
#include "sessions/params/param_accessor.h"
#include "sessions/video/video_param_managers.h"

namespace lumora {

namespace {

// The code put in messages when a stream's type or manager class does not fit the record.
constexpr int32_t kNotServed = -19904;

// Types 8, 9 and those above 10 are session-only types that the subclasses pass over.
bool IsIgnoredType(int32_t type) {
    // Types 11 and up are skipped as well as 8 and 9; type 10 is not.
    return type == 8 || type == 9 || type > 10;
}

// The manager of the stream as the class a reader expects. A stream that cannot be opened has
// none, and a stream of another class has another: both are reported as the class's error with
// -19904, rather than used.
template <class Manager>
Manager* ManagerAs(DVDStream* stream, const char* message, const std::string& path) {
    auto* manager = dynamic_cast<Manager*>(stream->GetParamManager());
    if (manager == nullptr)
        ThrowError(std::string(message) + " " + std::to_string(kNotServed) + " in file " + path +
                   ".\n");
    return manager;
}

}  // namespace

// Zero passes; any other code throws, for example "SPU ParamManager error -19904 in file <path>.".
void CStreamParamInfoBase::Report(const char* message, int32_t code, const std::string& path) {
    if (code == 0) return;
    ThrowError(std::string(message) + " " + std::to_string(code) + " in file " + path + ".\n");
}

CStreamParamInfoBase::CStreamParamInfoBase(DVDStream* stream, int64_t time) {
    // The qualified call runs this class's GetParams; a null stream leaves every field at its
    // default.
    if (stream != nullptr) CStreamParamInfoBase::GetParams(stream, time);
}

CStreamParamInfoBase* CStreamParamInfoBase::Clone() const {
    return new CStreamParamInfoBase(*this);
}

void CStreamParamInfoBase::GetParams(DVDStream* stream, int64_t) {
    if (stream == nullptr) ThrowError("No stream specified in CStreamParamInfoBase::GetParams");
    const std::string path = stream->GetStreamFilePath();
    streamType = stream->GetStreamType();
    // Types 1 to 7 and 10 get period 1. All others throw, 8 and 9 included, since this class does
    // not skip session-only types.
    if ((streamType >= 1 && streamType <= 7) || streamType == 10) {
        period = 1;
    } else {
        Report("Basic ParamManager error", kNotServed, path);
    }
}

CStreamParamVideo::CStreamParamVideo(DVDStream* stream, int64_t time) {
    if (stream != nullptr) CStreamParamVideo::GetParams(stream, time);
}

CStreamParamInfoBase* CStreamParamVideo::Clone() const {
    return new CStreamParamVideo(*this);
}

void CStreamParamVideo::GetParams(DVDStream* stream, int64_t) {
    if (stream == nullptr) ThrowError("No stream specified in CStreamParamVideo::GetParams");
    const std::string path = stream->GetStreamFilePath();
    streamType = stream->GetStreamType();
    if (IsIgnoredType(streamType)) return;
    constexpr const char* kMessage = "Video ParamManager error";
    // A wrong type throws here, before the manager is looked at.
    if (streamType != eMPEGVideoStream && streamType != eMPEGStillStream)
        Report(kMessage, kNotServed, path);
    auto* manager = ManagerAs<MPEGVideoParamManager>(stream, kMessage, path);
    // Throws on any nonzero result; the field is set only on success.
    auto read = [&](int32_t number, int32_t& field) {
        int32_t value = 0;
        const int32_t result = manager->GetParam(number, value);
        Report(kMessage, result, path);
        field = value;
    };
    int32_t format = 0;
    const int32_t formatResult = manager->GetParam(video_param::kVideoFormat, format);
    // kNotAvailable skips every other read, leaving those fields as they were.
    if (formatResult == session_code::kNotAvailable) {
        // A stream without encoded data has no format of its own yet: it is planned as NTSC.
        Video_Format = 2;
    } else {
        Report(kMessage, formatResult, path);
        Video_Format = format;
        read(video_param::kMPEGType, MPEG_Type);
        read(video_param::kAspect, Aspect);
        read(video_param::kHSize, H_Size);
        read(video_param::kVSize, V_Size);
        read(video_param::kQuality, Quality);
        int32_t progressive = 0;
        read(video_param::kProgressiveSequence, progressive);
        ProgressiveSequence = progressive != 0;
        if (streamType == eMPEGVideoStream) {
            read(video_param::kTimeCodeFormat, TimeCodeFormat);
        } else {
            // Still streams get TimeCodeFormat 0 instead of a read.
            TimeCodeFormat = 0;
        }
    }
    // Chosen from Video_Format alone, so a stream with no format yet also gets 450450.
    period = Video_Format == 2 ? 450450 : 540000;
}

CStreamParamAudio::CStreamParamAudio(DVDStream* stream, int64_t time) {
    if (stream != nullptr) CStreamParamAudio::GetParams(stream, time);
}

CStreamParamInfoBase* CStreamParamAudio::Clone() const {
    return new CStreamParamAudio(*this);
}

void CStreamParamAudio::GetParams(DVDStream* stream, int64_t) {
    if (stream == nullptr) ThrowError("No stream specified in CStreamParamAudio::GetParams");
    const std::string path = stream->GetStreamFilePath();
    streamType = stream->GetStreamType();
    if (IsIgnoredType(streamType)) return;
    const char* message = nullptr;
    AudioStreamParamManager* manager = nullptr;
    int64_t unitPeriod = 0;
    // Each case sets the message, the manager class and the unit period together. The default
    // throws, so manager is set whenever the reads below run.
    switch (streamType) {
        case eAC3AudioStream:
            message = "AC3 Audio ParamManager error";
            manager = ManagerAs<AC3AudioParamManager>(stream, message, path);
            unitPeriod = 864000;
            break;
        case eMPEGAudioStream:
            message = "MPEG Audio ParamManager error";
            manager = ManagerAs<MPEGAudioParamManager>(stream, message, path);
            unitPeriod = 648000;
            break;
        case eDTSAudioStream:
            message = "DTS Audio ParamManager error";
            manager = ManagerAs<DTSAudioParamManager>(stream, message, path);
            unitPeriod = 288000;
            break;
        default:
            Report("AC3/MPEG Audio ParamManager error", kNotServed, path);
    }
    int32_t value = 0;
    Report(message, manager->GetSamplingRate(value), path);
    samplingRate = value;
    Report(message, manager->GetChannels(value), path);
    channels = static_cast<int16_t>(value);
    period = unitPeriod;
}

CStreamParamPCM::CStreamParamPCM(DVDStream* stream, int64_t time) {
    if (stream != nullptr) CStreamParamPCM::GetParams(stream, time);
}

CStreamParamInfoBase* CStreamParamPCM::Clone() const {
    return new CStreamParamPCM(*this);
}

void CStreamParamPCM::GetParams(DVDStream* stream, int64_t) {
    if (stream == nullptr) ThrowError("No stream specified in CStreamParamPCM::GetParams");
    const std::string path = stream->GetStreamFilePath();
    streamType = stream->GetStreamType();
    if (IsIgnoredType(streamType)) return;
    constexpr const char* kMessage = "PCM Audio ParamManager error";
    if (streamType != ePCMAudioStream) Report(kMessage, kNotServed, path);
    auto* manager = ManagerAs<PCMAudioParamManager>(stream, kMessage, path);
    // These three are fixed values, not read from the manager.
    emphasis = 0;
    mute = 0;
    dynamicRangeControl = 128;
    int32_t value = 0;
    Report(kMessage, manager->GetBitsPerSample(value), path);
    bitsPerSample = static_cast<int16_t>(value);
    Report(kMessage, manager->GetSamplingRate(value), path);
    samplingRate = value;
    Report(kMessage, manager->GetChannels(value), path);
    channels = static_cast<int16_t>(value);
    period = 45000;
}

namespace {

// The time argument is in these ticks: 54,000,000 ticks become 2.0 seconds.
constexpr double kTicksPerSecond = 27000000.0;

// A picture parameter in effect at the time: the last timed value at or before it, else the
// default (a stream whose parameters were all given as defaults has no track at all).
int32_t PictureParamAt(SPUParamManager& manager, int32_t number, double seconds, int32_t& value) {
    double time = seconds;
    const int32_t result = manager.GetParamValueById(number, value, time, kParamPrevious);
    if (result != session_code::kParamMissing) return result;
    return manager.GetDefaultValueById(number, value);
}

}  // namespace

CStreamParamHLI::CStreamParamHLI(DVDStream* stream, int64_t time) {
    if (stream != nullptr) CStreamParamHLI::GetParams(stream, time);
}

CStreamParamHLI::CStreamParamHLI(const CStreamParamHLI& other) : CStreamParamInfoBase(other) {}

CStreamParamInfoBase* CStreamParamHLI::Clone() const {
    return new CStreamParamHLI(*this);
}

void CStreamParamHLI::GetParams(DVDStream* stream, int64_t time) {
    if (stream == nullptr) ThrowError("No stream specified in CStreamParamHLI::GetParams");
    const std::string path = stream->GetStreamFilePath();
    streamType = stream->GetStreamType();
    if (IsIgnoredType(streamType)) return;
    constexpr const char* kMessage = "Highlight ParamManager error";
    if (streamType != eHLIStream) Report(kMessage, kNotServed, path);
    auto* manager = ManagerAs<HLIParamManager>(stream, kMessage, path);
    // Ticks become seconds for the timed lookup.
    double seconds = static_cast<double>(time) / kTicksPerSecond;
    AVTree* info = nullptr;
    // The parameter tree 0 in effect at that time backs the highlight accessor.
    Report(kMessage, manager->GetParamTreeById(0, info, seconds, kParamPrevious), path);
    highlight = CHighlightAccessor(info);
    period = 1;
}

CStreamParamSPU::CStreamParamSPU(DVDStream* stream, int64_t time) {
    if (stream != nullptr) CStreamParamSPU::GetParams(stream, time);
}

CStreamParamInfoBase* CStreamParamSPU::Clone() const {
    return new CStreamParamSPU(*this);
}

void CStreamParamSPU::GetParams(DVDStream* stream, int64_t time) {
    if (stream == nullptr) ThrowError("No stream specified in CStreamParamSPU::GetParams");
    const std::string path = stream->GetStreamFilePath();
    streamType = stream->GetStreamType();
    if (IsIgnoredType(streamType)) return;
    constexpr const char* kMessage = "SPU ParamManager error";
    if (streamType != eSPUStream) Report(kMessage, kNotServed, path);
    auto* manager = ManagerAs<SPUParamManager>(stream, kMessage, path);
    const double seconds = static_cast<double>(time) / kTicksPerSecond;
    // Parameter 2 fills Video_Format. Parameters 1, 5, 3 and 4 below fill MPEG_Type, Aspect,
    // H_Size and V_Size, each at the same time.
    const int32_t format = PictureParamAt(*manager, 2, seconds, Video_Format);
    // As for video, a stream with no encoded data takes format 2 and reads nothing else.
    if (format == session_code::kNotAvailable) {
        Video_Format = 2;
    } else {
        Report(kMessage, format, path);
        Report(kMessage, PictureParamAt(*manager, 1, seconds, MPEG_Type), path);
        Report(kMessage, PictureParamAt(*manager, 5, seconds, Aspect), path);
        Report(kMessage, PictureParamAt(*manager, 3, seconds, H_Size), path);
        Report(kMessage, PictureParamAt(*manager, 4, seconds, V_Size), path);
        double at = seconds;
        // The display-control tree is read at the same time, the last one at or before it.
        Report(kMessage, manager->GetParamTreeById(0, displayControl, at, kParamPrevious), path);
    }
    // The same rule as video: format 2 gives 450450, any other 540000.
    period = Video_Format == 2 ? 450450 : 540000;
}

}  // namespace lumora
