/*
 * Tests the low-level writers that put bytes into a pack: the pack header and its SCR, PES headers
 * with time stamps, P-STD fields and scrambling control, bit setters on big-endian fields, the
 * system headers and the padding packet. Most cases compare written bytes with exact expected
 * bytes. For SCRs, the field is instead decoded back by bit position and compared with the 27 MHz
 * time's base and extension.
 */
#include "mux/pack_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "mux/system_headers.h"

namespace lumora {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies size bytes from at, for comparing with an expected byte vector.
Bytes Slice(const uint8_t* at, size_t size) {
    return Bytes(at, at + size);
}

// Reads the 33-bit base and the 9-bit extension of an SCR by the bit positions of the program
// stream pack header, and checks its marker bits.
struct DecodedSCR {
    uint64_t base = 0;
    uint32_t extension = 0;
    bool markers = false;
};

DecodedSCR DecodeSCR(const uint8_t* b) {
    DecodedSCR scr;
    // The 33-bit base is spread across five bytes with marker bits in between. Each masked piece
    // is shifted back into place, with bits 32 to 30 from byte 0 and the low 5 bits from the top
    // of byte 4.
    scr.base = (uint64_t{b[0] & 0x38u} << 27) | (uint64_t{b[0] & 0x03u} << 28) |
               (uint64_t{b[1]} << 20) | (uint64_t{b[2] & 0xF8u} << 12) |
               (uint64_t{b[2] & 0x03u} << 13) | (uint64_t{b[3]} << 5) | (b[4] >> 3);
    scr.extension = ((b[4] & 0x03u) << 7) | (b[5] >> 1);
    // The top bits of byte 0 must read 01, and the marker bits in bytes 0, 2, 4 and 5 must all be
    // set.
    scr.markers = (b[0] & 0xC4) == 0x44 && (b[2] & 0x04) && (b[4] & 0x04) && (b[5] & 0x01);
    return scr;
}

TEST(PackWriters, PackHeaderCarriesTheSCRAndTheMuxRate) {
    std::array<uint8_t, kPackHeaderSize> pack{};
    InitPackHeader(pack.data());
    EXPECT_EQ(Slice(pack.data(), 14),
              (Bytes{0x00, 0x00, 0x01, 0xBA, 0, 0, 0, 0, 0, 0, 0x01, 0x89, 0xC3, 0xF8}));
    // 27,000,000 in 27 MHz units is a base of 90,000 and an extension of 0.
    WriteSCR(pack.data(), 27'000'000);
    EXPECT_EQ(Slice(pack.data() + 4, 6), (Bytes{0x44, 0x00, 0x16, 0xFC, 0x84, 0x01}));
    EXPECT_EQ(Slice(pack.data() + 10, 4), (Bytes{0x01, 0x89, 0xC3, 0xF8}));

    // Only the low 32 bits of the base enter the field.
    const int64_t times[] = {
        0, 299, 300, 27'000'000 + 299, 0x7FFFFFFFLL * 300 + 17, (int64_t{1} << 32) * 300 + 600};
    for (const int64_t time : times) {
        WriteSCR(pack.data(), time);
        const DecodedSCR scr = DecodeSCR(pack.data() + 4);
        EXPECT_TRUE(scr.markers) << time;
        EXPECT_EQ(scr.base, static_cast<uint32_t>(time / 300)) << time;
        EXPECT_EQ(scr.extension, time % 300) << time;
    }
}

TEST(PackWriters, PESHeaderTimeStampsAndPSTDFields) {
    std::array<uint8_t, 32> header{};
    // A fresh header has 0x81 in byte 6, no flags in byte 7 and a data length of 0.
    InitPESHeader(header.data());
    EXPECT_EQ(Slice(header.data(), 9), (Bytes{0, 0, 1, 0, 0, 0, 0x81, 0, 0}));

    SetPTS(header.data(), 27'000'000);
    EXPECT_EQ(Slice(header.data() + 9, 5), (Bytes{0x21, 0x00, 0x05, 0xBF, 0x21}));
    // Writing a PTS sets the PTS flag in byte 7 and makes the header data length the 5 bytes just
    // written.
    EXPECT_EQ(header[7], 0x80);
    EXPECT_EQ(PESHeaderDataLength(header.data()), 5);

    InitPESHeader(header.data());
    SetPTSAndDTS(header.data(), 27'000'000, 27'000'000);
    EXPECT_EQ(Slice(header.data() + 9, 10),
              (Bytes{0x31, 0x00, 0x05, 0xBF, 0x21, 0x11, 0x00, 0x05, 0xBF, 0x21}));
    // The video P-STD goes right after the time stamps and sets the extension flag, raising byte 7
    // from 0xC0 to 0xC1 and the data length from 10 to 13.
    AddVideoPSTD(header.data());
    EXPECT_EQ(Slice(header.data() + 19, 3), (Bytes{0x1E, 0x60, 0xE8}));
    EXPECT_EQ(header[7], 0xC1);
    EXPECT_EQ(PESHeaderDataLength(header.data()), 13);

    // Only the two low bits of the value are used, shifted into bits 4 and 5 of byte 6. So 1 gives
    // 0x91, and 6, whose low bits are 10, gives 0xA1.
    SetScramblingControl(header.data(), 1);
    EXPECT_EQ(header[6], 0x91);
    SetScramblingControl(header.data(), 6);
    EXPECT_EQ(header[6], 0xA1);

    const struct {
        void (*add)(uint8_t*);
        Bytes bytes;
    } variants[] = {{AddAudioPSTD, {0x1E, 0x40, 0x20}},
                    {AddPrivatePSTD, {0x1E, 0x60, 0x3A}},
                    {AddStillSubpicturePSTD, {0x1E, 0x60, 0x34}},
                    {AddAudioZonePSTD, {0x1E, 0x60, 0x0A}}};
    // On a fresh header each P-STD variant lands at offset 9 and sets only the extension flag.
    for (const auto& variant : variants) {
        InitPESHeader(header.data());
        variant.add(header.data());
        EXPECT_EQ(Slice(header.data() + 9, 3), variant.bytes);
        EXPECT_EQ(header[7], 0x01);
    }

    SetFullPESPacketLength(header.data());
    // Shortening by 8 takes 2028 down to 2020, stored as 07.e4; 2028 is the full length shown as
    // 07.ec in the audio dump test.
    ShortenPESPacket(header.data(), 8);
    EXPECT_EQ(PESPacketLength(header.data()), 2020);
    EXPECT_EQ(Slice(header.data() + 4, 2), (Bytes{0x07, 0xE4}));
}

// Bits are numbered from the least significant bit of the big-endian field. Bit 9 of a 16-bit
// field is 0x02 in its first byte, and bit 8 of a 32-bit field is 0x01 in its third byte.
TEST(PackWriters, BitsOfBigEndianFields) {
    const struct {
        uint8_t* (*op)(uint8_t*, unsigned);
        unsigned bit;
        Bytes expected;
    } cases[] = {
        {SetBit16, 0, {0x00, 0x01, 0, 0}},
        {SetBit16, 9, {0x02, 0x00, 0, 0}},
        {SetBit32, 31, {0x80, 0, 0, 0}},
        {SetBit32, 17, {0x00, 0x02, 0, 0}},
        {SetBit32, 8, {0, 0, 0x01, 0}},
        {ClearBit16, 15, {0x7F, 0xFF, 0xFF, 0xFF}},
        {ClearBit32, 0, {0xFF, 0xFF, 0xFF, 0xFE}},
        {ClearBit8, 3, {0xF7, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        // Clearing cases start from all ones so the cleared bit shows, and setting cases start
        // from zeros.
        const bool clearing = c.op == ClearBit16 || c.op == ClearBit32 || c.op == ClearBit8;
        Bytes field(4, clearing ? 0xFF : 0x00);
        c.op(field.data(), c.bit);
        EXPECT_EQ(field, c.expected) << c.bit;
    }
    uint8_t word[4];
    // PutU32BE returns the position just past the four bytes it wrote.
    EXPECT_EQ(PutU32BE(word, 0x01FDFFF8), word + 4);
    EXPECT_EQ(Slice(word, 4), (Bytes{0x01, 0xFD, 0xFF, 0xF8}));
}

TEST(PackWriters, SystemHeadersAndPaddingPacket) {
    std::array<uint8_t, 24> header{};
    InitNavSystemHeader(header.data());
    EXPECT_EQ(Slice(header.data(), kNavSystemHeaderSize),
              (Bytes{0x00, 0x00, 0x01, 0xBB, 0x00, 0x12, 0x80, 0xC4, 0xE1, 0x00, 0xE1, 0x7F,
                     0xB9, 0xE0, 0xE8, 0xB8, 0xC0, 0x20, 0xBD, 0xE0, 0x3A, 0xBF, 0xE0, 0x02}));
    InitAOBSystemHeader(header.data());
    EXPECT_EQ(Slice(header.data(), kAOBSystemHeaderSize),
              (Bytes{0x00, 0x00, 0x01, 0xBB, 0x00, 0x0C, 0x80, 0xC4, 0xE1, 0x04, 0xA0, 0x7F, 0xB8,
                     0xC0, 0x40, 0xBD, 0xE0, 0x0A}));
    InitStillHighlightSystemHeader(header.data());
    EXPECT_EQ(Slice(header.data(), kStillHighlightSystemHeaderSize),
              (Bytes{0x00, 0x00, 0x01, 0xBB, 0x00, 0x0F, 0x80, 0xC4, 0xE1, 0x00, 0x61,
                     0x7F, 0xB9, 0xE0, 0xE8, 0xBD, 0xE0, 0x34, 0xBF, 0xE0, 0x01}));

    Bytes padding(10, 0);
    // An 8-byte padding packet is a 6-byte start code and length, with a length field of 2, then
    // two 0xFF fill bytes. The two bytes after it stay untouched.
    WritePaddingPacket(padding.data(), 8);
    EXPECT_EQ(padding, (Bytes{0x00, 0x00, 0x01, 0xBE, 0x00, 0x02, 0xFF, 0xFF, 0, 0}));
}

}  // namespace
}  // namespace lumora
