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

constexpr int kSdcycod = 2, kFdcycod = 1, kSgaincod = 1, kFloorcod = 7, kFgaincod = 4;

// 2^e for the exponents 0..24.
const std::array<double, 25> kPowerOfTwo = [] {
    std::array<double, 25> table{};
    for (int e = 0; e < 25; ++e) table[e] = std::ldexp(1.0, e);
    return table;
}();

int Floor(double x) {
    const int truncated = static_cast<int>(x);
    return truncated - (x < truncated ? 1 : 0);
}

// The quantised level of a mantissa (coefficient times 2^exponent) for a pointer above 0.
int Quantise(double coefficient, int exponent, int pointer) {
    const double m = coefficient * kPowerOfTwo[exponent];
    if (pointer <= 5) {
        const int levels = kSymmetricLevels[pointer];
        return std::clamp(Floor((m / 2 + 0.5) * levels), 0, levels - 1);
    }
    const int bits = kMantissaBits[pointer];
    const double step = kPowerOfTwo[bits - 1];
    const double q15 = std::clamp(m + 0.5 / step, -1.0, 32767.0 / 32768.0);
    return std::clamp(Floor(q15 * step), -(1 << (bits - 1)), (1 << (bits - 1)) - 1);
}

}  // namespace

void Ac3EncoderCore::PackBsi(Ac3BitWriter& out) const {
    const uint16_t w1 = bsi_[0], w2 = bsi_[1], w3 = bsi_[2], w4 = bsi_[3];
    out.Put(16, 0x0B77);
    out.Put(16, 0);  // crc1, filled in last
    out.Put(2, fscod_);
    out.Put(6, frmsizecod_);
    out.Put(5, 8);  // bsid
    out.Put(3, (w1 >> 8) & 7);
    out.Put(3, acmod_);
    if ((acmod_ & 1) && acmod_ != 1) out.Put(2, (w1 >> 6) & 3);
    if (acmod_ & 4) out.Put(2, (w1 >> 4) & 3);
    if (acmod_ == 2) out.Put(2, (w1 >> 2) & 3);
    out.Put(1, lfeon_);
    for (int set = 0; set < (acmod_ == 0 ? 2 : 1); ++set) {
        out.Put(5, set == 0 ? (w2 & 0x1f) : ((w2 >> 8) & 0x1f));
        out.Put(1, 1);  // compre
        out.Put(8, set == 0 ? compr_ : compr2_);
        const int langcod = set == 0 ? (w3 & 0xff) : (w3 >> 8);
        out.Put(1, langcod != 0);
        if (langcod != 0) out.Put(8, langcod);
        const int production = set == 0 ? (w4 & 0xff) : (w4 >> 8);
        out.Put(1, (production >> 7) & 1);
        if (production & 0x80) {
            out.Put(5, production & 0x1f);
            out.Put(2, (production >> 5) & 3);
        }
    }
    out.Put(1, (w1 >> 1) & 1);
    out.Put(1, w1 & 1);
    for (int t = 0; t < 2; ++t) {
        const uint16_t word = bsi_[4 + t];
        out.Put(1, (word >> 14) & 1);
        if (word & 0x4000) out.Put(14, word & 0x3fff);
    }
    out.Put(1, 0);  // addbsie
}

void Ac3EncoderCore::PackBlockSide(int block, Ac3BitWriter& out) const {
    const BlockInfo& info = frame_->blocks[block];
    const auto& channels = frame_->channels[block];
    for (int ch = 0; ch < nfchans_; ++ch) out.Put(1, info.blksw[ch]);
    for (int ch = 0; ch < nfchans_; ++ch) out.Put(1, info.dithflag[ch]);
    out.Put(1, info.dynrnge);
    if (info.dynrnge) out.Put(8, info.dynrng);
    if (acmod_ == 0) {
        out.Put(1, info.dynrng2e);
        if (info.dynrng2e) out.Put(8, info.dynrng2);
    }
    out.Put(1, info.cplstre);
    if (info.cplstre) {
        out.Put(1, info.cplinu);
        if (info.cplinu) {
            for (int ch = 0; ch < nfchans_; ++ch) out.Put(1, info.chincpl[ch]);
            if (acmod_ == 2) out.Put(1, 0);  // phsflginu
            out.Put(4, info.cplbegf);
            out.Put(4, info.cplendf - 3);
            for (int sb = info.cplbegf + 1; sb < info.cplendf; ++sb)
                out.Put(1, info.cplbndstrc[sb]);
        }
    }
    if (info.cplinu) {
        for (int ch = 0; ch < nfchans_; ++ch) {
            if (!info.chincpl[ch]) continue;
            out.Put(1, info.cplcoe[ch]);
            if (!info.cplcoe[ch]) continue;
            out.Put(2, info.mstrcplco[ch]);
            for (int band = 0; band < info.ncplbnd; ++band) {
                out.Put(4, info.cplcoexp[ch][band]);
                out.Put(4, info.cplcomant[ch][band]);
            }
        }
    }
    if (acmod_ == 2) {
        out.Put(1, info.rematstr);
        if (info.rematstr) {
            for (int band = 0; band < info.nrematbd; ++band) out.Put(1, info.rematflg[band]);
        }
    }
    if (info.cplinu) out.Put(2, channels[kCpl].strategy);
    for (int ch = 0; ch < nfchans_; ++ch) out.Put(2, channels[ch].strategy);
    if (lfeon_) out.Put(1, channels[kLfe].strategy != kReuse);
    for (int ch = 0; ch < nfchans_; ++ch) {
        if (channels[ch].strategy != kReuse && !info.chincpl[ch]) {
            out.Put(6, (channels[ch].end - 73) / 3);
        }
    }
    if (info.cplinu && channels[kCpl].strategy != kReuse) {
        out.Put(4, channels[kCpl].absolute);
        for (int g = 0; g < channels[kCpl].group_count; ++g) out.Put(7, channels[kCpl].groups[g]);
    }
    for (int ch = 0; ch < nfchans_; ++ch) {
        const ChannelBlock& c = channels[ch];
        if (c.strategy == kReuse) continue;
        out.Put(4, c.absolute);
        for (int g = 0; g < c.group_count; ++g) out.Put(7, c.groups[g]);
        out.Put(2, c.gainrng);
    }
    if (lfeon_ && channels[kLfe].strategy != kReuse) {
        out.Put(4, channels[kLfe].absolute);
        for (int g = 0; g < channels[kLfe].group_count; ++g) out.Put(7, channels[kLfe].groups[g]);
    }
    out.Put(1, info.baie);
    if (info.baie) {
        out.Put(2, kSdcycod);
        out.Put(2, kFdcycod);
        out.Put(2, kSgaincod);
        out.Put(2, info.dbpbcod);
        out.Put(3, kFloorcod);
    }
    out.Put(1, info.snroffste);
    if (info.snroffste) {
        out.Put(6, csnroffst_);
        const int channels_with_offsets = (info.cplinu ? 1 : 0) + nfchans_ + lfeon_;
        for (int i = 0; i < channels_with_offsets; ++i) {
            out.Put(4, fsnroffst_);
            out.Put(3, kFgaincod);
        }
    }
    if (info.cplinu) {
        out.Put(1, info.cplleake);
        if (info.cplleake) {
            out.Put(3, info.cplfleak);
            out.Put(3, info.cplsleak);
        }
    }
    out.Put(1, info.deltbaie);
    if (info.deltbaie) {
        if (info.cplinu) out.Put(2, 2);
        for (int ch = 0; ch < nfchans_; ++ch) out.Put(2, 2);
    }
    out.Put(1, info.skiple);
}

void Ac3EncoderCore::PackSkip(int block, Ac3BitWriter& out) {
    const BlockInfo& info = frame_->blocks[block];
    if (!info.skiple) return;
    out.Put(9, info.skipl);
    for (int i = 0; i < info.skipl; ++i) {
        if (i == 0) {
            out.Put(8, 0);
            continue;
        }
        // Unsigned 32-bit product: the low 16 bits are the next state (uint16_t would promote
        // to int and overflow).
        filler_state_ =
            static_cast<int16_t>(static_cast<uint32_t>(static_cast<uint16_t>(filler_state_)) *
                                 static_cast<uint32_t>(static_cast<uint16_t>(-17547)));
        out.Put(8, (static_cast<uint16_t>(filler_state_) >> 8) & 0xff);
    }
}

void Ac3EncoderCore::PackMantissas(int block, Ac3BitWriter& out) {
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
        for (; g.members < (pointer == 4 ? 2 : 3); ++g.members) g.code = g.code * base + base / 2;
        fields[g.field].value = static_cast<uint32_t>(g.code);
    }
    for (const Field& field : fields) out.Put(field.bits, field.value);
}

void Ac3EncoderCore::PackFrame(uint16_t* words) {
    const int bytes = frame_words_ * 2;
    std::array<uint8_t, 2 * kMaxFrameWords> buffer{};
    Ac3BitWriter out(buffer.data(), bytes);
    PackBsi(out);
    for (int block = 0; block < kBlocks; ++block) {
        const int64_t side_start = out.Position();
        PackBlockSide(block, out);
        if (out.Position() - side_start != frame_->blocks[block].side_bits) {
            ThrowBRErrMsg(2, "xcall: usedbits not equal to fixedbits");
        }
        PackSkip(block, out);
        const int64_t mantissa_start = out.Position();
        PackMantissas(block, out);
        if (out.Position() - mantissa_start != frame_->blocks[block].mantissa_bits) {
            ThrowBRErrMsg(2, "mcall: usedbits not equal to mantbits");
        }
    }
    out.Put(0, 0);
    for (int left = wasted_bits_; left > 0; left -= std::min(left, 16))
        out.Put(std::min(left, 16), 0);
    if (aux_bits_ > 0) {
        for (int left = aux_bits_; left > 0; left -= std::min(left, 16))
            out.Put(std::min(left, 16), 0);
        out.Put(14, aux_bits_);
    }
    out.Put(1, aux_bits_ > 0);  // auxdatae
    out.Put(1, 0);              // crcrsv
    out.Flush();
    if (out.Position() != static_cast<int64_t>(bytes) * 8 - 16) {
        ThrowBRErrMsg(2, "auxdat_e: error while packing frame");
    }
    const int split = five_eighths_words_ * 2;
    const uint16_t crc1 = Ac3LeadingCrc(buffer.data() + 4, static_cast<size_t>(split - 4));
    buffer[2] = static_cast<uint8_t>(crc1 >> 8);
    buffer[3] = static_cast<uint8_t>(crc1);
    const uint16_t crc2 = Ac3Crc(buffer.data() + split, static_cast<size_t>(bytes - split - 2));
    buffer[bytes - 2] = static_cast<uint8_t>(crc2 >> 8);
    buffer[bytes - 1] = static_cast<uint8_t>(crc2);
    for (int w = 0; w < frame_words_; ++w) {
        words[w] = static_cast<uint16_t>((buffer[2 * w] << 8) | buffer[2 * w + 1]);
    }
}

int Ac3EncoderCore::CountSideBits() {
    Ac3BitWriter counter;
    PackBsi(counter);
    bsi_bits_ = static_cast<int>(counter.Position());
    int total = bsi_bits_;
    for (int block = 0; block < kBlocks; ++block) {
        Ac3BitWriter block_counter;
        PackBlockSide(block, block_counter);
        frame_->blocks[block].side_bits = static_cast<int>(block_counter.Position());
        total += frame_->blocks[block].side_bits;
    }
    return total;
}

}  // namespace lumora::ac3
