// Packing of the sync frame: sync and bit-stream information, audio blocks, mantissas,
// auxiliary data and both CRC words.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "encoders/ac3/ac3_crc.h"
#include "encoders/ac3/ac3_encoder_core.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

// Fixed codes sent whenever a block carries bit allocation information; dbpbcod is the only one of
// these fields that varies per block.
constexpr int kSdcycod = 2, kFdcycod = 1, kSgaincod = 1, kFloorcod = 7, kFgaincod = 4;

// 2^e for the exponents 0..24.
const std::array<double, 25> kPowerOfTwo = [] {
    std::array<double, 25> table{};
    for (int e = 0; e < 25; ++e) table[e] = std::ldexp(1.0, e);
    return table;
}();

// Rounds toward minus infinity: the cast truncates toward zero, so a negative non-integer comes
// out one too high and loses 1, e.g. -1.5 casts to -1, which is above -1.5, giving -2.
int Floor(double x) {
    const int truncated = static_cast<int>(x);
    return truncated - (x < truncated ? 1 : 0);
}

// The quantised level of a mantissa (coefficient times 2^exponent) for a pointer above 0.
int Quantise(double coefficient, int exponent, int pointer) {
    // The exponent must be 0..24 to stay inside the table.
    const double m = coefficient * kPowerOfTwo[exponent];
    if (pointer <= 5) {
        const int levels = kSymmetricLevels[pointer];
        // Symmetric quantiser: m in [-1, 1) maps linearly onto levels 0..levels-1, so with 3
        // levels m = 0 gives floor(1.5) = 1, the middle level, and m = -1 gives 0.
        return std::clamp(Floor((m / 2 + 0.5) * levels), 0, levels - 1);
    }
    const int bits = kMantissaBits[pointer];
    const double step = kPowerOfTwo[bits - 1];
    // Adding half a step before the floor rounds to nearest: with 5 bits, step 16 and m = 0.5 give
    // floor(8.5) = 8, and the last clamp keeps 5-bit levels in -16..15.
    const double q15 = std::clamp(m + 0.5 / step, -1.0, 32767.0 / 32768.0);
    return std::clamp(Floor(q15 * step), -(1 << (bits - 1)), (1 << (bits - 1)) - 1);
}

}  // namespace

// Field order and every conditional field must follow the syntax a decoder reads; CountSideBits
// runs this same code on a counting writer, so both paths see the same size.
void Ac3EncoderCore::PackBsi(BitWriter& out) const {
    const uint16_t w1 = bsi_[0], w2 = bsi_[1], w3 = bsi_[2], w4 = bsi_[3];
    out.PutBits(0x0B77, 16);
    out.PutBits(0, 16);  // crc1, filled in last
    out.PutBits(fscod_, 2);
    out.PutBits(frmsizecod_, 6);
    out.PutBits(8, 5);  // bsid
    // bsi_[0] packs its subfields by bits: 8-10 here, then 6-7, 4-5 and 2-3 for the mode-dependent
    // fields, and bits 1 and 0 for the two flags after the per-programme loop.
    out.PutBits((w1 >> 8) & 7, 3);
    out.PutBits(acmod_, 3);
    // Present only with three front channels (odd acmod other than 1); the next field only with
    // surrounds (acmod bit 2), the one after only when acmod is 2.
    if ((acmod_ & 1) && acmod_ != 1) out.PutBits((w1 >> 6) & 3, 2);
    if (acmod_ & 4) out.PutBits((w1 >> 4) & 3, 2);
    if (acmod_ == 2) out.PutBits((w1 >> 2) & 3, 2);
    out.PutBits(lfeon_, 1);
    // acmod 0 (two independent mono channels) sends the per-programme fields twice: the low bytes
    // of bsi_[1..3] for the first set, the high bytes for the second.
    for (int set = 0; set < (acmod_ == 0 ? 2 : 1); ++set) {
        out.PutBits(set == 0 ? (w2 & 0x1f) : ((w2 >> 8) & 0x1f), 5);
        out.PutBits(1, 1);  // compre
        out.PutBits(set == 0 ? compr_ : compr2_, 8);
        const int langcod = set == 0 ? (w3 & 0xff) : (w3 >> 8);
        out.PutBits(langcod != 0, 1);
        if (langcod != 0) out.PutBits(langcod, 8);
        const int production = set == 0 ? (w4 & 0xff) : (w4 >> 8);
        // Bit 7 of the production byte is the enable flag; when set, its low 5 bits and bits 5-6
        // follow as 5- and 2-bit fields.
        out.PutBits((production >> 7) & 1, 1);
        if (production & 0x80) {
            out.PutBits(production & 0x1f, 5);
            out.PutBits((production >> 5) & 3, 2);
        }
    }
    out.PutBits((w1 >> 1) & 1, 1);
    out.PutBits(w1 & 1, 1);
    // bsi_[4] and bsi_[5] each hold an enable in bit 14 and a 14-bit value in bits 0-13.
    for (int t = 0; t < 2; ++t) {
        const uint16_t word = bsi_[4 + t];
        out.PutBits((word >> 14) & 1, 1);
        if (word & 0x4000) out.PutBits(word & 0x3fff, 14);
    }
    out.PutBits(0, 1);  // addbsie
}

// Must write exactly the side_bits that CountSideBits recorded for the block, or PackFrame throws.
void Ac3EncoderCore::PackBlockSide(int block, BitWriter& out) const {
    const BlockInfo& info = frame_->blocks[block];
    const auto& channels = frame_->channels[block];
    for (int ch = 0; ch < nfchans_; ++ch) out.PutBits(info.blksw[ch], 1);
    for (int ch = 0; ch < nfchans_; ++ch) out.PutBits(info.dithflag[ch], 1);
    out.PutBits(info.dynrnge, 1);
    if (info.dynrnge) out.PutBits(info.dynrng, 8);
    if (acmod_ == 0) {
        out.PutBits(info.dynrng2e, 1);
        if (info.dynrng2e) out.PutBits(info.dynrng2, 8);
    }
    out.PutBits(info.cplstre, 1);
    if (info.cplstre) {
        out.PutBits(info.cplinu, 1);
        if (info.cplinu) {
            for (int ch = 0; ch < nfchans_; ++ch) out.PutBits(info.chincpl[ch], 1);
            if (acmod_ == 2) out.PutBits(0, 1);  // phsflginu
            out.PutBits(info.cplbegf, 4);
            // Sent minus 3, e.g. cplendf 15 goes out as 12.
            out.PutBits(info.cplendf - 3, 4);
            for (int sb = info.cplbegf + 1; sb < info.cplendf; ++sb)
                out.PutBits(info.cplbndstrc[sb], 1);
        }
    }
    if (info.cplinu) {
        for (int ch = 0; ch < nfchans_; ++ch) {
            if (!info.chincpl[ch]) continue;
            out.PutBits(info.cplcoe[ch], 1);
            if (!info.cplcoe[ch]) continue;
            out.PutBits(info.mstrcplco[ch], 2);
            for (int band = 0; band < info.ncplbnd; ++band) {
                out.PutBits(info.cplcoexp[ch][band], 4);
                out.PutBits(info.cplcomant[ch][band], 4);
            }
        }
    }
    if (acmod_ == 2) {
        out.PutBits(info.rematstr, 1);
        if (info.rematstr) {
            for (int band = 0; band < info.nrematbd; ++band) out.PutBits(info.rematflg[band], 1);
        }
    }
    if (info.cplinu) out.PutBits(channels[kCpl].strategy, 2);
    for (int ch = 0; ch < nfchans_; ++ch) out.PutBits(channels[ch].strategy, 2);
    // The LFE exponent strategy is a single bit: any strategy other than reuse is sent as 1.
    if (lfeon_) out.PutBits(channels[kLfe].strategy != kReuse, 1);
    for (int ch = 0; ch < nfchans_; ++ch) {
        if (channels[ch].strategy != kReuse && !info.chincpl[ch]) {
            // The bandwidth code comes from the end bin, e.g. end 253 gives (253 - 73) / 3 = 60;
            // it is sent only for uncoupled channels with new exponents.
            out.PutBits((channels[ch].end - 73) / 3, 6);
        }
    }
    if (info.cplinu && channels[kCpl].strategy != kReuse) {
        out.PutBits(channels[kCpl].absolute, 4);
        for (int g = 0; g < channels[kCpl].group_count; ++g)
            out.PutBits(channels[kCpl].groups[g], 7);
    }
    for (int ch = 0; ch < nfchans_; ++ch) {
        const ChannelBlock& c = channels[ch];
        if (c.strategy == kReuse) continue;
        out.PutBits(c.absolute, 4);
        for (int g = 0; g < c.group_count; ++g) out.PutBits(c.groups[g], 7);
        out.PutBits(c.gainrng, 2);
    }
    if (lfeon_ && channels[kLfe].strategy != kReuse) {
        out.PutBits(channels[kLfe].absolute, 4);
        for (int g = 0; g < channels[kLfe].group_count; ++g)
            out.PutBits(channels[kLfe].groups[g], 7);
    }
    out.PutBits(info.baie, 1);
    if (info.baie) {
        out.PutBits(kSdcycod, 2);
        out.PutBits(kFdcycod, 2);
        out.PutBits(kSgaincod, 2);
        out.PutBits(info.dbpbcod, 2);
        out.PutBits(kFloorcod, 3);
    }
    out.PutBits(info.snroffste, 1);
    if (info.snroffste) {
        out.PutBits(csnroffst_, 6);
        // One fine offset and fast gain pair per coded channel (coupling when in use, each
        // full-bandwidth channel, the LFE), e.g. 7 pairs for five channels with LFE and coupling;
        // every pair gets the same fsnroffst_.
        const int channels_with_offsets = (info.cplinu ? 1 : 0) + nfchans_ + lfeon_;
        for (int i = 0; i < channels_with_offsets; ++i) {
            out.PutBits(fsnroffst_, 4);
            out.PutBits(kFgaincod, 3);
        }
    }
    if (info.cplinu) {
        out.PutBits(info.cplleake, 1);
        if (info.cplleake) {
            out.PutBits(info.cplfleak, 3);
            out.PutBits(info.cplsleak, 3);
        }
    }
    out.PutBits(info.deltbaie, 1);
    if (info.deltbaie) {
        // Code 2 for the coupling channel and each full-bandwidth channel; no segment data is
        // written after it.
        if (info.cplinu) out.PutBits(2, 2);
        for (int ch = 0; ch < nfchans_; ++ch) out.PutBits(2, 2);
    }
    out.PutBits(info.skiple, 1);
}

// The 9-bit length allows at most 511 skip bytes; the first is always 0, and later ones take the
// high byte of filler_state_, which carries on across blocks and frames.
void Ac3EncoderCore::PackSkip(int block, BitWriter& out) {
    const BlockInfo& info = frame_->blocks[block];
    if (!info.skiple) return;
    out.PutBits(info.skipl, 9);
    for (int i = 0; i < info.skipl; ++i) {
        if (i == 0) {
            out.PutBits(0, 8);
            continue;
        }
        // Unsigned 32-bit product: the low 16 bits are the next state (uint16_t would promote
        // to int and overflow).
        filler_state_ =
            static_cast<int16_t>(static_cast<uint32_t>(static_cast<uint16_t>(filler_state_)) *
                                 static_cast<uint32_t>(static_cast<uint16_t>(-17547)));
        out.PutBits((static_cast<uint16_t>(filler_state_) >> 8) & 0xff, 8);
    }
}

// Builds the field list first because a group's code is known only after its last member has been
// quantised.
void Ac3EncoderCore::PackMantissas(int block, BitWriter& out) {
    const BlockInfo& info = frame_->blocks[block];
    const auto& channels = frame_->channels[block];
    // Fields in packing order. Levels of pointers 1, 2 and 4 gather in groups whose code is
    // sent at the place of the group's first member: that field is reserved when the group
    // opens and completed when it closes.
    struct Field {
        uint8_t bits;
        uint32_t value;
    };
    static thread_local std::vector<Field> fields;
    fields.clear();
    struct OpenGroup {
        size_t field = 0;
        int code = 0, members = 0;
    };
    // Indexed by pointer 1, 2 and 4; groups are not reset between channels, so one group can
    // gather members from consecutive channels of the block.
    std::array<OpenGroup, 5> open{};
    const auto add_channel = [&](const ChannelBlock& c) {
        for (int k = c.start; k < c.end; ++k) {
            const int pointer = c.bap[k];
            if (pointer == 0) continue;
            if (pointer > 15) ThrowBRErrMsg(2, "grpmants: illegal quantization pointer.");
            const int level = Quantise(c.mdct[k], c.exps[k], pointer);
            if (pointer == 1 || pointer == 2 || pointer == 4) {
                OpenGroup& g = open[pointer];
                if (g.members == 0) {
                    g.field = fields.size();
                    fields.push_back({static_cast<uint8_t>(pointer == 1 ? 5 : 7), 0});
                }
                // Members combine as digits in base levels, first member most significant: levels
                // a, b, c with base L give (a·L + b)·L + c.
                g.code = g.code * kSymmetricLevels[pointer] + level;
                if (++g.members == (pointer == 4 ? 2 : 3)) {
                    fields[g.field].value = static_cast<uint32_t>(g.code);
                    g = OpenGroup{};
                }
                continue;
            }
            const int bits = kMantissaBits[pointer];
            fields.push_back(
                {static_cast<uint8_t>(bits), static_cast<uint32_t>(level) & ((1u << bits) - 1)});
        }
    };
    bool coupling_sent = false;
    for (int ch = 0; ch < nfchans_; ++ch) {
        add_channel(channels[ch]);
        // The coupling channel's mantissas go out once, right after the first channel in coupling.
        if (info.cplinu && info.chincpl[ch] && !coupling_sent) {
            add_channel(channels[kCpl]);
            coupling_sent = true;
        }
    }
    if (lfeon_) add_channel(channels[kLfe]);
    // A group left open at the end of the block is completed with the zero level.
    for (const int pointer : {1, 2, 4}) {
        OpenGroup& g = open[pointer];
        if (g.members == 0) continue;
        const int base = kSymmetricLevels[pointer];
        // Padding uses base / 2, the level Quantise gives a zero mantissa: with base 3 and one
        // member 2, the code becomes 2·3+1 = 7, then 7·3+1 = 22.
        for (; g.members < (pointer == 4 ? 2 : 3); ++g.members) g.code = g.code * base + base / 2;
        fields[g.field].value = static_cast<uint32_t>(g.code);
    }
    for (const Field& field : fields) out.PutBits(field.value, field.bits);
}

void Ac3EncoderCore::PackFrame(uint16_t* words) {
    const int bytes = frame_words_ * 2;
    std::array<uint8_t, 2 * kMaxFrameWords> buffer{};
    BitWriter out(buffer.data(), static_cast<size_t>(bytes));
    PackBsi(out);
    for (int block = 0; block < kBlocks; ++block) {
        const int64_t side_start = out.BitCount();
        PackBlockSide(block, out);
        // Written sizes must equal the counts made beforehand, or the frame would not end exactly
        // where crc2 goes.
        if (out.BitCount() - side_start != frame_->blocks[block].side_bits) {
            ThrowBRErrMsg(2, "xcall: usedbits not equal to fixedbits");
        }
        PackSkip(block, out);
        const int64_t mantissa_start = out.BitCount();
        PackMantissas(block, out);
        if (out.BitCount() - mantissa_start != frame_->blocks[block].mantissa_bits) {
            ThrowBRErrMsg(2, "mcall: usedbits not equal to mantbits");
        }
    }
    out.PutBits(0, 0);
    for (int left = wasted_bits_; left > 0; left -= std::min(left, 16))
        out.PutBits(0, std::min(left, 16));
    if (aux_bits_ > 0) {
        // Auxiliary data is all zeros, followed by its 14-bit length; with none, only the cleared
        // enable bit below is sent.
        for (int left = aux_bits_; left > 0; left -= std::min(left, 16))
            out.PutBits(0, std::min(left, 16));
        out.PutBits(aux_bits_, 14);
    }
    out.PutBits(aux_bits_ > 0, 1);  // auxdatae
    out.PutBits(0, 1);              // crcrsv
    // Everything up to crcrsv must end exactly 16 bits before the frame end, leaving room for
    // crc2.
    if (out.BitCount() != static_cast<int64_t>(bytes) * 8 - 16) {
        ThrowBRErrMsg(2, "auxdat_e: error while packing frame");
    }
    out.AlignBits();
    const int split = five_eighths_words_ * 2;
    // crc1 covers the bytes from the end of its own field to the five-eighths point and is stored
    // big-endian in bytes 2 and 3.
    const uint16_t crc1 = Ac3LeadingCrc(buffer.data() + 4, static_cast<size_t>(split - 4));
    buffer[2] = static_cast<uint8_t>(crc1 >> 8);
    buffer[3] = static_cast<uint8_t>(crc1);
    // crc2 covers the rest of the frame up to its own two final bytes, stored big-endian.
    const uint16_t crc2 = Ac3Crc(buffer.data() + split, static_cast<size_t>(bytes - split - 2));
    buffer[bytes - 2] = static_cast<uint8_t>(crc2 >> 8);
    buffer[bytes - 1] = static_cast<uint8_t>(crc2);
    for (int w = 0; w < frame_words_; ++w) {
        words[w] = static_cast<uint16_t>((buffer[2 * w] << 8) | buffer[2 * w + 1]);
    }
}

// Must run before PackFrame, which checks the written sizes against the bsi_bits_ and side_bits
// stored here; returns the sum of the bit-stream information and all blocks' side information.
int Ac3EncoderCore::CountSideBits() {
    BitWriter counter = BitWriter::Counter();
    PackBsi(counter);
    bsi_bits_ = static_cast<int>(counter.BitCount());
    int total = bsi_bits_;
    for (int block = 0; block < kBlocks; ++block) {
        BitWriter block_counter = BitWriter::Counter();
        PackBlockSide(block, block_counter);
        frame_->blocks[block].side_bits = static_cast<int>(block_counter.BitCount());
        total += frame_->blocks[block].side_bits;
    }
    return total;
}

}  // namespace lumora::ac3
