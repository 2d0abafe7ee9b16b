#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sessions/audio_parsers/audio_time_code.h"

namespace lumora::testing {

// Appends fields most significant bit first, as audio frame headers are laid out.
class FieldWriter {
  public:
    void Put(uint32_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
            ++bits_;
        }
    }
    std::vector<uint8_t> Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    size_t bits_ = 0;
};

// One AC-3 frame of the given size code with a plain bit-stream information block (2/0, no
// optional fields) and a filler payload that holds no sync word.
inline std::vector<uint8_t> Ac3Frame(int frame_size_code, int sample_rate_code = 0, int acmod = 2,
                                     bool lfe = false) {
    FieldWriter w;
    w.Put(0x0B77, 16);
    w.Put(0, 16);  // CRC
    w.Put(static_cast<uint32_t>(sample_rate_code), 2);
    w.Put(static_cast<uint32_t>(frame_size_code), 6);
    w.Put(8, 5);  // bsid
    w.Put(0, 3);  // bsmod
    w.Put(static_cast<uint32_t>(acmod), 3);
    if ((acmod & 1) && acmod != 1) w.Put(1, 2);
    if (acmod & 4) w.Put(1, 2);
    if (acmod == 2) w.Put(2, 2);
    w.Put(lfe ? 1 : 0, 1);
    w.Put(27, 5);  // dialnorm
    w.Put(0, 1);   // no compression word
    w.Put(1, 1);   // language code follows
    w.Put(9, 8);
    w.Put(0, 1);  // no production information
    if (acmod == 0) {
        w.Put(27, 5);
        w.Put(0, 3);
    }
    w.Put(1, 1);  // copyright
    w.Put(1, 1);  // original
    w.Put(0, 3);  // no time codes, no additional information
    std::vector<uint8_t> frame = w.Bytes();
    static constexpr int kWords[19] = {64,  80,  96,  112, 128, 160, 192,  224,  256, 320,
                                       384, 448, 512, 640, 768, 896, 1024, 1152, 1280};
    frame.resize(static_cast<size_t>(kWords[frame_size_code / 2]) * 2, 0x55);
    return frame;
}

inline std::vector<uint8_t> Repeat(const std::vector<uint8_t>& unit, int count) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

inline std::vector<uint8_t> SwapWords(std::vector<uint8_t> bytes) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// An MPEG-1 Layer II frame header (no CRC) with the given bit-rate and sampling-rate indices,
// followed by filler to the frame size.
inline std::vector<uint8_t> MpegFrame(int bit_rate_index, int rate_index, size_t size) {
    std::vector<uint8_t> frame = {
        0xFF, 0xFD, static_cast<uint8_t>(bit_rate_index << 4 | rate_index << 2), 0x04};
    frame.resize(size, 0x11);
    return frame;
}

// A DTS core frame header with the given frame size, CRC flag clear, then filler.
inline std::vector<uint8_t> DtsFrame(int frame_bytes) {
    FieldWriter w;
    w.Put(0x7FFE8001u, 32);
    w.Put(1, 1);   // normal frame
    w.Put(31, 5);  // deficit samples
    w.Put(0, 1);   // no CRC
    w.Put(15, 7);  // 16 blocks of 32 samples
    w.Put(static_cast<uint32_t>(frame_bytes - 1), 14);
    w.Put(9, 6);   // channel arrangement
    w.Put(13, 4);  // 48 kHz
    w.Put(24, 5);  // bit rate
    w.Put(0, 1 + 1 + 1 + 1 + 4 + 1 + 1);
    w.Put(2, 2);  // LFE
    w.Put(0, 1);  // predictor history
    w.Put(1, 1);  // multirate interpolator
    w.Put(7, 4);  // encoder revision
    w.Put(0, 2 + 3 + 1 + 1);
    w.Put(5, 4);  // dialogue normalisation
    std::vector<uint8_t> frame = w.Bytes();
    frame.resize(static_cast<size_t>(frame_bytes), 0x22);
    return frame;
}

// Frames each preceded by a 16-byte time-code record (most significant byte first), the first
// naming the given time and each next one a frame later.
inline std::vector<uint8_t> TimeCoded(const std::vector<uint8_t>& frame, int count,
                                      double first_seconds, int32_t rate_index, bool drop) {
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) {
        TimeCodeRecord record;
        SecondsToTimeCode(&record, first_seconds + i * 0.032, drop, rate_index, 48000.0);
        for (uint16_t word : record.words) {
            out.push_back(static_cast<uint8_t>(word >> 8));
            out.push_back(static_cast<uint8_t>(word));
        }
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace lumora::testing
