// Checks the macroblock syntax of one slice of an MPEG-1 or MPEG-2 picture.
#pragma once

#include <cstdint>

#include "sessions/video_parsers/mpeg_file_parser.h"

namespace lumora {

class BitReader;
class VlcDecoder;

/// What a slice check found (status) and, for a damaged last macroblock of an I picture, the
/// bytes that would end it cleanly.
struct SliceResult {
    int32_t status = 0;           ///< a slice_status value
    uint8_t patchBytes[16] = {};  ///< the bytes that follow the first (partial) byte
    int64_t patchPosition = 0;    ///< file position of patchBytes[0]
    int32_t patchCount = 0;       ///< bytes of patchBytes used
    uint8_t firstByte[4] = {};    ///< firstByte[0]: the partial byte, its used bits kept
    int64_t firstPosition = 0;    ///< file position of the partial byte
    int32_t firstPresent = 0;     ///< 1 when a partial byte is recorded
};

namespace slice_status {
inline constexpr int32_t kNothing = 0;
inline constexpr int32_t kPatched = 1;      ///< a patch was computed
inline constexpr int32_t kNoStartCode = 2;  ///< all macroblocks found, no start code follows
inline constexpr int32_t kSyntaxError = -1;
}  // namespace slice_status

/// Decodes one slice's macroblocks without reconstructing pixels and counts them against the
/// number expected; lives for one check.
class CMPEGSliceParser {
  public:
    /// Reads from the reader's position, just after the slice start code; the picture values
    /// are those of the header parser, verticalSize that of the sequence.
    CMPEGSliceParser(BitReader& reader, const SliceValues& picture, int32_t verticalSize);

    /// 0 when the slice holds exactly `expected` macroblocks (any number when 0) and ends at a
    /// start code or the end of the data; else -1 with the finding in result.
    int32_t slice(SliceResult& result, int32_t expected);

  private:
    bool start_of_slice(int64_t& increment);
    bool ReadAddressIncrement(int64_t& increment);
    bool DecodeMacroblock();
    int32_t Get_macroblock_type();
    bool MotionVectors(int32_t s, int32_t count, bool fieldFormat, bool dualPrime);
    bool MotionVector(int32_t s, bool dualPrime);
    bool MPEG1MotionVector(int32_t fCode);
    bool MotionCode(int32_t fCode);
    bool Decode_MPEG2_Intra_Block(int32_t block);
    bool Decode_MPEG2_Non_Intra_Block(int32_t block);
    bool Decode_MPEG1_Intra_Block(int32_t block);
    bool Decode_MPEG1_Non_Intra_Block(int32_t block);
    void DcDifference(int32_t block);
    bool Coefficients(int32_t block, int32_t start, const VlcDecoder& table, bool firstForm,
                      const char* invalidCode, const char* outOfBounds);
    void ComputeRepair(int32_t block);
    bool Fail(const char* message);
    bool Take(const VlcDecoder& decoder, int32_t& value);
    int64_t BitPosition() const;
    int64_t BitsRemaining() const;

    BitReader& reader_;
    SliceValues picture_;
    bool mpeg2_;
    bool framePicture_;
    int32_t verticalSize_;
    int32_t blockCount_;
    int32_t expected_ = 0;
    int32_t decoded_ = 0;
    int32_t codedBlockPattern_ = 0;
    SliceResult result_;
};

}  // namespace lumora
