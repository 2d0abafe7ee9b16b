// Converts the sound of a movie file into DVD linear PCM.
#pragma once

#include <string>

#include "encoders/audio/movie_channel_set.h"
#include "runtime/progress.h"

namespace lumora {

/// Writes the sound of the set as DVD linear PCM (48000 Hz, 16 bits, the set's own channel
/// count) to the destination. Returns 0, kEncoderCancelled (-2) when the progress range's
/// tickler asks to stop, or the failure's code; the destination is removed unless the
/// conversion succeeded. *channels (when given) receives the channel count written.
int ChannelSetToLpcm(ChannelSet& set, const std::string& destination, ProgressRange progress,
                     int* channels = nullptr);

/// Converts the first sound track of a movie file (anything FFmpeg reads) as ChannelSetToLpcm;
/// no temporary file is made.
int MovieFileAudioToLpcm(const std::string& source, const std::string& destination,
                         ProgressRange progress, int* channels = nullptr);

/// The name the library's movie preprocessing used for the file form.
inline int QuickTimeFileAudioToLpcm(const std::string& source, const std::string& destination,
                                    ProgressRange progress, int* channels = nullptr) {
    return MovieFileAudioToLpcm(source, destination, progress, channels);
}

}  // namespace lumora
