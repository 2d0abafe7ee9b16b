/*
 * Codes one frame picture. CodePicture writes the start code and the headers, taking the VBV delay
 * from the model at the current bit count. A Coder then codes one slice per macroblock row. For
 * each macroblock it forms six prediction differences, then transforms and quantises them and
 * chooses the coded blocks, skipping and type. It writes the header, vectors and blocks, and
 * rebuilds the reconstruction from the same quantised coefficients. The DC and vector predictors
 * and the address increment are Coder state reset at each slice start, so macroblocks must be
 * coded in raster order.
 */
#include "encoders/video/picture_coder.h"

#include <algorithm>
#include <cstring>

#include "encoders/video/block_coder.h"
#include "encoders/video/dct.h"
#include "encoders/video/lanes.h"
#include "encoders/video/motion_vectors.h"
#include "encoders/video/quantiser.h"
#include "encoders/video/sequence_headers.h"
#include "streams/mpeg/quant_tables.h"
#include "streams/mpeg/vlc_tables.h"

namespace lumora {
namespace {

// Four luma blocks, then one block for each chroma plane: blocks 4 and 5 map to components 1 and
// 2.
constexpr int kBlocks = 6;

// Where block b of a macroblock lies in its plane: first sample and distance between its rows.
struct BlockPlace {
    int component;
    size_t offset;
    int stride;
};

// Example for frame DCT: mb_x 2, mb_y 1, block 3 starts at column 40, row 24, with stride width.
// Chroma blocks ignore dct_type and take the 8 x 8 area at mb_x * 8, mb_y * 8.
BlockPlace PlaceOf(const EncoderContext& c, int mb_x, int mb_y, int block, int dct_type) {
    if (block >= 4) {
        const size_t offset = static_cast<size_t>(mb_y * 8) * c.chroma_width + mb_x * 8;
        return {block - 3, offset, c.chroma_width};
    }
    const int column = mb_x * 16 + 8 * (block & 1);
    // Field DCT interleaves the lines: blocks 0 and 1 start on the macroblock's first line, blocks
    // 2 and 3 on its second. The doubled stride makes each of them read one parity of lines.
    if (dct_type) {
        const int row = mb_y * 16 + (block >> 1);
        return {0, static_cast<size_t>(row) * c.width + column, 2 * c.width};
    }
    const int row = mb_y * 16 + 8 * (block >> 1);
    return {0, static_cast<size_t>(row) * c.width + column, c.width};
}

// MPEG-1 has neither choice: its pictures carry no coding extension.
BlockCoding CodingOf(const EncoderContext& c, int picture_type) {
    const bool mpeg1 = c.mode.mpeg1;
    return {mpeg1, !mpeg1 && c.alternate_scan[picture_type] != 0,
            !mpeg1 && c.intra_vlc_format[picture_type] != 0};
}

// The difference between an 8 x 8 block of samples and its prediction.
LUMORA_LANE_FUNCTION void SubtractPrediction(const uint8_t* source, const uint8_t* prediction,
                                             int stride, int16_t* block) {
    // A difference lies between -255 and 255, so it fits int16_t.
    for (int row = 0; row < 8; ++row) {
        const size_t at = static_cast<size_t>(row) * stride;
        for (int column = 0; column < 8; ++column) {
            block[8 * row + column] =
                static_cast<int16_t>(source[at + column] - prediction[at + column]);
        }
    }
}

// The prediction plus a decoded difference, clamped to the sample range.
LUMORA_LANE_FUNCTION void AddPrediction(const uint8_t* prediction, const int16_t* block, int stride,
                                        uint8_t* reconstruction) {
    for (int row = 0; row < 8; ++row) {
        const size_t at = static_cast<size_t>(row) * stride;
        for (int column = 0; column < 8; ++column) {
            // Example: a prediction of 250 plus a decoded 10 gives 260, stored as 255.
            const int value = prediction[at + column] + block[8 * row + column];
            reconstruction[at + column] = static_cast<uint8_t>(std::clamp(value, 0, 255));
        }
    }
}

class Coder {
  public:
    // The quantiser is chosen once per picture from quality and the picture's q_scale_type, and
    // every macroblock uses it.
    Coder(const EncoderContext& c, const PictureSetup& setup, const FrameStore& source,
          const FrameStore& prediction, FrameStore& reconstruction, BitWriter& out)
        : c_(c),
          setup_(setup),
          source_(source),
          prediction_(prediction),
          reconstruction_(reconstruction),
          out_(out),
          blocks_(out, CodingOf(c, setup.type)),
          q_scale_type_(c.q_scale_type[setup.type]),
          fixed_quantiser_(QuantiserScale(q_scale_type_, c.quality)),
          intra_settings_(c.intra_matrix, c.intra_dc_precision, c.mode.mpeg1),
          non_intra_settings_(c.non_intra_matrix, c.intra_dc_precision, c.mode.mpeg1) {}

    void CodeSlices(std::vector<MacroblockInfo>& mbs) {
        // The value the first slice header announces. It is passed by reference and updated
        // whenever a macroblock sends its quantiser, so each later slice header repeats the last
        // one sent.
        int previous_quantiser = q_scale_type_ ? 1 : 2;
        // k walks mbs in raster order, so mbs must hold mb_width x mb_height entries.
        int k = 0;
        for (int j = 0; j < c_.mb_height; ++j) {
            StartSlice(j, previous_quantiser);
            for (int i = 0; i < c_.mb_width; ++i, ++k) {
                MacroblockInfo& mb = mbs[k];
                // A null previous marks the first macroblock of a slice, and a slice cannot start
                // with a skip.
                const MacroblockInfo* previous = i > 0 ? &mbs[k - 1] : nullptr;
                CodeMacroblock(mb, previous, i, j, i == c_.mb_width - 1, previous_quantiser);
            }
        }
    }

  private:
    void StartSlice(int row, int previous_quantiser) {
        out_.AlignBits();
        // Tall pictures carry row & 127 in the start code and row >> 7 in three further bits.
        // Example: row 200 gives code 0x101 + 72 and extension 1.
        if (!c_.mode.mpeg1 && c_.mode.vertical_size > 2800) {
            out_.PutBits(0x101 + (row & 127), 32);
            out_.PutBits(row >> 7, 3);
        } else {
            out_.PutBits(0x101 + row, 32);
        }
        // The slice quantiser code is followed by a single zero bit.
        out_.PutBits(QuantiserScaleCode(q_scale_type_, previous_quantiser), 5);
        out_.PutBits(0, 1);
        std::fill(std::begin(dc_predictors_), std::end(dc_predictors_), 0);
        std::memset(vector_predictors_, 0, sizeof vector_predictors_);
        address_increment_ = 1;
    }

    // Forms the block in place: the source minus the prediction at the same place, then the
    // forward DCT.
    void FormBlock(const MacroblockInfo& mb, int mb_x, int mb_y, int b, int16_t* block) const {
        const BlockPlace place = PlaceOf(c_, mb_x, mb_y, b, mb.dct_type);
        SubtractPrediction(source_.Plane(place.component) + place.offset,
                           prediction_.Plane(place.component) + place.offset, place.stride, block);
        ForwardDct(block);
    }

    void Reconstruct(const MacroblockInfo& mb, int mb_x, int mb_y, int b, int16_t* block,
                     bool coded) {
        // When nothing reads the reconstruction, it is left unwritten.
        if (!setup_.rebuild) return;
        const BlockPlace place = PlaceOf(c_, mb_x, mb_y, b, mb.dct_type);
        const uint8_t* p = prediction_.Plane(place.component) + place.offset;
        uint8_t* r = reconstruction_.Plane(place.component) + place.offset;
        // The block is dequantised the way it was quantised, with the same mquant, so the rebuild
        // matches the decoder.
        if (coded) {
            if (mb.mb_type & kMbIntra) {
                DequantiseIntra(intra_settings_, block, mb.mquant);
            } else {
                DequantiseNonIntra(non_intra_settings_, block, mb.mquant);
            }
            InverseDct(block);
        }
        if (coded) {
            AddPrediction(p, block, place.stride, r);
        } else {
            // An uncoded block copies its prediction row by row at the block's stride, so
            // field-DCT blocks copy alternate lines.
            for (int row = 0; row < 8; ++row) {
                std::memcpy(r + static_cast<size_t>(row) * place.stride,
                            p + static_cast<size_t>(row) * place.stride, 8);
            }
        }
    }

    // Compares only the first vector; it is called only for frame motion, where that is the sole
    // vector.
    static bool SameVectors(const MacroblockInfo& mb, int direction, const int pmv[2][2][2]) {
        return mb.MV[0][direction][0] == pmv[0][direction][0] &&
               mb.MV[0][direction][1] == pmv[0][direction][1];
    }

    bool MaySkip(const MacroblockInfo& mb, const MacroblockInfo* previous, bool last) const {
        // Intra macroblocks always have cbp 63, so this test also keeps them from being skipped.
        // The first and last macroblocks of a slice are never skipped.
        if (setup_.type == kPictureI || previous == nullptr || last || mb.cbp != 0) return false;
        if (setup_.type == kPictureP) return (mb.mb_type & kMbForward) == 0;
        const int directions = kMbForward | kMbBackward;
        // A skipped B macroblock repeats the previous macroblock's directions and vectors. It
        // therefore needs frame motion, a non-intra predecessor, the same direction flags and
        // vectors equal to the predictors.
        if (mb.motion_type != kMotionFrame || (previous->mb_type & kMbIntra) ||
            (mb.mb_type & directions) != (previous->mb_type & directions)) {
            return false;
        }
        if ((mb.mb_type & kMbForward) && !SameVectors(mb, 0, vector_predictors_)) return false;
        if ((mb.mb_type & kMbBackward) && !SameVectors(mb, 1, vector_predictors_)) return false;
        return true;
    }

    void PutAddressIncrement() {
        // Each escape adds 33. Example: an increment of 40 writes one escape, then the code for 7.
        while (address_increment_ > 33) {
            const VlcCode escape = AddressEscapeCode();
            out_.PutBits(escape.bits, escape.length);
            address_increment_ -= 33;
        }
        const VlcCode& code = AddressIncrementCode(address_increment_);
        out_.PutBits(code.bits, code.length);
        address_increment_ = 1;
    }

    void CodeMacroblock(MacroblockInfo& mb, const MacroblockInfo* previous, int mb_x, int mb_y,
                        bool last, int& previous_quantiser) {
        int16_t blocks[kBlocks][64];
        const bool intra = mb.mb_type & kMbIntra;
        mb.mquant = fixed_quantiser_;
        mb.cbp = 0;
        for (int b = 0; b < kBlocks; ++b) {
            FormBlock(mb, mb_x, mb_y, b, blocks[b]);
            // Intra blocks always count as coded. Block b sets bit 5 - b: block 0 sets 32 and
            // block 5 sets 1.
            const bool coded = intra ? (QuantiseIntra(intra_settings_, blocks[b], mb.mquant), true)
                                     : QuantiseNonIntra(non_intra_settings_, blocks[b], mb.mquant);
            if (coded) mb.cbp |= 1 << (kBlocks - 1 - b);
        }
        // The flags are recomputed on each call, so values from an earlier pass do not carry over.
        mb.mb_type &= ~(kMbPattern | kMbQuant);
        if (mb.cbp != 0 && !intra) mb.mb_type |= kMbPattern;
        // The quantiser is sent only with coded blocks and only when it differs from the last one
        // sent. With one fixed quantiser per picture, at most the first coded macroblock carries
        // it.
        if (mb.cbp != 0 && mb.mquant != previous_quantiser) mb.mb_type |= kMbQuant;

        mb.skipped = MaySkip(mb, previous, last);
        if (mb.skipped) {
            ++address_increment_;
            // A skipped macroblock resets the DC predictors. A P skip also zeroes the vector
            // predictors, while a B skip keeps them for the next macroblock.
            std::fill(std::begin(dc_predictors_), std::end(dc_predictors_), 0);
            if (setup_.type == kPictureP)
                std::memset(vector_predictors_, 0, sizeof vector_predictors_);
            for (int b = 0; b < kBlocks; ++b) Reconstruct(mb, mb_x, mb_y, b, blocks[b], false);
            return;
        }
        // Reached only by a P macroblock with nothing coded that could not be skipped. It is sent
        // as forward frame prediction with zero vectors, and the cleared MV array also zeroes the
        // predictors it updates.
        if (setup_.type == kPictureP && mb.cbp == 0 && !(mb.mb_type & kMbForward)) {
            mb.mb_type |= kMbForward;
            mb.motion_type = kMotionFrame;
            std::memset(mb.MV, 0, sizeof mb.MV);
        }
        PutMacroblockHeader(mb, previous_quantiser);
        for (int b = 0; b < kBlocks; ++b) {
            const bool coded = mb.cbp & (1 << (kBlocks - 1 - b));
            // Every intra block is written, with one DC predictor per component: the four luma
            // blocks share component 0. Non-intra blocks are written only when coded.
            if (intra) {
                const int component = b < 4 ? 0 : b - 3;
                blocks_.PutIntraBlock(blocks[b], component, dc_predictors_[component]);
            } else if (coded) {
                blocks_.PutNonIntraBlock(blocks[b]);
            }
            Reconstruct(mb, mb_x, mb_y, b, blocks[b], coded);
        }
        // DC prediction runs only across consecutive intra macroblocks. Vector prediction restarts
        // after an intra macroblock or a P macroblock without forward prediction.
        if (!intra) std::fill(std::begin(dc_predictors_), std::end(dc_predictors_), 0);
        if (intra || (setup_.type == kPictureP && !(mb.mb_type & kMbForward))) {
            std::memset(vector_predictors_, 0, sizeof vector_predictors_);
        }
    }

    void PutMacroblockHeader(const MacroblockInfo& mb, int& previous_quantiser) {
        PutAddressIncrement();
        const VlcCode& type = MacroblockTypeCode(setup_.type, mb.mb_type);
        out_.PutBits(type.bits, type.length);
        const bool predicted = mb.mb_type & (kMbForward | kMbBackward);
        // With frame_pred_frame_dct set, both motion type and DCT type are implied, so neither is
        // written. dct_type is written only when some block is coded.
        const bool frame_pred_frame_dct = c_.frame_pred_frame_dct[setup_.type];
        if (predicted && !frame_pred_frame_dct) out_.PutBits(mb.motion_type, 2);
        if (mb.cbp != 0 && !frame_pred_frame_dct) out_.PutBits(mb.dct_type, 1);
        if (mb.mb_type & kMbQuant) {
            out_.PutBits(QuantiserScaleCode(q_scale_type_, mb.mquant), 5);
            previous_quantiser = mb.mquant;
        }
        // The order is fixed: quantiser, forward vectors, backward vectors, then the coded block
        // pattern.
        if (mb.mb_type & kMbForward) {
            PutMotionVectors(out_, mb, 0, vector_predictors_, setup_.f_codes.forward_hor,
                             setup_.f_codes.forward_vert);
        }
        if (mb.mb_type & kMbBackward) {
            PutMotionVectors(out_, mb, 1, vector_predictors_, setup_.f_codes.backward_hor,
                             setup_.f_codes.backward_vert);
        }
        if (mb.mb_type & kMbPattern) {
            const VlcCode& pattern = CodedBlockPatternCode(mb.cbp);
            out_.PutBits(pattern.bits, pattern.length);
        }
    }

    const EncoderContext& c_;
    const PictureSetup& setup_;
    const FrameStore& source_;
    const FrameStore& prediction_;
    FrameStore& reconstruction_;
    BitWriter& out_;
    BlockCoder blocks_;
    int q_scale_type_;
    int fixed_quantiser_;
    QuantiserSettings intra_settings_;
    QuantiserSettings non_intra_settings_;
    // One DC predictor per component, reset at slice starts and by non-intra or skipped
    // macroblocks.
    int dc_predictors_[3] = {};
    // Indexed [field][direction][horizontal or vertical], as PutMotionVectors reads and updates
    // them.
    int vector_predictors_[2][2][2] = {};
    // The number of macroblocks skipped since the last coded one, plus one.
    int address_increment_ = 1;
};

}  // namespace

void CodePicture(const EncoderContext& c, const PictureSetup& setup, VbvModel& vbv,
                 const FrameStore& source, const FrameStore& prediction,
                 std::vector<MacroblockInfo>& macroblocks, FrameStore& reconstruction,
                 BitWriter& out) {
    PutPictureStartCode(out);
    // The delay is taken at the bit count where this picture starts, before its headers are
    // written.
    const int vbv_delay = vbv.NextDelay(setup.type, out.BitCount());
    PutPictureHeaders(out, c, setup.type, setup.temporal_reference, vbv_delay, setup.f_codes);
    // The Coder lives for this one picture. It updates each macroblock's mquant, cbp, flags and
    // skip state in place, and it may also change the motion type and vectors.
    Coder(c, setup, source, prediction, reconstruction, out).CodeSlices(macroblocks);
}

}  // namespace lumora
