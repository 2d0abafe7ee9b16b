// Feeds arbitrary bytes to the slice parser as the data after a slice start code, under picture
// values taken from the first bytes: it must answer, never read outside its buffers, and keep a
// repair it proposes inside its patch buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "../streams/memory_file_stream.h"
#include "sessions/video_parsers/slice_parser.h"
#include "streams/bit_reader.h"

namespace {

constexpr size_t kPictureBytes = 7;

lumora::SliceValues PictureOf(const uint8_t* bytes) {
    lumora::SliceValues picture;
    picture.mpeg2 = bytes[0] & 1;
    picture.pictureCodingType = (bytes[0] >> 1) & 7;
    picture.pictureStructure = (bytes[0] >> 4) & 3;
    picture.framePredFrameDct = (bytes[0] >> 6) & 1;
    picture.concealmentMotionVectors = bytes[0] >> 7;
    picture.intraVlcFormat = bytes[1] & 1;
    picture.chromaFormat = (bytes[1] >> 1) & 3;
    picture.forwardFCode = (bytes[1] >> 3) & 7;
    picture.backwardFCode = bytes[1] >> 5;
    picture.fCode[0][0] = bytes[2] & 15;
    picture.fCode[0][1] = bytes[2] >> 4;
    picture.fCode[1][0] = bytes[3] & 15;
    picture.fCode[1][1] = bytes[3] >> 4;
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPictureBytes) return 0;
    const lumora::SliceValues picture = PictureOf(data);
    const int32_t verticalSize = (data[4] & 1) ? 4096 : 576;
    const int32_t expected = data[5] | ((data[6] & 1) << 8);
    // The reader stands on the last byte of the start code, its bits used.
    std::vector<uint8_t> slice{0x01};
    slice.insert(slice.end(), data + kPictureBytes, data + size);
    lumora::testing::memory_file_stream raw(std::move(slice));
    lumora::BitReader reader(&raw);
    lumora::SliceResult result;
    lumora::CMPEGSliceParser(reader, picture, verticalSize).slice(result, expected);
    if (result.patchCount < 0 || result.patchCount > static_cast<int32_t>(sizeof result.patchBytes))
        __builtin_trap();
    return 0;
}
