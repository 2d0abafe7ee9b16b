#include "api/media_preprocessing.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "build/stop_exceptions.h"
#include "encoders/audio/audio_errors.h"
#include "encoders/audio/movie_audio_to_lpcm.h"
#include "encoders/audio/wav_encoder.h"
#include "encoders/still/still_encode_step.h"
#include "runtime/errors.h"
#include "sessions/audio/audio_param_managers.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"

namespace lumora::MediaScript {
namespace {

// The last answer of the caller's progress during an import: set by a stop and kept until the
// next preprocessing call clears it.
std::atomic<int32_t> g_stopFlag{0};

// The PCM parameters recorded for converted movie sound: 48 kHz, 16 bits, time code format 19.
constexpr int32_t kSamplingRate48k = 0;
constexpr int32_t kSixteenBits = 16;
constexpr int32_t kTimeCodeFormat = 19;

namespace fs = std::filesystem;

bool SameFile(const std::string& one, const std::string& other) {
    std::error_code ignored;
    return fs::equivalent(one, other, ignored);
}

// The stream folders (".str") beside the session file: an import makes its stream's folder
// there, with the stream file, its header data and raw files inside.
std::set<fs::path> StreamFolders(const std::string& session) {
    std::set<fs::path> folders;
    std::error_code error;
    const fs::path parent = fs::absolute(session, error).parent_path();
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".str" && it->is_directory(error)) folders.insert(it->path());
    }
    return folders;
}

// The session's own files a failed import may have left: the stream file and the raw file it
// wrote, never the media file the host gave.
void CollectMadeFiles(std::vector<DVDStream>& streams, const std::string& media,
                      std::vector<std::string>& made) noexcept {
    for (DVDStream& stream : streams) {
        try {
            for (const std::string& path : {stream.GetStreamFilePath(), stream.GetRawFilePath()}) {
                if (!path.empty() && !SameFile(path, media)) made.push_back(path);
            }
        } catch (...) {
            // A stream that cannot name its files left none that the folder sweep misses.
        }
    }
}

// An adapter that lets an audio encoder write a session stream's raw file and parameters.
class SessionAudioTarget : public AudioStreamTarget {
  public:
    explicit SessionAudioTarget(DVDStream& stream) : stream_(stream) {}

    std::string GetRawFilePath() override { return stream_.GetRawFilePath(); }
    int SetRawFile(const std::string& path) override { return stream_.SetRawFile(path); }
    int SetupAudio(uint32_t sample_rate, uint16_t bits_per_sample, uint16_t channels,
                   int64_t file_offset, int32_t value, int64_t value64) override {
        return stream_.SetupAudio(static_cast<int32_t>(sample_rate), bits_per_sample, channels,
                                  static_cast<int32_t>(file_offset), value,
                                  static_cast<double>(value64));
    }
    int Save() override { return stream_.Save(); }

  private:
    DVDStream& stream_;
};

// The steps every import shares: a new session at the session path, the media imported as one
// stream, the work on that stream, then save and close. A stop answered during the work ends it
// as a stop; on every failure the session is closed and the files it made are removed.
template <class Work>
void RunSessionImport(const std::string& media, const std::string& session, int32_t importType,
                      Work work) {
    // A media file already named ".ses" would be its own session file, and overwritten.
    if (media == session || SameFile(media, session)) {
        ThrowDVDErrMsg(kMediaIsSessionFile, "\"" + media + "\" would be its own session file.");
    }
    const std::set<fs::path> foldersBefore = StreamFolders(session);
    DVDSession dvdSession;
    ThrowIfDVDErr(dvdSession.Create(session));
    std::vector<DVDStream> streams;
    try {
        ThrowIfDVDErr(dvdSession.Import(media, importType, streams));
        if (streams.size() != 1) {
            ThrowDVDErrMsg(kNotOneStream, "\"" + media + "\" does not hold exactly one stream.");
        }
        work(streams.front());
        if (g_stopFlag.load() != 0) throw CancelException();
        ThrowIfDVDErr(dvdSession.Save());
        streams.clear();
        ThrowIfDVDErr(dvdSession.Close());
    } catch (...) {
        std::vector<std::string> made{session};
        CollectMadeFiles(streams, media, made);
        streams.clear();
        dvdSession.Close();
        for (const std::string& path : made) ::unlink(path.c_str());
        std::error_code ignored;
        for (const fs::path& folder : StreamFolders(session)) {
            if (!foldersBefore.count(folder)) fs::remove_all(folder, ignored);
        }
        throw;
    }
}

// Runs a preprocessing with the stop flag cleared; a failure that follows a stop is the stop.
template <class Work>
void RunPreprocessing(Work work) {
    g_stopFlag.store(0);
    try {
        work();
    } catch (...) {
        if (g_stopFlag.load() != 0) throw CancelException();
        throw;
    }
}

// Raises the stop, or the converter's failure as a coded error; a conversion that finished
// after a stop was asked for leaves no audio file either.
void ThrowConversionResult(int32_t result, const ProgressRange& range, const std::string& audio) {
    if (result == 0 && !range.IsCancelled()) return;
    if (result == 0) ::unlink(audio.c_str());
    if (result == kEncoderCancelled || range.IsCancelled()) throw CancelException();
    ThrowIfDVDErr(result);
}

}  // namespace

int32_t ImportProgressCallback(uint32_t done, uint32_t total, void* progress) {
    if (progress == nullptr) return 0;
    const double fraction = total == 0 ? 0.0 : done / double(total);
    const int32_t answer = static_cast<Progress*>(progress)->Report(static_cast<float>(fraction));
    // A stop, once asked for, stays asked for until the next preprocessing call.
    if (answer != 0) g_stopFlag.store(1);
    return answer;
}

void ImportIntoSession(const std::string& media, const std::string& session, int32_t importType,
                       StreamProgressProc callback, void* context) {
    RunSessionImport(media, session, importType, [&](DVDStream& stream) {
        if (!stream.HasData()) ThrowIfDVDErr(stream.Reparse(callback, context));
    });
}

void ImportConvertedIntoSession(const std::string& media, const std::string& session,
                                StreamEncoder& converter, int32_t importType,
                                StreamProgressProc callback, void* context) {
    RunSessionImport(media, session, importType, [&](DVDStream& stream) {
        SessionAudioTarget target(stream);
        ThrowIfDVDErr(converter.Encode(target, media, callback, context));
    });
}

void ImportPCMIntoSession(const std::string& media, const std::string& session,
                          StreamProgressProc callback, void* context, int32_t channels) {
    RunSessionImport(media, session, kImportLPCM, [&](DVDStream& stream) {
        auto* params = ThrowIfNil(dynamic_cast<PCMAudioParamManager*>(stream.GetParamManager()));
        ThrowIfDVDErr(params->SetChannels(channels));
        ThrowIfDVDErr(params->SetSamplingRate(kSamplingRate48k));
        ThrowIfDVDErr(params->SetBitsPerSample(kSixteenBits));
        ThrowIfDVDErr(params->SetTimeCodeFormat(kTimeCodeFormat));
        ThrowIfDVDErr(stream.Reparse(callback, context));
    });
}

void PreprocessMPEGVideo(const std::string& media, const std::string& session, Progress* progress) {
    RunPreprocessing([&] {
        ImportIntoSession(media, session, kImportMPEGVideo, ImportProgressCallback, progress);
    });
}

void PreprocessMPEGStill(const std::string& media, const std::string& session, Progress* progress) {
    RunPreprocessing([&] {
        ImportIntoSession(media, session, kImportMPEGStill, ImportProgressCallback, progress);
    });
}

void PreprocessWAV(const std::string& media, const std::string& session, Progress* progress) {
    RunPreprocessing([&] {
        WAVEncoder converter;
        ImportConvertedIntoSession(media, session, converter, kImportWAV, ImportProgressCallback,
                                   progress);
    });
}

void PreprocessQTAudio(const std::string& media, const std::string& session, Progress* progress,
                       int32_t channels) {
    RunPreprocessing(
        [&] { ImportPCMIntoSession(media, session, ImportProgressCallback, progress, channels); });
}

int32_t QuickTimeFileAudio(const std::string& movie, const std::string& audio,
                           const ProgressRange& range) {
    int channels = 0;
    ThrowConversionResult(QuickTimeFileAudioToLpcm(movie, audio, range, &channels), range, audio);
    return channels;
}

int32_t QuickTimeMovieAudio(const std::string& movie, const std::string& audio,
                            const ProgressRange& range) {
    int channels = 0;
    ThrowConversionResult(MovieFileAudioToLpcm(movie, audio, range, &channels), range, audio);
    return channels;
}

void StillEncode(const StillBitmap& bitmap, const std::string& destination, int32_t standard,
                 int32_t mpeg, int32_t aspect, Progress* progress, int32_t last) {
    if (progress != nullptr && progress->Report(0.66f)) throw CancelException();
    StillMode mode;
    mode.ntsc = standard != 0;
    mode.mpeg2 = mpeg == 1;
    mode.wide = aspect != 1;
    mode.progressive = last != 0;
    std::string error;
    const int result = StillEncodeStep(bitmap, mode, destination, ProgressRange(), &error);
    if (result != 0) ThrowDVDErrMsg(result, error);
    if (progress != nullptr && progress->Report(1.0f)) {
        ::unlink(destination.c_str());
        throw CancelException();
    }
}

}  // namespace lumora::MediaScript
