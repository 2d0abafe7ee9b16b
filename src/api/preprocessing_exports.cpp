// The preprocessing and encoding exports of the C interface.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "api/export_objects.h"
#include "api/media_preprocessing.h"
#include "api/progress_adapters.h"
#include "build/stop_exceptions.h"
#include "encoders/still/pixmap_bitmap.h"
#include "encoders/transcoder/m2v_motion_transcoder.h"
#include "files/paths/path_strings.h"
#include "lumora/lumora.h"
#include "runtime/errors.h"
#include "runtime/pixmap.h"

using lumora::CStyleProgress;
using lumora::CStyleTicklerImpl;
using lumora::kExportFailed;
using lumora::LiveObject;
using lumora::MakeSessionFileName;
using lumora::ProgressRange;
using lumora::RunExport;
using lumora::ThrowDVDErrMsg;
using lumora::WinPIPixmap;
namespace MediaScript = lumora::MediaScript;

namespace {

// A NULL or empty path names no file: the export fails before any work.
bool Missing(const char* path) {
    // Only the first character is read, so a path of spaces still counts as present.
    return path == nullptr || *path == '\0';
}

// The host's path as the sessions take it: relative paths are read from the current folder.
std::string Absolute(const char* path) {
    // The throwing overload of std::filesystem::absolute is used, so a path it cannot resolve
    // throws; every caller calls this inside the body it hands to RunExport.
    return std::filesystem::absolute(path).string();
}

// A destination that is the source itself would be emptied before or while it is read.
void RefuseSameFile(const std::string& source, const std::string& destination) {
    // The error_code overload does not throw. When the two paths cannot be compared, as with a
    // destination not yet created, equivalent answers false and the export goes on.
    std::error_code ignored;
    if (std::filesystem::equivalent(source, destination, ignored)) {
        ThrowDVDErrMsg(kExportFailed, "\"" + destination + "\" is the source file itself.");
    }
}

// The movie's sound as linear PCM at the audio path, then the session file of that audio; the
// audio file is removed again when the preprocessing fails or is stopped.
template <class Convert>
int32_t PreprocessMovieAudio(const char* moviePath, const char* audioPath, LM_ProgressProc callback,
                             void* user, Convert convert) {
    // Checked before RunExport, so a missing path answers kExportFailed without running the body.
    if (Missing(moviePath) || Missing(audioPath)) return kExportFailed;
    return RunExport([&] {
        const std::string movie = Absolute(moviePath);
        const std::string audio = Absolute(audioPath);
        // Both paths are absolute here, so the check compares the very files the conversion reads
        // and writes.
        RefuseSameFile(movie, audio);
        CStyleTicklerImpl tickler(callback, user);
        // The converter reports over the whole range 0 to 1 through the tickler, and it answers
        // the channel count that the session step is then given.
        const int32_t channels = convert(movie, audio, ProgressRange(&tickler, 0.0, 1.0));
        // Only the session-file step is guarded. The converted audio is unlinked, and the rethrow
        // lets the original exception leave the body unchanged.
        try {
            MediaScript::PreprocessQTAudio(audio, MakeSessionFileName(audio), nullptr, channels);
        } catch (...) {
            ::unlink(audio.c_str());
            throw;
        }
    });
}

// The transcoder's settings calls, the callback registration and the encoding, in that order.
template <class Encode>
int32_t Transcode(const char* sourcePath, const char* destinationPath, uint32_t bitRate,
                  int32_t videoMode, int32_t mpegFormat, uint32_t width, uint32_t height,
                  int32_t aspect, LM_ProgressProc callback, void* user, int32_t progressive,
                  int32_t topFieldFirst, Encode encode) {
    // The same early exit as the movie audio exports: no transcoder is made for a missing path.
    if (Missing(sourcePath) || Missing(destinationPath)) return kExportFailed;
    return RunExport([&] {
        const std::string source = Absolute(sourcePath);
        const std::string destination = Absolute(destinationPath);
        RefuseSameFile(source, destination);
        // The transcoder lives only for this body, and unique_ptr frees it on every exit,
        // including the throws below.
        auto transcoder = std::make_unique<lumora::M2VMotionTranscoder>();
        // A nonzero answer means the settings were refused. Its LastError text becomes the
        // failure, before the destination is even set.
        if (transcoder->SetMode(videoMode, mpegFormat, width, height, aspect, progressive) != 0) {
            ThrowDVDErrMsg(kExportFailed, transcoder->LastError());
        }
        transcoder->SetCBR(bitRate);
        transcoder->StartOnTopField(topFieldFirst != 0);
        transcoder->SetDestFile(destination);
        // The transcoder hands the context given to encode back to ForwardTranscoderProgress, so
        // context, a local of this body, must outlive the encoding.
        transcoder->SetProgressCallback(lumora::ForwardTranscoderProgress);
        lumora::TranscoderContext context{callback, user};
        const int result = encode(*transcoder, source, &context);
        // kTranscoderStopped is thrown as a CancelException rather than as a failure; any other
        // nonzero result fails with the transcoder's last error text.
        if (result == lumora::kTranscoderStopped) throw lumora::CancelException();
        if (result != 0) ThrowDVDErrMsg(kExportFailed, transcoder->LastError());
    });
}

}  // namespace

extern "C" {

// This is the only single-file preprocessing that reports progress to the host. The session file
// name is derived from the absolute media path.
int32_t LM_PreprocessM2V(const char* path, LM_ProgressProc callback, void* user) {
    if (Missing(path)) return kExportFailed;
    return RunExport([&] {
        const std::string media = Absolute(path);
        CStyleProgress progress(callback, user);
        MediaScript::PreprocessMPEGVideo(media, MakeSessionFileName(media), &progress);
    });
}

// Takes no callback, so nullptr is passed as the progress object.
int32_t LM_PreprocessM2VStill(const char* path) {
    if (Missing(path)) return kExportFailed;
    return RunExport([&] {
        const std::string media = Absolute(path);
        MediaScript::PreprocessMPEGStill(media, MakeSessionFileName(media), nullptr);
    });
}

int32_t LM_PreprocessWAV(const char* path) {
    if (Missing(path)) return kExportFailed;
    return RunExport([&] {
        const std::string media = Absolute(path);
        MediaScript::PreprocessWAV(media, MakeSessionFileName(media), nullptr);
    });
}

// The two movie audio exports differ only in the converter that PreprocessMovieAudio runs:
// QuickTimeFileAudio here, QuickTimeMovieAudio below.
int32_t LM_PreprocessQTFileAudio(const char* moviePath, const char* audioPath,
                                 LM_ProgressProc callback, void* user) {
    return PreprocessMovieAudio(moviePath, audioPath, callback, user,
                                MediaScript::QuickTimeFileAudio);
}

int32_t LM_PreprocessQTMovieAudio(const char* moviePath, const char* audioPath,
                                  LM_ProgressProc callback, void* user) {
    return PreprocessMovieAudio(moviePath, audioPath, callback, user,
                                MediaScript::QuickTimeMovieAudio);
}

int32_t LM_StillEncode(LM_Bitmap* bitmap, const char* destination, int32_t ntsc) {
    if (Missing(destination)) return kExportFailed;
    return RunExport([&] {
        // LiveObject yields the pixmap only while the handle is live, and holding the shared_ptr
        // keeps the pixmap alive for the whole encoding.
        const std::shared_ptr<WinPIPixmap> pixmap = LiveObject<WinPIPixmap>(bitmap);
        if (!pixmap) ThrowDVDErrMsg(kExportFailed, "The bitmap handle is not live.");
        const lumora::PixmapBitmap still(*pixmap);
        MediaScript::StillEncode(still, Absolute(destination), ntsc, 1, 1, nullptr, 0);
    });
}

// The same as LM_EncodeQuicktimeMovie except for the encode step, which reads the source through
// EncodeDirectShowFile.
int32_t LM_EncodeAVIFile(const char* sourcePath, const char* destinationPath, uint32_t bitRate,
                         int32_t videoMode, int32_t mpegFormat, uint32_t width, uint32_t height,
                         int32_t aspect, LM_ProgressProc callback, void* user, int32_t progressive,
                         int32_t topFieldFirst) {
    return Transcode(
        sourcePath, destinationPath, bitRate, videoMode, mpegFormat, width, height, aspect,
        callback, user, progressive, topFieldFirst,
        [](lumora::M2VMotionTranscoder& transcoder, const std::string& source, void* context) {
            return transcoder.EncodeDirectShowFile(source, context);
        });
}

int32_t LM_EncodeQuicktimeMovie(const char* moviePath, const char* destinationPath,
                                uint32_t bitRate, int32_t videoMode, int32_t mpegFormat,
                                uint32_t width, uint32_t height, int32_t aspect,
                                LM_ProgressProc callback, void* user, int32_t progressive,
                                int32_t topFieldFirst) {
    return Transcode(moviePath, destinationPath, bitRate, videoMode, mpegFormat, width, height,
                     aspect, callback, user, progressive, topFieldFirst,
                     [](lumora::M2VMotionTranscoder& transcoder, const std::string& movie,
                        void* context) { return transcoder.EncodeQuicktimeMovie(movie, context); });
}

}  // extern "C"
