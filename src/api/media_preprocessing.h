// Preprocessing of media files into session files, and the still encoding the host asks for.
#pragma once

#include <cstdint>
#include <string>

#include "build/media_script_progress.h"
#include "encoders/audio/stream_encoder.h"
#include "runtime/progress.h"
#include "sessions/core/base_stream.h"

namespace lumora {

class StillBitmap;

namespace MediaScript {

/// Import type of an MPEG-2 video elementary stream.
inline constexpr int32_t kImportMPEGVideo = 2;
/// Import type of an MPEG-2 still.
inline constexpr int32_t kImportMPEGStill = 9;
/// Import type of a WAV file whose PCM a converter writes.
inline constexpr int32_t kImportWAV = 10;
/// Import type of a linear PCM file.
inline constexpr int32_t kImportLPCM = 7;
/// The import made more or fewer than one stream.
inline constexpr int32_t kNotOneStream = -19016;
/// The media path already ends in ".ses", so it would be its own session file.
inline constexpr int32_t kMediaIsSessionFile = -1;
/// An illegal still mode or size.
inline constexpr int32_t kIllegalStillMode = -1;

/// The stream services' progress callback: with a progress (the context) reports done / total
/// and records the answer in the stop flag; answers 1 to stop, else 0.
int32_t ImportProgressCallback(uint32_t done, uint32_t total, void* progress);

/// Makes the session file of an MPEG-2 video stream. Every Preprocess* function clears the stop
/// flag first; a stop raises CancelException, and a failure or a stop leaves no session file.
void PreprocessMPEGVideo(const std::string& media, const std::string& session, Progress* progress);
/// Makes the session file of an MPEG-2 still.
void PreprocessMPEGStill(const std::string& media, const std::string& session, Progress* progress);
/// Converts a WAV file into the raw PCM of a new stream and makes its session file.
void PreprocessWAV(const std::string& media, const std::string& session, Progress* progress);
/// Makes the session file of a 48 kHz 16-bit linear PCM file with the channel count.
void PreprocessQTAudio(const std::string& media, const std::string& session, Progress* progress,
                       int32_t channels);

/// Imports the media file as the import type into a new session file at the session path and
/// scans its one stream when the import left it without data; raises the failing code
/// (kNotOneStream for a stream count other than one). The session is closed on every path.
void ImportIntoSession(const std::string& media, const std::string& session, int32_t importType,
                       StreamProgressProc callback, void* context);
/// As ImportIntoSession, then the converter writes the stream's raw file from the media file.
void ImportConvertedIntoSession(const std::string& media, const std::string& session,
                                StreamEncoder& converter, int32_t importType,
                                StreamProgressProc callback, void* context);
/// As ImportIntoSession for linear PCM: records the channel count, 48 kHz, 16 bits and the time
/// code format, then scans the stream.
void ImportPCMIntoSession(const std::string& media, const std::string& session,
                          StreamProgressProc callback, void* context, int32_t channels);

/// Writes the first sound track of a movie file as linear PCM at the audio path; answers the
/// channel count written. A stop raises CancelException; no audio file is left on any failure.
int32_t QuickTimeFileAudio(const std::string& movie, const std::string& audio,
                           const ProgressRange& range);
/// The same for the movie the host named (movies are given by path here).
int32_t QuickTimeMovieAudio(const std::string& movie, const std::string& audio,
                            const ProgressRange& range);

/// Encodes the bitmap as a one-picture still at the destination with the lowest quantiser that
/// keeps it under the still size limit: standard nonzero is NTSC, mpeg 1 MPEG-2, aspect 1 4:3
/// (else 16:9), last the encoder's progressive flag. Raises kIllegalStillMode, the encoder's
/// failure, or -19022 when every quality is too large (no file left); a stop raises
/// CancelException.
void StillEncode(const StillBitmap& bitmap, const std::string& destination, int32_t standard,
                 int32_t mpeg, int32_t aspect, Progress* progress, int32_t last);

}  // namespace MediaScript
}  // namespace lumora
