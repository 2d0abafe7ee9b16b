// Writes small MPEG video elementary streams header by header, for the parser and scan tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::testing {

// The defaults describe 720x576 interlaced MPEG-2 4:2:0. Sequence writes each field into the
// sequence header, and into the sequence extension when mpeg2 is set.
struct SequenceSpec {
    int width = 720;
    int height = 576;
    int aspect = 2;    ///< aspect_ratio_information
    int rateCode = 3;  ///< 25 frames a second
    bool mpeg2 = true;
    bool progressive = false;
    // Written as frame_rate_extension_n (2 bits) and _d (5 bits), only when mpeg2 is true.
    int extensionN = 0;
    int extensionD = 0;
    bool intraMatrix = false;
    bool nonIntraMatrix = false;
    int chromaFormat = 1;  ///< 1 4:2:0, 2 4:2:2, 3 4:4:4
};

struct PictureSpec {
    int type = 1;  ///< 1 I, 2 P, 3 B
    int temporalReference = 0;
    int structure = 3;
    bool topFieldFirst = true;
    bool repeatFirstField = false;
    bool progressiveFrame = false;
    int sliceBytes = 40;   ///< bytes of slice data after the slice start code; < 0: no slice
    int fCode = 15;        ///< every f_code of the coding extension
    int forwardFCode = 7;  ///< forward_f_code and backward_f_code of the picture header
    bool framePredFrameDct = true;
    bool concealment = false;
    bool intraVlcFormat = false;
};

class MPEGStreamBuilder {
  public:
    // Appends the low count bits of value, most significant first, ORing each bit into the last
    // byte. A zero byte is added whenever used_ is 0, and higher bits of value are dropped.
    void Bits(uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (used_ == 0) bytes.push_back(0);
            if ((value >> bit) & 1u) bytes.back() |= static_cast<uint8_t>(0x80 >> used_);
            used_ = (used_ + 1) % 8;
        }
    }
    void Align() { used_ = 0; }
    /// Bits written so far.
    int64_t BitCount() const {
        // Unused bits of a partial last byte are subtracted: 2 bytes with used_ 3 give 16 - 5 =
        // 11.
        return 8 * static_cast<int64_t>(bytes.size()) - (used_ == 0 ? 0 : 8 - used_);
    }
    // Aligning first keeps the four start-code bytes on a byte boundary, and pushing them whole
    // leaves used_ at 0.
    void StartCode(uint8_t code) {
        Align();
        for (const uint8_t byte : {uint8_t{0}, uint8_t{0}, uint8_t{1}, code}) bytes.push_back(byte);
    }

    MPEGStreamBuilder& Sequence(const SequenceSpec& spec) {
        // Picture reads this to decide on the MPEG-2 picture coding extension. A Picture call
        // before any Sequence uses the default spec.
        sequence_ = spec;
        StartCode(0xB3);
        Bits(spec.width, 12);
        Bits(spec.height, 12);
        Bits(spec.aspect, 4);
        Bits(spec.rateCode, 4);
        // Fixed bit rate 20000, marker bit, VBV buffer size 112, constrained-parameters flag 0.
        Bits(20000, 18);
        Bits(1, 1);
        Bits(112, 10);
        Bits(0, 1);
        Bits(spec.intraMatrix, 1);
        for (int index = 0; spec.intraMatrix && index < 64; ++index) Bits(16, 8);
        Bits(spec.nonIntraMatrix, 1);
        for (int index = 0; spec.nonIntraMatrix && index < 64; ++index) Bits(16, 8);
        if (spec.mpeg2) {
            StartCode(0xB5);
            Bits(1, 4);
            Bits(0x48, 8);
            Bits(spec.progressive, 1);
            Bits(spec.chromaFormat, 2);
            Bits(0, 4);
            Bits(0, 12);
            Bits(1, 1);
            Bits(0, 8);
            Bits(0, 1);
            Bits(spec.extensionN, 2);
            Bits(spec.extensionD, 5);
        }
        return *this;
    }

    // Hours are always 1 and minutes 2. With broken_link 0, five zero bits pad the 27 header bits
    // to 32.
    MPEGStreamBuilder& GOP(bool closed, int seconds = 0, int pictures = 0, bool drop = false) {
        StartCode(0xB8);
        Bits(drop, 1);
        Bits(1, 5);
        Bits(2, 6);
        Bits(1, 1);
        Bits(seconds, 6);
        Bits(pictures, 6);
        Bits(closed, 1);
        Bits(0, 1);
        Bits(0, 5);
        return *this;
    }

    MPEGStreamBuilder& Picture(const PictureSpec& spec) {
        // StartCode adds no bytes when aligning, so this is the offset of the start code's first
        // zero byte.
        pictureOffsets.push_back(static_cast<int64_t>(bytes.size()));
        StartCode(0x00);
        Bits(spec.temporalReference, 10);
        Bits(spec.type, 3);
        Bits(0xFFFF, 16);
        // These 4 bits hold full_pel and f_code together, so 7 gives full_pel 0 and f_code 7. B
        // pictures repeat them for backward.
        if (spec.type == 2 || spec.type == 3) Bits(spec.forwardFCode, 4);
        if (spec.type == 3) Bits(spec.forwardFCode, 4);
        Bits(0, 1);
        if (sequence_.mpeg2) {
            StartCode(0xB5);
            Bits(8, 4);
            for (int index = 0; index < 4; ++index) Bits(spec.fCode, 4);
            Bits(0, 2);
            Bits(spec.structure, 2);
            Bits(spec.topFieldFirst, 1);
            Bits(spec.framePredFrameDct, 1);
            Bits(spec.concealment, 1);
            Bits(0, 1);
            Bits(spec.intraVlcFormat, 1);
            Bits(0, 1);
            Bits(spec.repeatFirstField, 1);
            Bits(0, 1);
            Bits(spec.progressiveFrame, 1);
            Bits(0, 1);
        }
        if (spec.sliceBytes < 0) return *this;
        StartCode(0x01);
        // The filler runs from 0x11 to 0xD8 and never contains a zero byte, so it cannot form a
        // start code.
        for (int index = 0; index < spec.sliceBytes; ++index) {
            bytes.push_back(static_cast<uint8_t>(0x11 + index % 200));
        }
        return *this;
    }

    MPEGStreamBuilder& End() {
        StartCode(0xB7);
        return *this;
    }

    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<uint8_t> bytes;
    std::vector<int64_t> pictureOffsets;

  private:
    SequenceSpec sequence_;
    // Bit position within the last byte, 0 to 7. A value of 0 means the next bit starts a new
    // byte.
    int used_ = 0;
};

}  // namespace lumora::testing
