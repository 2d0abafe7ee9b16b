#include "sessions/video_parsers/slice_parser.h"

#include <algorithm>

#include "sessions/video_parsers/video_diagnostics.h"
#include "sessions/video_parsers/vlc_decoder.h"
#include "streams/bit_reader.h"

namespace lumora {

namespace {

using namespace macroblock_flag;

// picture_structure value of a frame picture; field pictures use other values.
constexpr int32_t kFramePicture = 3;
// picture_coding_type values; D pictures are accepted only in MPEG-1 streams (see
// Get_macroblock_type).
constexpr int32_t kIPicture = 1;
constexpr int32_t kPPicture = 2;
constexpr int32_t kBPicture = 3;
constexpr int32_t kDPicture = 4;

// frame_motion_type and field_motion_type values.
constexpr int32_t kFieldBased = 1;
// One value with two meanings: frame-based prediction in frame pictures, 16x8 prediction (two
// vectors) in field pictures.
constexpr int32_t kFrameBasedOr16x8 = 2;
constexpr int32_t kDualPrime = 3;

// Past this many lines a slice carries slice_vertical_position_extension.
constexpr int32_t kExtendedHeight = 2800;

// Blocks per macroblock: four luma plus the chroma blocks of chroma_format 1 (4:2:0), 2 (4:2:2) or
// 3 (4:4:4); any other value counts as 4:2:0.
int32_t BlocksOfChromaFormat(uint8_t chromaFormat) {
    switch (chromaFormat) {
        case 2:
            return 8;
        case 3:
            return 12;
        default:
            return 6;
    }
}

}  // namespace

CMPEGSliceParser::CMPEGSliceParser(BitReader& reader, const SliceValues& picture,
                                   int32_t verticalSize)
    : reader_(reader),
      picture_(picture),
      mpeg2_(picture.mpeg2 != 0),
      // MPEG-1 pictures are frame pictures predicted by frames, without the MPEG-2 choices.
      framePicture_(!mpeg2_ || picture.pictureStructure == kFramePicture),
      verticalSize_(verticalSize),
      blockCount_(mpeg2_ ? BlocksOfChromaFormat(picture.chromaFormat) : 6) {
    // MPEG-1 has none of these MPEG-2 picture choices, so they are fixed to frame DCT and
    // prediction, no concealment vectors and coefficient table zero.
    if (!mpeg2_) {
        picture_.framePredFrameDct = 1;
        picture_.concealmentMotionVectors = 0;
        picture_.intraVlcFormat = 0;
    }
}

// Whole bytes read times 8 plus the bits already used of the current byte; e.g. position 10 with 3
// bits left gives 80 + 5 = 85.
int64_t CMPEGSliceParser::BitPosition() const {
    return reader_.GetPosition() * 8 + (8 - reader_.BitsLeft());
}

// Goes negative once reads have run past End(), which the slice loop uses to detect a cut
// macroblock.
int64_t CMPEGSliceParser::BitsRemaining() const {
    return reader_.End() * 8 - BitPosition();
}

// Returns false so callers can write return Fail(...); the status stays a syntax error unless a
// later repair overwrites it.
bool CMPEGSliceParser::Fail(const char* message) {
    VideoDiagnostic(message);
    result_.status = slice_status::kSyntaxError;
    return false;
}

// Codes are matched within 16 bits of lookahead; bits are consumed only after a match, so a failed
// match leaves the reader in place.
bool CMPEGSliceParser::Take(const VlcDecoder& decoder, int32_t& value) {
    const VlcMatch match = decoder.Match(static_cast<uint32_t>(reader_.PeekBits(16)));
    if (match.length == 0) return false;
    reader_.GetBits(match.length);
    value = match.value;
    return true;
}

// Returns 0 on success and -1 otherwise; the finish lambda always aligns the reader to a byte and
// copies result_ out. With expected 0 decoded_ is never counted, so it stays 0 and the final
// equality checks pass for any number of macroblocks.
int32_t CMPEGSliceParser::slice(SliceResult& result, int32_t expected) {
    result = SliceResult{};
    result_ = SliceResult{};
    expected_ = expected;
    decoded_ = 0;
    const auto finish = [&](bool ok) {
        reader_.AlignToByte();
        result = result_;
        return ok ? 0 : -1;
    };
    int64_t increment = 0;
    if (!start_of_slice(increment)) return finish(false);
    while (BitsRemaining() > 0) {
        if (increment == 0) {
            // A start code prefix begins with 23 zero bits, which no increment code does, so 23
            // zeros (or all remaining bits when fewer are left) mark the end of the slice.
            const auto look = static_cast<int32_t>(std::min<int64_t>(23, BitsRemaining()));
            if (reader_.PeekBits(look) == 0) {
                if (decoded_ == expected_) return finish(true);
                return finish(Fail("CMPEGSliceParser::slice() - do not have all macroblocks\n"));
            }
            // Every expected macroblock is decoded yet no start code follows; patchPosition
            // records the aligned byte where the expected data ends.
            if (expected_ > 0 && decoded_ == expected_) {
                result_.status = slice_status::kNoStartCode;
                VideoDiagnostic(
                    "CMPEGSliceParser::slice() - unable to find next start code - all "
                    "macroblocks accounted for\n");
                reader_.AlignToByte();
                result_.patchPosition = reader_.GetPosition();
                return finish(false);
            }
            // A new increment is read only once the previous one has been used up.
            if (!ReadAddressIncrement(increment)) return finish(false);
        }
        // An increment that passes the expected count fails here, before its skipped
        // macroblocks, which may be billions, are counted one by one.
        if (expected_ > 0 && decoded_ + increment > expected_) {
            return finish(Fail("CMPEGSliceParser::slice() - more macroblocks than expected\n"));
        }
        // An increment above 1 passes skipped macroblocks, which carry no bits.
        if (increment == 1 && !DecodeMacroblock()) return finish(false);
        // Each pass uses one address of the increment, so an increment of 3 gives two skipped
        // passes and then decodes the macroblock on the third.
        --increment;
        if (expected_ > 0) ++decoded_;
        // Bits past the end of the data read as zeros: a macroblock that needed them is cut.
        if (BitsRemaining() < 0) break;
    }
    // Reached when the bits ran out or were overrun; success needs no overrun and an exact count.
    if (BitsRemaining() >= 0 && decoded_ == expected_) return finish(true);
    return finish(Fail("CMPEGSliceParser::start_of_slice - Not enough macroblocks in the slice\n"));
}

bool CMPEGSliceParser::start_of_slice(int64_t& increment) {
    // slice_vertical_position_extension, present only in MPEG-2 pictures taller than 2800 lines.
    if (mpeg2_ && verticalSize_ > kExtendedHeight) reader_.GetBits(3);
    reader_.GetBits(5);  // quantiser_scale_code
    // intra_slice_flag of 1 announces intra_slice and reserved bits, 9 bits in all.
    if (mpeg2_ && reader_.PeekBits(1) == 1) {
        reader_.GetBits(1);  // intra_slice_flag
        reader_.GetBits(1);  // intra_slice
        reader_.GetBits(7);  // reserved_bits
    }
    // extra_bit_slice 1 announces 8 bits of extra_information_slice; 0 ends them.
    while (reader_.GetBits(1) == 1) reader_.GetBits(8);
    return ReadAddressIncrement(increment);
}

// Stuffing codes are skipped, each escape adds 33, and the first ordinary code ends the sum; e.g.
// escape, escape, 5 gives 71.
bool CMPEGSliceParser::ReadAddressIncrement(int64_t& increment) {
    increment = 0;
    for (;;) {
        int32_t value = 0;
        if (!Take(AddressIncrementDecoder(), value)) {
            return Fail("Invalid macroblock_address_increment code\n");
        }
        if (value == vlc_value::kAddressStuffing) continue;
        if (value == vlc_value::kAddressEscape) {
            increment += 33;
            continue;
        }
        increment += value;
        return true;
    }
}

// Each picture coding type has its own macroblock_type table; returns the flag bits, or -1 after
// Fail.
int32_t CMPEGSliceParser::Get_macroblock_type() {
    const int32_t type = picture_.pictureCodingType;
    const bool known = type == kIPicture || type == kPPicture || type == kBPicture ||
                       (type == kDPicture && !mpeg2_);
    if (!known) {
        Fail("Get_macroblock_type(): unrecognized picture coding type\n");
        return -1;
    }
    int32_t flags = 0;
    if (!Take(MacroblockTypeDecoder(type), flags)) {
        Fail("Invalid macroblock_type code\n");
        return -1;
    }
    return flags;
}

bool CMPEGSliceParser::DecodeMacroblock() {
    const int32_t flags = Get_macroblock_type();
    if (flags < 0) return false;
    const bool intra = (flags & kIntra) != 0;
    const bool forward = (flags & kMotionForward) != 0;
    const bool backward = (flags & kMotionBackward) != 0;
    const bool pattern = (flags & kPattern) != 0;
    const bool concealment = intra && picture_.concealmentMotionVectors != 0;

    // Frame pictures with frame_pred_frame_dct, MPEG-1 pictures and concealment vectors use
    // one vector per direction of the picture's own kind.
    int32_t motionType = framePicture_ ? kFrameBasedOr16x8 : kFieldBased;
    // frame/field_motion_type is coded only when a vector is sent and the picture is not a frame
    // picture with frame_pred_frame_dct; intra concealment macroblocks keep the default type.
    if (mpeg2_) {
        if ((forward || backward) && !(framePicture_ && picture_.framePredFrameDct)) {
            motionType = reader_.GetBits(2);
        }
        if (framePicture_ && !picture_.framePredFrameDct && (intra || pattern)) {
            reader_.GetBits(1);  // dct_type
        }
    }
    if (flags & kQuant) reader_.GetBits(5);  // quantiser_scale_code

    // Frame pictures with field prediction send two vectors, each with a field select; field
    // pictures with 16x8 prediction send two; dual prime sends one vector plus dmvectors.
    int32_t vectorCount = 1;
    bool fieldFormat = !framePicture_;
    bool dualPrime = false;
    if (motionType == kDualPrime) {
        fieldFormat = dualPrime = true;
    } else if (framePicture_ && motionType == kFieldBased) {
        vectorCount = 2;
        fieldFormat = true;
    } else if (!framePicture_ && motionType == kFrameBasedOr16x8) {
        vectorCount = 2;
    }
    // Concealment vectors are read in the forward direction and followed by a marker bit.
    if (mpeg2_) {
        if ((forward || concealment) && !MotionVectors(0, vectorCount, fieldFormat, dualPrime))
            return false;
        if (backward && !MotionVectors(1, vectorCount, fieldFormat, dualPrime)) return false;
        if (concealment) reader_.GetBits(1);  // marker_bit
    } else {
        if (forward && !MPEG1MotionVector(picture_.forwardFCode)) return false;
        if (backward && !MPEG1MotionVector(picture_.backwardFCode)) return false;
    }

    // Intra macroblocks code every block: with 6 blocks the mask is 63.
    codedBlockPattern_ = intra ? (1 << blockCount_) - 1 : 0;
    if (pattern && !intra) {
        int32_t cbp = 0;
        if (!Take(CodedBlockPatternDecoder(), cbp)) {
            return Fail("Invalid coded_block_pattern code\n");
        }
        // The coded_block_pattern code covers the 6 blocks of 4:2:0; 4:2:2 and 4:4:4 append 2 or 6
        // bits, e.g. cbp 5 with 8 blocks becomes (5 << 2) | next two bits.
        const int32_t extra = blockCount_ - 6;
        if (extra > 0) cbp = (cbp << extra) | reader_.GetBits(extra);
        codedBlockPattern_ = cbp;
    }
    // The highest pattern bit is block 0; blocks 0 to 3 are luma.
    for (int32_t block = 0; block < blockCount_; ++block) {
        if ((codedBlockPattern_ & (1 << (blockCount_ - 1 - block))) == 0) continue;
        bool ok = false;
        if (mpeg2_) {
            ok = intra ? Decode_MPEG2_Intra_Block(block) : Decode_MPEG2_Non_Intra_Block(block);
        } else {
            ok = intra ? Decode_MPEG1_Intra_Block(block) : Decode_MPEG1_Non_Intra_Block(block);
        }
        if (!ok) return false;
    }
    // D picture macroblocks end with an end_of_macroblock bit.
    if (picture_.pictureCodingType == kDPicture) {
        VideoDiagnostic("D picture end_of_macroblock bit\n");
        reader_.GetBits(1);
    }
    return true;
}

// s is the direction (0 forward, 1 backward); count is 1 or 2 vectors.
bool CMPEGSliceParser::MotionVectors(int32_t s, int32_t count, bool fieldFormat, bool dualPrime) {
    for (int32_t r = 0; r < count; ++r) {
        // motion_vertical_field_select, except for one dual-prime or frame vector.
        if (count == 2 || (fieldFormat && !dualPrime)) reader_.GetBits(1);
        if (!MotionVector(s, dualPrime)) return false;
    }
    return true;
}

// t selects the horizontal (0) then vertical (1) component, each coded with its own f_code.
bool CMPEGSliceParser::MotionVector(int32_t s, bool dualPrime) {
    for (int32_t t = 0; t < 2; ++t) {
        if (!MotionCode(picture_.fCode[s][t])) return false;
        // dmvector: 0, or 10 and 11 for +1 and -1.
        if (dualPrime && reader_.GetBits(1) == 1) reader_.GetBits(1);
    }
    return true;
}

bool CMPEGSliceParser::MPEG1MotionVector(int32_t fCode) {
    return MotionCode(fCode) && MotionCode(fCode);
}

// A motion code of 0 stands alone; others carry a sign bit and, when f_code exceeds 1, f_code - 1
// residual bits.
bool CMPEGSliceParser::MotionCode(int32_t fCode) {
    int32_t magnitude = 0;
    if (!Take(MotionCodeDecoder(), magnitude)) return Fail("Invalid motion_vector code\n");
    if (magnitude == 0) return true;
    reader_.GetBits(1);  // sign
    // motion_residual of f_code - 1 bits.
    if (fCode > 1) reader_.GetBits(fCode - 1);
    return true;
}

// Blocks 0 to 3 use the luma size table, the rest the chroma table; size bits of differential
// follow.
void CMPEGSliceParser::DcDifference(int32_t block) {
    int32_t size = 0;
    // Both DC size tables are complete: every bit string starts with one of their codes.
    Take(block < 4 ? LumaDcSizeDecoder() : ChromaDcSizeDecoder(), size);
    if (size > 0) reader_.GetBits(size);  // dc_dct_differential
}

bool CMPEGSliceParser::Decode_MPEG2_Intra_Block(int32_t block) {
    DcDifference(block);
    return Coefficients(block, 1,
                        CoefficientDecoder(picture_.intraVlcFormat ? CoefficientTable::kOne
                                                                   : CoefficientTable::kZero),
                        false, "invalid Huffman code in Decode_MPEG2_Intra_Block() \n",
                        "DCT coeff index (i) out of bounds (intra2)\n");
}

bool CMPEGSliceParser::Decode_MPEG2_Non_Intra_Block(int32_t block) {
    return Coefficients(block, 0, CoefficientDecoder(CoefficientTable::kZero), true,
                        "invalid Huffman code in Decode_MPEG2_Non_Intra_Block()\n",
                        "DCT coeff index (i) out of bounds (inter2)\n");
}

bool CMPEGSliceParser::Decode_MPEG1_Intra_Block(int32_t block) {
    DcDifference(block);
    // D pictures carry the DC coefficient alone.
    if (picture_.pictureCodingType == kDPicture) return true;
    return Coefficients(block, 1, CoefficientDecoder(CoefficientTable::kZero), false,
                        "invalid Huffman code in Decode_MPEG1_Intra_Block()\n",
                        "DCT coeff index (i) out of bounds (intra)\n");
}

bool CMPEGSliceParser::Decode_MPEG1_Non_Intra_Block(int32_t block) {
    return Coefficients(block, 0, CoefficientDecoder(CoefficientTable::kZero), true,
                        "invalid Huffman code in Decode_MPEG1_Non_Intra_Block()\n",
                        "DCT coeff index (i) out of bounds (inter)\n");
}

// Intra blocks start at index 1 because the DC value was read before; non-intra blocks start at 0
// and may use the first-coefficient table only there. Each coefficient advances i by its run plus
// one, e.g. start 1 with run 3 reaches 4, then the loop moves to 5.
bool CMPEGSliceParser::Coefficients(int32_t block, int32_t start, const VlcDecoder& table,
                                    bool firstForm, const char* invalidCode,
                                    const char* outOfBounds) {
    for (int32_t i = start;; ++i) {
        int32_t value = 0;
        if (!Take(firstForm && i == 0 ? FirstCoefficientDecoder() : table, value)) {
            Fail(invalidCode);
            ComputeRepair(block);
            return false;
        }
        if (value == vlc_value::kEndOfBlock) return true;
        int32_t run = 0;
        if (value == vlc_value::kEscape) {
            run = reader_.GetBits(6);
            if (mpeg2_) {
                // MPEG-2 escapes carry a 12-bit signed level; masking with 2047 rejects both 0 and
                // 2048 (-2048).
                if ((reader_.GetBits(12) & 2047) == 0) {
                    return Fail("invalid escape in Decode_MPEG2_Intra_Block()\n");
                }
            } else {
                // A level byte of 0 or -128 announces a second byte with the level's rest.
                const int32_t level = reader_.GetBits(8);
                if (level == 0 || level == 128) reader_.GetBits(8);
            }
        } else {
            // Ordinary codes give run and level together; only the sign bit follows.
            run = CoefficientRun(value);
            reader_.GetBits(1);  // sign
        }
        i += run;
        if (i >= 64) return Fail(outOfBounds);
    }
}

// The bit position and partly used byte are captured before alignment moves the cursor.
void CMPEGSliceParser::ComputeRepair(int32_t block) {
    const int64_t bit = BitPosition();
    const int64_t position = bit / 8;
    const auto used = static_cast<int32_t>(bit % 8);
    const uint8_t partial = used > 0 ? reader_.BytesAtCursor()[0] : 0;
    reader_.AlignToByte();
    if (decoded_ + 1 != expected_ || picture_.pictureCodingType != kIPicture) return;

    const VlcCode endOfBlock = EndOfBlockCode(
        mpeg2_ && picture_.intraVlcFormat ? CoefficientTable::kOne : CoefficientTable::kZero);
    // One byte more than the patch, since the first byte may go to firstByte instead.
    uint8_t bytes[sizeof result_.patchBytes + 1] = {};
    int32_t count = 0;
    const auto put = [&](uint32_t bits, int32_t length) {
        for (int32_t index = length - 1; index >= 0; --index, ++count) {
            if ((bits >> index) & 1u) bytes[count / 8] |= static_cast<uint8_t>(0x80u >> count % 8);
        }
    };
    // Keeps the already used high bits of the partial byte, then ends the broken block; e.g. used
    // 3 plus a 2-bit end code gives 5 bits in one byte.
    put(partial >> (8 - used), used);
    put(endOfBlock.bits, endOfBlock.length);
    // Every later block the pattern marks: a DC size of 0 and its end of block.
    for (int32_t later = block + 1; later < blockCount_; ++later) {
        if ((codedBlockPattern_ & (1 << (blockCount_ - 1 - later))) == 0) continue;
        const VlcCode& zero = later < 4 ? LumaDcSizeCode(0) : ChromaDcSizeCode(0);
        put(zero.bits, zero.length);
        put(endOfBlock.bits, endOfBlock.length);
    }
    const int32_t total = (count + 7) / 8;
    int32_t first = 0;
    // A partial first byte mixes stream bits with new bits, so it is stored apart and the patch
    // begins at the next byte.
    if (used > 0) {
        result_.firstByte[0] = bytes[0];
        result_.firstPosition = position;
        result_.firstPresent = 1;
        first = 1;
    }
    result_.patchPosition = position + first;
    result_.patchCount = total - first;
    std::copy(bytes + first, bytes + total, result_.patchBytes);
    result_.status = slice_status::kPatched;
}

}  // namespace lumora
