// Feeds arbitrary bytes to the two RIFF readers: the AVI video reader, which must deliver exactly
// the video size it announces, and the WAV header reader, which must answer a format whose data
// lies inside the file, or its error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../streams/memory_file_stream.h"
#include "encoders/audio/wav_header.h"
#include "fuzz_support.h"
#include "platform/avi/avi_video_reader.h"
#include "runtime/errors.h"

namespace {

void ReadAvi(const uint8_t* data, size_t size) {
    const std::string path = lumora::fuzz::Scratch().Write("input.avi", data, size);
    lumora::AviVideoReader reader;
    if (reader.Open(path) != 0) return;
    std::vector<uint8_t> buffer(4096);
    int64_t delivered = 0;
    for (;;) {
        int32_t done = 0;
        if (reader.Read(buffer.data(), static_cast<int32_t>(buffer.size()), &done) != 0) return;
        if (done < 0 || done > static_cast<int32_t>(buffer.size())) __builtin_trap();
        if (done == 0) break;
        delivered += done;
        if (delivered > reader.VideoSize()) __builtin_trap();
    }
    if (delivered != reader.VideoSize()) __builtin_trap();
}

void ReadWav(const uint8_t* data, size_t size) {
    lumora::testing::memory_file_stream file(std::vector<uint8_t>(data, data + size));
    lumora::WavFormat format;
    try {
        format = lumora::ReadWavHeader(file);
    } catch (const lumora::BR_X&) {
        return;
    }
    if (format.data_start > size || format.data_size > size - format.data_start) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    ReadAvi(data, size);
    ReadWav(data, size);
    return 0;
}
