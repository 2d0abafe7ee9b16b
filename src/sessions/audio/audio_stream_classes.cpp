/*
 * Gives the four session audio stream classes their stream type codes, parameter managers and
 * parsers, and registers them for those types. The three compressed classes share one opening
 * path: resolve the raw file, open it, build the class's parser over it and parse its header. The
 * PCM class instead builds its parser from the stored "fileOffset" and the values in its parameter
 * manager. It also keeps its source file under one of the "EDLFile", "WAVFile" or "RawFile" keys,
 * which the import, lookup, info-writing and upgrade methods all share.
 */
#include "sessions/audio/audio_stream_classes.h"

#include "files/paths/file_location.h"
#include "sessions/audio_parsers/ac3_stream.h"
#include "sessions/audio_parsers/dts_stream.h"
#include "sessions/audio_parsers/mpeg_audio_stream.h"
#include "sessions/audio_parsers/pcm_stream.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/stream_classes.h"
#include "sessions/core/stream_types.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

// The raw streams must be open before MakeParser runs, because the parser is built over raw_. A
// failed header parse throws with the subclass's ParseFailureText.
void CompressedAudioStream::OpenLowerStream() {
    std::string path;
    GetRawFileFullPath(path);
    OpenRawStreams(path);
    parser_ = MakeParser(raw_.get());
    ThrowIfDVDErrMsg(parser_->ParseHeader(), ParseFailureText());
}

int32_t MPEGAudioStream::GetStreamType() const {
    return eMPEGAudioStream;
}
int32_t AC3AudioStream::GetStreamType() const {
    return eAC3AudioStream;
}
int32_t DTSAudioStream::GetStreamType() const {
    return eDTSAudioStream;
}
int32_t PCMAudioStream::GetStreamType() const {
    return ePCMAudioStream;
}

std::unique_ptr<AudioStreamParamManager> MPEGAudioStream::MakeParamManager(AVTree* params) const {
    return std::make_unique<MPEGAudioParamManager>(params);
}
std::unique_ptr<AudioStreamParamManager> AC3AudioStream::MakeParamManager(AVTree* params) const {
    return std::make_unique<AC3AudioParamManager>(params);
}
std::unique_ptr<AudioStreamParamManager> DTSAudioStream::MakeParamManager(AVTree* params) const {
    return std::make_unique<DTSAudioParamManager>(params);
}
std::unique_ptr<AudioStreamParamManager> PCMAudioStream::MakeParamManager(AVTree* params) const {
    return std::make_unique<PCMAudioParamManager>(params);
}

std::unique_ptr<dvd_audio_stream> MPEGAudioStream::MakeParser(rt_stream* raw) const {
    return std::make_unique<mpeg_audio_stream>(raw);
}
std::unique_ptr<dvd_audio_stream> AC3AudioStream::MakeParser(rt_stream* raw) const {
    return std::make_unique<ac3_stream>(raw);
}
std::unique_ptr<dvd_audio_stream> DTSAudioStream::MakeParser(rt_stream* raw) const {
    return std::make_unique<dts_stream>(raw);
}

void PCMAudioStream::OpenLowerStream() {
    std::string path;
    GetRawFileFullPath(path);
    OpenRawStreams(path);
    // When the stream tree has no "fileOffset" child, samples are read from byte 0 of the raw
    // file.
    const AVTreeNode* offset = GetStreamTree()->FindChild("fileOffset");
    auto pcm = std::make_unique<pcm_stream>(raw_.get(), offset != nullptr ? offset->GetInt() : 0);
    ThrowIfDVDErrMsg(pcm->ParseHeader(), "error parsing pcm audio stream");

    AudioStreamParamManager* manager = ThrowIfNil(GetAudioParamManager());
    int32_t rateCode = 0, bits = 0, channels = 0, timeCodeFormat = 0;
    // A stream whose rate was never set up has no rate to assume: 48 kHz would be a guess.
    ThrowIfDVDErrMsg(manager->GetSamplingRate(rateCode),
                     "error getting sampleRate from param manager");
    double rate = 0.0;
    // The manager keeps a rate code rather than a rate: 0 means 48 kHz and 1 means 96 kHz. Any
    // other code throws -19923.
    if (rateCode == 0) {
        rate = 48000.0;
    } else if (rateCode == 1) {
        rate = 96000.0;
    } else {
        ThrowDVDErrMsg(-19923, "invalid audio sampling rate, must be 48k or 96k");
    }
    ThrowIfDVDErrMsg(manager->GetBitsPerSample(bits), "error getting numBits from param manager");
    ThrowIfDVDErrMsg(manager->GetChannels(channels),
                     "error getting numChannels from param manager");
    ThrowIfDVDErrMsg(manager->GetTimeCodeFormat(timeCodeFormat),
                     "error getting time code format from param manager");
    ThrowIfDVDErrMsg(pcm->SetSamplingRate(rate), "error setting sampleRate from pcm stream");
    ThrowIfDVDErrMsg(pcm->SetBitsPerSample(bits), "error setting numBits from pcm stream");
    ThrowIfDVDErrMsg(pcm->SetChannels(channels), "error setting numChannels from pcm stream");
    pcm->SetTimeCodeFormat(timeCodeFormat);
    // parser_ is replaced only after every setter above has succeeded, so a throw leaves the
    // previous parser in place and frees the new one.
    parser_ = std::move(pcm);
}

int32_t PCMAudioStream::Import(const std::string& path, int32_t importType) {
    return CodedResult([&]() -> int32_t {
        ThrowIfDVDErr(EnsureOpen());
        if (GetStreamTree() == nullptr) ThrowDVDErr(code::kNoStreamData);
        // Types 7 and 12 both store the path as a raw file. Every type other than 5, 7, 10 and 12
        // throws -19006 before any key is written.
        switch (importType) {
            case 5:
                SetFileRefKey("EDLFile", path);
                break;
            case 7:
            case 12:
                SetFileRefKey("RawFile", path);
                break;
            case 10:
                SetFileRefKey("WAVFile", path);
                break;
            default:
                ThrowDVDErrMsg(-19006, "Only EDL, WAV, AIFF and Raw PCM files are suppported");
        }
        return 0;
    });
}

int32_t PCMAudioStream::Reparse(StreamProgressProc, void*) {
    return CodedResult(
        [&]() -> int32_t {
            if (const int32_t result = EnsureOpen(); result != 0)
                ThrowDVDErrMsg(result, "PCMAudioStream::Error opening stream");
            // The stream tree is reparsed only after a successful save. The save's result, which
            // is 0 on that path, is what gets returned.
            const int32_t saved = Save();
            if (saved != 0) ThrowDVDErrMsg(saved, "PCMAudioStream::Error saving stream");
            ParseIntoStreamTree();
            return saved;
        },
        [&] { CloseNavigation(); });
}

std::string PCMAudioStream::GetSourceFilePath() {
    // The keys are tried in this order, and the first one that resolves to a non-empty path wins.
    // If there is no stream tree, or no key resolves, the result is an empty string.
    for (const char* key : {"EDLFile", "WAVFile", "RawFile"}) {
        try {
            if (GetStreamTree() == nullptr || GetStreamTree()->FindChild(key) == nullptr) continue;
            std::string path;
            GetFilePathOfKey(key, path);
            if (!path.empty()) return path;
        } catch (...) {
            // A reference that cannot be resolved is passed over.
        }
    }
    return "";
}

void PCMAudioStream::WriteInfo(AVTree* descriptor) {
    AudioStream::WriteInfo(descriptor);
    // The source file keys are removed only from the StreamTree inside the descriptor, never from
    // this stream's own tree, so the written info carries no source paths.
    if (AVTree* copy = AsTree(descriptor->FindChild("StreamTree"))) {
        for (const char* key : {"EDLFile", "WAVFile", "RawFile"})
            if (copy->FindChild(key) != nullptr) copy->Remove(key);
    }
}

void PCMAudioStream::UpgradeFromVersion2() {
    // Only RawFile and EDLFile are resolved here; WAVFile is left as stored.
    ResolveFileRefKey("RawFile");
    ResolveFileRefKey("EDLFile");
}

void PCMAudioStream::UpgradeFileRefs() {
    RebaseFileRefKey("RawFile");
    RebaseFileRefKey("EDLFile");
}

// Each class is registered under the same code that its GetStreamType returns.
void RegisterAudioStreamClasses() {
    RegisterStreamClass(eMPEGAudioStream, StreamClassOf<MPEGAudioStream>());
    RegisterStreamClass(eAC3AudioStream, StreamClassOf<AC3AudioStream>());
    RegisterStreamClass(eDTSAudioStream, StreamClassOf<DTSAudioStream>());
    RegisterStreamClass(ePCMAudioStream, StreamClassOf<PCMAudioStream>());
}

}  // namespace lumora
