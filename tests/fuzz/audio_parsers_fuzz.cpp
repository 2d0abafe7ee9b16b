// Feeds arbitrary bytes to the four audio parsers as a raw elementary stream: each must answer a
// code, never read outside its buffers, and place frames consistently when it accepts the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../streams/memory_file_stream.h"
#include "sessions/audio_parsers/ac3_stream.h"
#include "sessions/audio_parsers/dts_stream.h"
#include "sessions/audio_parsers/mpeg_audio_stream.h"
#include "sessions/audio_parsers/pcm_stream.h"

namespace {

void Walk(lumora::dvd_audio_stream& parser) {
    if (parser.ParseHeader() != 0) return;
    if (parser.GetBytesPerFrameUnit() <= 0) __builtin_trap();
    for (int32_t frame = 0; frame < 64; ++frame) {
        int64_t position = 0;
        parser.FrameToClock(&position, frame);
        parser.IsFrameStart(position);
        double time = 0;
        parser.FrameToTime(&time, frame);
        int32_t back = -1;
        parser.TimeToFrame(&back, &time, lumora::kRoundNearest);
        if (back != frame) __builtin_trap();
    }
    parser.IsFrameAhead(parser.GetStartPosition());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::testing::memory_file_stream raw(std::vector<uint8_t>(data, data + size));
    lumora::ac3_stream ac3(&raw);
    Walk(ac3);
    lumora::dts_stream dts(&raw);
    Walk(dts);
    lumora::mpeg_audio_stream mpeg(&raw);
    Walk(mpeg);
    lumora::pcm_stream pcm(&raw, size > 0 ? data[0] : 0);
    pcm.SetSamplingRate(size > 1 && (data[1] & 1) ? 96000 : 48000);
    pcm.SetBitsPerSample(size > 2 ? 16 + 4 * (data[2] % 3) : 16);
    pcm.SetChannels(size > 3 ? 1 + data[3] % 8 : 2);
    Walk(pcm);
    return 0;
}
