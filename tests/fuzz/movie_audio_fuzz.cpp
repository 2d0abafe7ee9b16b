// Feeds arbitrary bytes as a movie file to the movie audio decoder (FFmpeg's demuxers and
// decoders behind it): it must open and decode the first sound track or refuse with its error,
// delivering whole frames of its channel count and never more than asked.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "encoders/audio/movie_audio_decoder.h"
#include "fuzz_support.h"
#include "runtime/errors.h"

namespace {

// At most 20 s of sound per input keeps every run short.
constexpr int64_t kMostFrames = 48000 * 20;
constexpr int64_t kFramesPerRead = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    const std::string path = lumora::fuzz::Scratch().Write("movie", data, size);
    try {
        lumora::MovieAudioDecoder decoder(path);
        const int channels = decoder.Channels();
        if (channels <= 0) __builtin_trap();
        std::vector<int16_t> samples(static_cast<size_t>(kFramesPerRead * channels));
        for (int64_t total = 0; total < kMostFrames;) {
            const int64_t frames = decoder.Read(samples.data(), kFramesPerRead);
            if (frames < 0 || frames > kFramesPerRead) __builtin_trap();
            if (frames == 0) break;
            total += frames;
        }
    } catch (const lumora::BR_X&) {
    }
    return 0;
}
