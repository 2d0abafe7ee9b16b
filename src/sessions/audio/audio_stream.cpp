/*
 * Implements the shared audio stream. Import parses the raw file once and stores the parameters,
 * duration and size in the stream tree; later navigation reopens the file to step through frames.
 * The raw file, buffered reader and parser are opened on demand by OpenNavigation, which seeking,
 * stepping, reading and sizing each call first, and are dropped by CloseNavigation. Each frame is
 * one access unit of equal payload, so raw positions and payload offsets come from the frame index
 * by multiplication. ReadAt serves a byte offset into the joined payloads, skipping each frame's
 * prefix and gap and undoing byte swapping in swapped files.
 */
#include "sessions/audio/audio_stream.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "streams/buffered_rt_stream.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

constexpr int32_t kReaderBufferBytes = 131072;
constexpr int32_t kInvalidRate = -19923;
constexpr const char* kInvalidRateText = "invalid audio sampling rate, must be 48k or 96k";

}  // namespace

AudioStream::AudioStream(AVTree* streamInfo, const std::string& sessionFolder,
                         DVDBaseSession* session)
    : DVDBaseStream(streamInfo, sessionFolder, session, StreamDataMaker()) {}

AudioStream::AudioStream(AVTree* proxyDescriptor, DVDBaseSession* session)
    : DVDBaseStream(proxyDescriptor, session, StreamDataMaker()) {}

AudioStream::AudioStream(const AudioStream& other) : DVDBaseStream(other) {}

// Navigation holds open file streams; closing here releases them before the base part is
// destroyed.
AudioStream::~AudioStream() {
    CloseNavigation();
}

int32_t AudioStream::EnsureOpen() {
    return EnsureOpenWith(true, [this] { GetAudioParamManager(); });
}

AudioStreamParamManager* AudioStream::GetAudioParamManager() {
    AVTree* tree =
        ThrowIfNilMsg(GetStreamTree(), "Stream tree must be initialized to get param manager");
    DVDBaseStreamData* data = SharedData();
    // The manager lives in the shared stream data, so copies of a stream reuse the one made first;
    // a manager of another class is replaced by a new one.
    if (auto* manager = dynamic_cast<AudioStreamParamManager*>(data->ParamManager()))
        return manager;
    std::unique_ptr<AudioStreamParamManager> made;
    try {
        // Any exception while building the manager becomes a null result, so the failure is
        // reported with the class's own text.
        made = MakeParamManager(tree->GetOrAddTree(ParamSetName()));
    } catch (...) {
        made.reset();
    }
    if (!made) ThrowBRErrMsg(1, ManagerFailureText());
    data->SetParamManager(std::move(made));
    return static_cast<AudioStreamParamManager*>(data->ParamManager());
}

double AudioStream::GetDuration() {
    // An open failure, or a missing or unreadable "Duration" key, yields 0 instead of an error;
    // GetSize follows the same rule for "Size".
    if (EnsureOpen() != 0) return 0.0;
    try {
        const AVTreeNode* duration = GetStreamTree()->FindChild("Duration");
        return duration != nullptr ? duration->GetDouble() : 0.0;
    } catch (...) {
        return 0.0;
    }
}

int64_t AudioStream::GetSize(bool) {
    if (EnsureOpen() != 0) return 0;
    try {
        const AVTreeNode* size = GetStreamTree()->FindChild("Size");
        return size != nullptr ? size->GetInt64() : 0;
    } catch (...) {
        return 0;
    }
}

int32_t AudioStream::GetBitRate() {
    const double duration = GetDuration();
    // A stream of no length has no rate; the division would not give a number.
    if (!(duration > 0.0)) return 0;
    // Bits per second, rounded to nearest: 1,000,000 bytes over 2.0 s gives 4,000,000. Values
    // beyond the int32 range are clamped.
    const double rate = std::floor(static_cast<double>(GetSize(false)) * 8.0 / duration + 0.5);
    return rate < 2147483647.0 ? static_cast<int32_t>(rate) : 2147483647;
}

void AudioStream::OpenNavigationOrThrow() {
    if (const int32_t result = OpenNavigation(); result != 0) ThrowDVDErr(result);
}

int32_t AudioStream::OpenNavigation() {
    if (IsProxy()) return code::kProxyStream;
    if (navigationOpen_) return 0;
    // The flag is set before the work, so the nested call through SeekToEntryPoint into
    // OpenNavigation returns at once instead of recursing. On failure the cleanup lambda closes
    // navigation and clears the flag.
    navigationOpen_ = true;
    return CodedResult(
        [&]() -> int32_t {
            ThrowIfDVDErr(EnsureOpen());
            if (!HasRawFile())
                ThrowDVDErrMsg(code::kNotAvailable,
                               "Navigation services are not available, no raw file");
            OpenLowerStream();
            SetupInfoFromLowerStream();
            // Places the current access unit at time 0, so GetCurrentAU is valid right after
            // opening.
            SeekToEntryPoint(0.0);
            return 0;
        },
        [&] { CloseNavigation(); });
}

void AudioStream::ClearNavigationState() {
    parser_.reset();
    reader_.reset();
    raw_.reset();
    navigationOpen_ = false;
}

int32_t AudioStream::CloseNavigation() {
    // Also clears state when only the file or the parser exists, as after a partly failed open.
    if (navigationOpen_ || raw_ || parser_) ClearNavigationState();
    return 0;
}

int32_t AudioStream::OpenMeat() {
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    // meatOpen_ records the request; CloseMeat clears it and closes navigation too.
    meatOpen_ = true;
    return 0;
}

int32_t AudioStream::CloseMeat() {
    meatOpen_ = false;
    return CloseNavigation();
}

void AudioStream::OpenRawStreams(const std::string& path) {
    // Once open, later calls keep the existing file and reader.
    if (raw_) return;
    raw_ = std::make_unique<universal_file_rt_stream>(path, file_open::kRead);
    if (const int status = raw_->GetStatus(); status != 0) {
        // The failed stream is dropped before raising, so a later call opens the file afresh.
        raw_.reset();
        ThrowDVDErrMsg(status, "error from audio raw file stream");
    }
    reader_ = std::make_unique<buffered_rt_stream>(raw_.get(), kReaderBufferBytes, 0, nullptr);
}

void AudioStream::SetupInfoFromLowerStream() {
    dvd_audio_stream* parser = ThrowIfNil(parser_.get());
    // The time of the first frame, as the parser read it, is the source start; the stream's own
    // times start at 0.
    parsedStart_ = parser->GetOriginTime();
    parser->SetOriginTime(0.0);
    au_.streamType = GetStreamType();
    double first = 0.0, second = 0.0;
    parser->FrameToTime(&first, 1);
    parser->FrameToTime(&second, 2);
    // One frame's duration is taken as the gap between the times of frames 1 and 2.
    au_.duration = second - first;
    payloadSize_ = parser->GetFrameSize();
    // A non-positive frame size from the parser gives an access-unit size of 0.
    au_.size = static_cast<uint32_t>(payloadSize_ > 0 ? payloadSize_ : 0);
    prefixSize_ = parser->GetFramePrefixSize();
    // ReadAt and Size rely on these three values: each frame takes unitBytes_ raw bytes, starting
    // with prefixSize_ bytes before payloadSize_ bytes of payload.
    unitBytes_ = parser->GetBytesPerFrameUnit();
    int64_t end = 0;
    if (const int result = raw_->GetEndPosition(&end); result != 0) ThrowDVDErr(result);
    endPosition_ = end;
    // Duration and frame count are rounded down from the end position, so a trailing partial frame
    // is not counted.
    parser->ClockToTime(&streamDuration_, end, kRoundDown);
    int64_t position = end;
    parser->ClockToFrame(&frameCount_, &position, kRoundDown);
}

void AudioStream::TakeParamsFromLowerStream() {
    dvd_audio_stream* parser = ThrowIfNil(parser_.get());
    // PCM has no time of its own: the start given by the caller of SetupAudio stays.
    if (parsedStart_ != 0.0) sourceStart_ = parsedStart_;
    // The parser's rate is rounded to whole hertz before SetAudioParams checks it against 48000
    // and 96000.
    SetAudioParams(static_cast<int32_t>(std::floor(parser->GetSamplingRate() + 0.5)),
                   parser->GetBitsPerSample(), parser->GetChannels(), parser->GetTimeCodeFormat());
}

void AudioStream::SetAudioParams(int32_t samplingRate, int32_t bits, int32_t channels,
                                 int32_t timeCodeFormat) {
    AudioStreamParamManager* manager = ThrowIfNil(GetAudioParamManager());
    // Channels are written before the rate is checked, so a bad rate raises after the channel
    // count has already changed.
    ThrowIfDVDErrMsg(manager->SetChannels(channels), "error setting numChannels");
    int32_t rateCode = 0;
    if (samplingRate == 48000) {
        rateCode = 0;
    } else if (samplingRate == 96000) {
        rateCode = 1;
    } else {
        ThrowDVDErrMsg(kInvalidRate, kInvalidRateText);
    }
    ThrowIfDVDErrMsg(manager->SetSamplingRate(rateCode), "error setting sampling rate");
    ThrowIfDVDErrMsg(manager->SetBitsPerSample(bits), "error setting bitsPerSample");
    ThrowIfDVDErrMsg(manager->SetTimeCodeFormat(timeCodeFormat), "error setting time code format");
}

void AudioStream::WriteStreamInfo() {
    AVTree* tree = ThrowIfNil(GetStreamTree());
    ThrowIfNil(parser_.get());
    // A zero duration means SetupInfoFromLowerStream has not run or found no whole frame, so
    // nothing is written.
    if (streamDuration_ == 0.0)
        ThrowDVDErrMsg(code::kNoStreamData, "SetupInfoFromLowerStream not yet called");
    tree->SetDouble("Duration", streamDuration_);
    // The size counts payload bytes of the whole stream, without frame prefixes or gaps.
    tree->SetInt64("Size", Size(0.0, streamDuration_, false));
    tree->SetInt("AssetModDate", GetModDate());
}

void AudioStream::ParseIntoStreamTree() {
    // The order matters: the parameters and the timing need the parser opened here,
    // WriteStreamInfo needs the duration set while opening, and closing last releases the file.
    OpenNavigationOrThrow();
    TakeParamsFromLowerStream();
    WriteStreamInfo();
    CloseNavigation();
}

int32_t AudioStream::SeekToTime(double seconds) {
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    if (!parser_) return code::kNoStreamData;
    double time = seconds;
    // The time is rounded to the nearest frame, and that frame's start becomes the access unit's
    // start time.
    parser_->TimeToFrame(&frame_, &time, kRoundNearest);
    au_.startTime = time;
    parser_->FrameToClock(&position_, frame_);
    // Offsets count payload bytes only: frame 10 of 1536-byte payloads starts at 15360.
    au_.offset = static_cast<uint64_t>(frame_) * static_cast<uint64_t>(au_.size);
    // A seek beyond the frame count clamps time, offset and raw position to the stream's end and
    // reports end of stream.
    if (frame_ > frameCount_) {
        au_.startTime = streamDuration_;
        au_.offset = static_cast<uint64_t>(frameCount_) * au_.size;
        position_ = endPosition_;
        return code::kEndOfStream;
    }
    return 0;
}

int32_t AudioStream::NextAU() {
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    if (!parser_) return code::kNoStreamData;
    position_ += unitBytes_;
    ++frame_;
    au_.offset = static_cast<uint64_t>(frame_) * au_.size;
    // The start time is recomputed from the frame index rather than added up, so rounding does not
    // build up over many steps.
    au_.startTime = frame_ * au_.duration;
    // Unlike SeekToTime, reaching the frame count itself already ends the stream.
    if (frame_ >= frameCount_) {
        au_.startTime = streamDuration_;
        au_.offset = static_cast<uint64_t>(frameCount_) * au_.size;
        position_ = endPosition_;
        return code::kEndOfStream;
    }
    return 0;
}

AUInfo* AudioStream::GetCurrentAU() {
    if (OpenNavigation() != 0) return nullptr;
    if (parser_) return &au_;
    // Records why no unit is returned, for callers that read the last error.
    lastError_ = code::kNoStreamData;
    return nullptr;
}

int32_t AudioStream::ReadUnits(uint8_t* buffer, uint32_t count, int64_t position, int64_t rest) {
    while (count > 0) {
        // Each pass reads at most to the end of the current frame's payload.
        const int64_t wanted = std::min<int64_t>(count, payloadSize_ - rest);
        int32_t done = 0;
        if (const int result = reader_->SetReadPosition(position); result != 0) return result;
        if (const int result = reader_->Read(buffer, static_cast<int32_t>(wanted), &done);
            result != 0)
            return result;
        // A read that returns no bytes means the raw file ended before count bytes were read.
        if (done <= 0) return stream_code::kEndOfData;
        buffer += done;
        count -= static_cast<uint32_t>(done);
        rest += done;
        position += done;
        if (rest == payloadSize_) {
            // The next unit's payload lies past this unit's gap and the next one's prefix.
            rest = 0;
            position += static_cast<int64_t>(unitBytes_) - payloadSize_;
        }
    }
    return 0;
}

int32_t AudioStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    if (const int32_t result = OpenMeat(); result != 0) return result;
    if (!reader_ || !parser_ || payloadSize_ <= 0) return code::kNoStreamData;
    if (offset < 0) return code::kEndOfStream;
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t units = offset / payloadSize_;
    int64_t rest = offset - units * payloadSize_;
    // Splits the payload offset into whole frames and a remainder. With 1536-byte payloads, offset
    // 4000 gives 2 frames and rest 928, so the read starts 2 units, one prefix and 928 bytes after
    // the current frame's position.
    int64_t position = position_ + units * unitBytes_ + prefixSize_ + rest;
    // Byte order 0 is treated as swapped: the bytes of each 16-bit word are exchanged after
    // reading.
    const bool swapped = parser_->GetByteOrder() == 0;
    if (swapped && (rest & 1) != 0 && count > 0) {
        // The wanted byte is the second of its word, which a swapped file stores first.
        int32_t done = 0;
        if (const int result = reader_->read_from_pos(position - 1, out, 1, &done); result != 0)
            return result;
        if (done != 1) return stream_code::kEndOfData;
        ++out;
        --count;
        ++rest;
        ++position;
    }
    const int32_t result = ReadUnits(out, count, position, rest);
    if (result != 0 || !swapped) return result;
    // Exchanges each byte pair in place, turning the stored order into the wanted one.
    for (uint32_t i = 0; i + 1 < count; i += 2) std::swap(out[i], out[i + 1]);
    if ((count & 1) != 0) {
        // The last wanted byte is the first of a word, stored second: the byte after the read.
        uint8_t next = 0;
        int32_t done = 0;
        if (const int read = reader_->Read(&next, 1, &done); read != 0) return read;
        if (done != 1) return stream_code::kEndOfData;
        out[count - 1] = next;
    }
    return 0;
}

int64_t AudioStream::Size(double start, double end, bool) {
    // Any failure to navigate, including a proxy stream, gives a size of 0.
    if (OpenNavigation() != 0 || !HasRawFile() || !parser_) return 0;
    int32_t first = 0, last = 0;
    parser_->TimeToFrame(&first, &start, kRoundNearest);
    parser_->TimeToFrame(&last, &end, kRoundNearest);
    int64_t firstPosition = 0, lastPosition = 0;
    parser_->FrameToClock(&firstPosition, first);
    parser_->FrameToClock(&lastPosition, last);
    // The raw distance between the two frames, minus each frame's non-payload bytes: 100 frames of
    // 1544 raw bytes with 1536-byte payloads give 154400 - 800 = 153600.
    return lastPosition - firstPosition -
           static_cast<int64_t>(unitBytes_ - payloadSize_) * (last - first);
}

int32_t AudioStream::GetOpenCost() {
    // An open or proxy stream, or one whose cost is waived, counts as free; an error while
    // computing the cost also gives 0.
    if (IsProxy() || navigationOpen_ || IsOpenCostWaived()) return 0;
    try {
        return ComputeOpenCost();
    } catch (...) {
        return 0;
    }
}

int32_t AudioStream::CollectFiles(std::vector<std::string>& files) {
    return CollectRawFile(files);
}

int32_t AudioStream::SetupAudio(int32_t samplingRate, int32_t bits, int32_t channels,
                                int32_t fileOffset, int32_t timeCodeFormat, double sourceStart) {
    return CodedResult(
        [&]() -> int32_t {
            sourceStart_ = sourceStart;
            // A fileOffset of 0 leaves any stored offset unchanged.
            if (fileOffset != 0) ThrowIfNil(GetStreamTree())->SetInt("fileOffset", fileOffset);
            // The caller's parameters are written first; ParseIntoStreamTree then overwrites them
            // with the values the parser reports.
            SetAudioParams(samplingRate, bits, channels, timeCodeFormat);
            ParseIntoStreamTree();
            return 0;
        },
        [&] { CloseNavigation(); });
}

int32_t AudioStream::Import(const std::string& path, int32_t) {
    return CodedResult(
        [&]() -> int32_t {
            if (const int32_t result = EnsureOpen(); result != 0)
                ThrowDVDErrMsg(result, "error opening audio stream");
            // The path is stored before parsing, so the navigation open finds a raw file.
            SetFileRefKey("RawFile", path);
            ParseIntoStreamTree();
            return 0;
        },
        [&] { CloseNavigation(); });
}

void AudioStream::Reimport() {
    std::string path;
    GetRawFileFullPath(path);
    if (const int32_t result = Import(path, 0); result != 0)
        ThrowDVDErrMsg(result, "error reimporting file due to mod date changes.");
}

void AudioStream::UpgradeFromVersion2() {
    ResolveFileRefKey("rawFile");
}

void AudioStream::UpgradeFromVersion5() {
    // Streams without a raw file keep the info they already hold.
    if (!HasRawFile()) return;
    OpenNavigationOrThrow();
    WriteStreamInfo();
    CloseNavigation();
}

void AudioStream::UpgradeParams() {
    if (AudioStreamParamManager* manager = GetAudioParamManager()) manager->MakeDefaults();
}

}  // namespace lumora
