/*
 * Checks the bytes CDataPack writes into a bound pack buffer. These include the PES start code and
 * stream id, the packet length, the time-stamp and P-STD fields, the private sub-headers and the
 * handling of space left after the payload. Each test binds a buffer, sets the Fields() values and
 * calls a Build*Header method. It then calls a private-header writer or SetStreamId and reads back
 * the bytes, Cursor and PayloadRoom. Offsets follow the MPEG-2 program stream layout: 14 bytes of
 * pack header, the PES start code at bytes 14 to 17 and the packet length at 18 and 19.
 */
#include "mux/data_pack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "mux/pack_writers.h"

namespace lumora {
namespace {

using Bytes = std::vector<uint8_t>;

// A buffer holding an earlier pack's bytes, as a ring slot does.
struct StaleBuffer {
    // Filling with 0xAA makes any byte the builder leaves unwritten stand out against the zeros
    // and 0xFF bytes it is expected to write.
    StaleBuffer() { bytes.fill(0xAA); }
    std::array<uint8_t, kPackSize> bytes;
    uint8_t* data() { return bytes.data(); }
    Bytes Slice(size_t at, size_t size) const {
        return Bytes(bytes.begin() + at, bytes.begin() + at + size);
    }
};

// The PES packet length is big-endian and counts the bytes after byte 19, so a full pack gives
// 2048-20 = 2028.
uint16_t PacketLength(const StaleBuffer& pack) {
    return static_cast<uint16_t>(pack.bytes[18] << 8 | pack.bytes[19]);
}

// With PTS, DTS and P-STD all set, the header data is 5+5+3 = 13 bytes. The payload therefore
// starts at 14+9+13 = 36, and 2012 bytes remain.
TEST(CDataPack, VideoPackWithTimeStampsAndPSTD) {
    StaleBuffer pack;
    CDataPack builder;
    builder.Bind(pack.data());
    DataPackFields& fields = builder.Fields();
    fields.scr = 27'000'000;
    fields.pts = 27'000'000 + 3 * 3600 * 300;
    fields.dts = 27'000'000;
    fields.timeStampFlag = 1;
    fields.pstdFlag = 1;
    fields.payloadLength = kPackSize - 36;
    builder.BuildVideoHeader();
    builder.SetStreamId();

    EXPECT_EQ(pack.Slice(14, 4), (Bytes{0x00, 0x00, 0x01, 0xE0}));
    EXPECT_EQ(PacketLength(pack), 2028);
    EXPECT_EQ(pack.Slice(20, 3), (Bytes{0x81, 0xC1, 13}));
    // A high nibble of 0x3 marks a PTS followed by a DTS, and 0x1 at byte 28 marks the DTS itself.
    EXPECT_EQ(pack.bytes[23] & 0xF0, 0x30);
    EXPECT_EQ(pack.bytes[28] & 0xF0, 0x10);
    // The extension flag byte, followed by the two P-STD buffer bytes.
    EXPECT_EQ(pack.Slice(33, 3), (Bytes{0x1E, 0x60, 0xE8}));
    EXPECT_EQ(builder.Cursor(), pack.data() + 36);
    EXPECT_EQ(builder.PayloadRoom(), kPackSize - 36);
}

// Traces the gap cases. A 7-byte gap (end 2041) becomes 0xFF stuffing inside the PES header,
// moving the payload start to 31. Gaps of 8 and 48 become a padding packet with a 6-byte header,
// giving length fields of 2 and 48-6 = 42 (0x2A).
TEST(CDataPack, GapAfterTheContentIsStuffedOrPadded) {
    // A subpicture pack without stamps: 23 header bytes and a 1-byte sub-header.
    const struct {
        // Where the payload would end with no stuffing; payloadLength is derived from it.
        uint16_t end;
        uint16_t packetLength;
        uint16_t payloadAt;
        Bytes tail;  // the bytes from `end` on
    } cases[] = {
        {2048, 2028, 24, {}},
        {2041, 2028, 31, {}},
        {2040, 2020, 24, {0x00, 0x00, 0x01, 0xBE, 0x00, 0x02, 0xFF, 0xFF}},
        {2000, 1980, 24, {0x00, 0x00, 0x01, 0xBE, 0x00, 0x2A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        StaleBuffer pack;
        CDataPack builder;
        builder.Bind(pack.data());
        builder.Fields().streamNumber = 33;
        // Leaves room for the 23-byte header and the 1-byte sub-header.
        builder.Fields().payloadLength = static_cast<uint16_t>(c.end - 24);
        builder.BuildSubpictureHeader();
        builder.WriteSubpicturePrivateHeader();

        EXPECT_EQ(PacketLength(pack), c.packetLength);
        EXPECT_EQ(pack.bytes[17], 0xBD);
        EXPECT_EQ(pack.bytes[22], c.payloadAt - 24);  // stuffing in the PES header
        EXPECT_EQ(pack.Slice(23, c.payloadAt - 24), Bytes(c.payloadAt - 24, 0xFF));
        // The sub-header byte is the stream number, 33 (0x21).
        EXPECT_EQ(pack.bytes[c.payloadAt - 1], 0x21);
        EXPECT_EQ(builder.Cursor(), pack.data() + c.payloadAt);
        EXPECT_EQ(builder.PayloadRoom(), c.end - 24);
        EXPECT_EQ(pack.Slice(c.end, c.tail.size()), c.tail);
        // What the payload does not cover is zero, never the earlier pack's bytes.
        for (size_t i = c.payloadAt; i < c.end; ++i) ASSERT_EQ(pack.bytes[i], 0) << i;
        // Only the padded cases have a padding packet, whose bytes after its 6-byte header must be
        // 0xFF.
        if (c.end <= 2040) {
            EXPECT_EQ(pack.Slice(c.end + 6, kPackSize - c.end - 6),
                      Bytes(kPackSize - c.end - 6, 0xFF));
        }
    }
}

// Checks, for each kind, the stream id written at byte 17 and the private sub-header after the PES
// header. The private-stream kinds share 0xBD and differ in their first sub-header byte.
TEST(CDataPack, StreamIdsByKindAndNumber) {
    const struct {
        CDataPack::Kind kind;
        uint8_t number;
        uint8_t streamId;
        Bytes privateHeader;
    } cases[] = {
        {CDataPack::kVideo, 3, 0xE0, {}},
        {CDataPack::kMPEGAudio, 9, 0xC1, {}},
        {CDataPack::kAC3, 3, 0xBD, {0x83, 0x02, 0x00, 0x01}},
        {CDataPack::kDTS, 10, 0xBD, {0x8A, 0x02, 0x00, 0x01}},
        {CDataPack::kLPCM, 1, 0xBD, {0xA1, 0x02, 0x00, 0x04, 0x02, 0x51, 0x80}},
        {CDataPack::kSubpicture, 33, 0xBD, {0x21}},
        {CDataPack::kDIVX, 0, 0xBD, {0xFF, 'D', 'I', 'V', 'X', '1', '.', '0', '#'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        StaleBuffer pack;
        CDataPack builder;
        builder.Bind(pack.data());
        builder.Fields().streamNumber = c.number;
        builder.Fields().timeStampFlag = 1;
        builder.Fields().pts = 90'000 * 300;
        builder.Fields().payloadLength = 100;
        builder.BuildHeader(c.kind);
        switch (c.kind) {
            case CDataPack::kVideo:
            case CDataPack::kMPEGAudio:
                builder.SetStreamId();
                break;
            case CDataPack::kAC3:
            case CDataPack::kDTS:
                builder.WriteAudioPrivateHeader(2, 0);
                break;
            case CDataPack::kLPCM:
                // frame 2 of the 20-frame cycle, 20-bit stereo at 96 kHz
                builder.WriteLPCMPrivateHeader(2, 0, false, false, 2, 20, 1, 0x80, 1);
                break;
            case CDataPack::kSubpicture:
                builder.WriteSubpicturePrivateHeader();
                break;
            case CDataPack::kDIVX:
                builder.WriteDIVXPrivateHeader();
                break;
        }
        // The PES header data is 5 bytes for a PTS alone, and 10 for the video kind.
        const size_t headerEnd = 14 + 9 + (c.kind == CDataPack::kVideo ? 10 : 5);
        EXPECT_EQ(pack.bytes[17], c.streamId);
        EXPECT_EQ(pack.Slice(headerEnd, c.privateHeader.size()), c.privateHeader);
        // Every kind, DIVX included, is padded behind its 100 payload bytes.
        const size_t end = headerEnd + c.privateHeader.size() + 100;
        EXPECT_EQ(pack.Slice(end, 4), (Bytes{0x00, 0x00, 0x01, 0xBE}));
        EXPECT_EQ(PacketLength(pack), end - 20);
    }
}

// P-STD adds 3 bytes and the AC-3 sub-header 4, so a payload of 2048-23-3-4 = 2018 fits exactly.
// One more byte makes BuildAC3Header throw without touching the buffer.
TEST(CDataPack, OverfullPackIsRefusedBeforeAnyWrite) {
    StaleBuffer pack;
    CDataPack builder;
    builder.Bind(pack.data());
    // The snapshot is taken after Bind, so comparing against it shows the failed build wrote
    // nothing.
    const StaleBuffer bound = pack;
    builder.Fields().pstdFlag = 1;
    builder.Fields().payloadLength = kPackSize - 23 - 3 - 4 + 1;
    EXPECT_THROW(builder.BuildAC3Header(), std::logic_error);
    EXPECT_EQ(pack.bytes, bound.bytes);

    builder.Fields().payloadLength = kPackSize - 23 - 3 - 4;
    builder.BuildAC3Header();
    builder.WriteAudioPrivateHeader(1, 0);
    // Copying one byte more than the room left must throw, while copying exactly the room fills
    // the pack to its last byte.
    const Bytes payload(builder.PayloadRoom() + 1, 0x55);
    EXPECT_THROW(builder.CopyPayload(payload.data(), static_cast<uint16_t>(payload.size())),
                 std::logic_error);
    builder.CopyPayload(payload.data(), builder.PayloadRoom());
    EXPECT_EQ(builder.Cursor(), pack.data() + kPackSize);
    // Binding to a null buffer is refused.
    EXPECT_THROW(builder.Bind(nullptr), std::logic_error);
}

}  // namespace
}  // namespace lumora
