/*
 * Checks each audio-zone packer class against an independent pack parser. A table of variants
 * gives, for each class, its payload capacity after Prepare, its stream and substream ids, its
 * system header length, its P-STD size and which time stamps it writes. Every test calls Prepare,
 * then the setters, then Finish with a payload size, then fills Payload() and reads PackBuffer()
 * back. Named cases pin exact header bytes, the highlight packer's in-packet gap, the refusal of
 * an oversized payload, scrambling control and the LPCM, MLP and RTI private headers.
 */
#include "mux/dvd_audio_packers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio_zone_pack_parser.h"

namespace lumora {
namespace {

using testing::ParseAudioZonePack;

// One packer class and what its packs must show: capacity is the number of payload bytes a pack
// holds with no stuffing, systemHeader is the parsed system header length (0 for none), and
// subStream 0 means there is no substream to check.
struct Variant {
    const char* name;
    std::function<std::unique_ptr<AOPackerBase>()> make;
    uint16_t capacity;
    uint8_t streamId;
    uint8_t subStream;
    int systemHeader;
    int pstdSize;  // 0 without a P-STD field
    bool pts;
    bool dts;
};

// Built once, on the first call. Each make gives a fresh packer. Worked capacity: AOPackerFirst's
// 1985 is AOPackerAudio's 2011, less the 18-byte system header, the 5-byte PTS, and 3 bytes for
// the extension flags and the P-STD field.
const std::vector<Variant>& Variants() {
    static const std::vector<Variant> variants = {
        {"AOPackerAudio", [] { return std::make_unique<AOPackerAudio>(); }, 2011, 0xBD, 0xA0, 0, 0,
         false, false},
        {"AOPackerTS", [] { return std::make_unique<AOPackerTS>(); }, 2006, 0xBD, 0xA0, 0, 0, true,
         false},
        {"AOPackerFirst", [] { return std::make_unique<AOPackerFirst>(); }, 1985, 0xBD, 0xA0, 18,
         10, true, false},
        {"MLPPacker", [] { return std::make_unique<MLPPacker>(); }, 2015, 0xBD, 0xA1, 0, 0, false,
         false},
        {"MLPPackerTS", [] { return std::make_unique<MLPPackerTS>(); }, 2005, 0xBD, 0xA1, 0, 0,
         true, true},
        {"MLPPackerFirst", [] { return std::make_unique<MLPPackerFirst>(); }, 1984, 0xBD, 0xA1, 18,
         10, true, true},
        {"RTIPackerTS", [] { return std::make_unique<RTIPackerTS>(); }, 2015, 0xBD, 0x48, 0, 0,
         true, false},
        {"RTIPackerFirst", [] { return std::make_unique<RTIPackerFirst>(); }, 2012, 0xBD, 0x48, 0,
         10, true, false},
        {"HLIPacker", [] { return std::make_unique<HLIPacker>(); }, 2006, 0xBF, 0x02, 21, 0, false,
         false},
        {"StillVideoPacker", [] { return std::make_unique<StillVideoPacker>(); }, 2025, 0xE0, 0, 0,
         0, false, false},
        {"StillVideoPackerTS", [] { return std::make_unique<StillVideoPackerTS>(); }, 2015, 0xE0, 0,
         0, 0, true, true},
        {"StillVideoPackerFirst", [] { return std::make_unique<StillVideoPackerFirst>(); }, 2012,
         0xE0, 0, 0, 232, true, true},
        {"SPUPacker", [] { return std::make_unique<SPUPacker>(11); }, 2024, 0xBD, 0x23, 0, 0, false,
         false},
        {"SPUPackerTS", [] { return std::make_unique<SPUPackerTS>(11); }, 2019, 0xBD, 0x23, 0, 0,
         true, false},
        {"SPUPackerFirst", [] { return std::make_unique<SPUPackerFirst>(11); }, 2016, 0xBD, 0x23, 0,
         52, true, false},
    };
    return variants;
}

// Fills one pack the way a pack writer does: clock, stamps, stuffing, then the payload.
void FillPack(AOPackerBase& packer, int64_t scr, int64_t pts, uint16_t n, uint8_t seed) {
    packer.SetSCR(scr);
    packer.SetPTS(pts);
    // The DTS is set 3003 × 300 ticks before the PTS. The parser reports stamps divided by 300.
    // Variants without DTS still get this call, and their packs must show no DTS.
    packer.SetDTS(pts - 3003 * 300);
    // Finish runs before the payload is written because it places the stuffing or padding for n
    // bytes, and that can move where Payload() points.
    packer.Finish(n);
    uint8_t* payload = packer.Payload();
    for (uint16_t i = 0; i < n; ++i) payload[i] = static_cast<uint8_t>(seed + i * 7);
}

// Every variant, at sizes that fill the pack, leave stuffing of 1..7 bytes or a padding packet,
// read back by the independent parser; the packs reuse one buffer so a larger gap after a
// smaller one (and back) must leave nothing stale.
TEST(DvdAudioPackers, EveryVariantParsesAtEverySizeClass) {
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.name);
        auto packer = v.make();
        packer->Prepare();
        EXPECT_EQ(packer->Capacity(), v.capacity);
        int64_t scr = 1234567;
        // Example for AOPackerAudio (capacity 2011): room 10 gives n = 2001 and a 10-byte padding
        // packet, while room 3 gives n = 2008 and 3 stuffing bytes.
        for (uint16_t room : {0, 3, 7, 8, 10, 500, 0, 1}) {
            SCOPED_TRACE(room);
            const auto n = static_cast<uint16_t>(v.capacity - room);
            scr += 27000;
            const int64_t pts = scr + 900000 * 300 / 90;
            FillPack(*packer, scr, pts, n, static_cast<uint8_t>(room));
            const auto parsed = ParseAudioZonePack(packer->PackBuffer());
            ASSERT_EQ(parsed.error, "");
            EXPECT_EQ(parsed.scr, scr);
            EXPECT_EQ(parsed.systemHeaderLength, v.systemHeader);
            EXPECT_EQ(parsed.streamId, v.streamId);
            if (v.subStream != 0) EXPECT_EQ(parsed.subStream, v.subStream);
            EXPECT_EQ(parsed.hasPTS, v.pts);
            EXPECT_EQ(parsed.hasDTS, v.dts);
            if (v.pts) EXPECT_EQ(parsed.pts, pts / 300);
            if (v.dts) EXPECT_EQ(parsed.dts, (pts - 3003 * 300) / 300);
            EXPECT_EQ(parsed.hasPSTD, v.pstdSize != 0);
            if (v.pstdSize != 0) {
                EXPECT_EQ(parsed.pstdScale, 1);
                EXPECT_EQ(parsed.pstdSize, v.pstdSize);
            }
            EXPECT_EQ(parsed.payloadOffset, packer->PayloadOffset());
            // A highlight packet keeps a gap under eight bytes inside itself.
            const bool gapInPacket = v.streamId == 0xBF && room < 8;
            EXPECT_EQ(parsed.payloadSize, gapInPacket ? v.capacity : n);
            EXPECT_EQ(parsed.paddingSize, room >= 8 ? room : 0);
            const int stuffing = parsed.pesStuffing + parsed.privateStuffing;
            // Stuffing may sit in the PES header or in the private header, so only the sum is
            // pinned. It must be zero whenever a padding packet is used.
            EXPECT_EQ(stuffing, room < 8 && v.streamId != 0xBF ? room : 0);
            // FillPack writes the seed, which is room, as the first payload byte. This proves that
            // payloadOffset points at the bytes just written.
            EXPECT_EQ(packer->PackBuffer()[parsed.payloadOffset], static_cast<uint8_t>(room));
        }
    }
}

TEST(DvdAudioPackers, ByteLayoutOfNamedCases) {
    AOPackerFirst first;
    first.Prepare();
    const uint8_t* b = first.PackBuffer();
    // The system header follows the 14-byte pack header, so the PES packet starts at 32 = 14 + 18.
    EXPECT_EQ(b[14 + 3], 0xBB);
    EXPECT_EQ(b[32 + 3], 0xBD);
    // Header data length 8 is the 5-byte PTS, the extension flags byte and the 2-byte P-STD field.
    // That puts the substream id at 32 + 9 + 8 = 49.
    EXPECT_EQ(b[32 + 7], 0x81);
    EXPECT_EQ(b[32 + 8], 8);
    EXPECT_EQ(b[49], 0xA0);
    EXPECT_EQ(first.Capacity(), 1985);

    StillVideoPacker still;
    still.Prepare();
    still.Finish(2025);
    // At full capacity the PES packet length is 2048 − 14 − 6 = 2028. An empty header data field
    // puts the payload at 14 + 9 = 23.
    EXPECT_EQ((still.PackBuffer()[18] << 8) | still.PackBuffer()[19], 2028);
    EXPECT_EQ(still.PackBuffer()[22], 0);
    EXPECT_EQ(still.PayloadOffset(), 23);

    AOPackerAudio audio;
    audio.Prepare();
    audio.Finish(audio.Capacity() - 3);
    // h is the byte after the 9-byte fixed PES header. The 3 stuffing bytes follow a 14-byte
    // private header as zeros, which pushes the payload to 40.
    const uint8_t* h = audio.PackBuffer() + 14 + 9;
    EXPECT_EQ(h[3], 0x0D);
    EXPECT_EQ(h[14] | h[15] | h[16], 0);
    EXPECT_EQ(audio.PayloadOffset(), 14 + 9 + 14 + 3);

    HLIPacker hli;
    hli.Prepare();
    hli.Finish(hli.Capacity() - 10);
    // Ten bytes of room is more than seven, so a padding packet fills bytes 2038 to 2047. Its
    // length field is 10 less its own 6 bytes of start code and length, which gives 4.
    const uint8_t* pad = hli.PackBuffer() + 2038;
    EXPECT_EQ(pad[3], 0xBE);
    EXPECT_EQ((pad[4] << 8) | pad[5], 4);
    // Private stream 2: the highlight byte follows the packet length, no data length field.
    EXPECT_EQ(hli.PackBuffer()[35 + 6], 0x02);
    EXPECT_EQ(hli.PayloadOffset(), 35 + 7);
}

TEST(DvdAudioPackers, HighlightGapUnderEightBytesStaysInsideThePacketAsZeros) {
    HLIPacker hli;
    hli.Prepare();
    // Bytes are planted over the tail before Finish so the checks below can see whether Finish
    // overwrites them.
    std::memset(hli.PackBuffer() + 2000, 0xAA, 48);
    hli.Finish(hli.Capacity() - 5);
    const auto parsed = ParseAudioZonePack(hli.PackBuffer());
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.payloadSize, hli.Capacity());
    // These are the five gap bytes at the end of the pack. The packet covers them, since offset 42
    // + capacity 2006 = 2048, which is why payloadSize reads as the full capacity.
    for (int i = 2043; i < 2048; ++i) EXPECT_EQ(hli.PackBuffer()[i], 0);
    EXPECT_EQ(hli.PackBuffer()[hli.PayloadOffset()], 0);
    EXPECT_EQ(hli.PackBuffer()[35 + 6], 0x02);
}

TEST(DvdAudioPackers, OverstuffedPackIsRefusedInEveryVariant) {
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.name);
        auto packer = v.make();
        packer->Prepare();
        try {
            // One byte past capacity must throw. Anything derived from std::exception is caught,
            // and the message is pinned.
            packer->Finish(v.capacity + 1);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Overstuffed PACK.");
        }
    }
}

TEST(DvdAudioPackers, ScramblingControlTwoInAudioMLPAndStillPacks) {
    AOPackerTS audio;
    MLPPackerFirst mlp;
    StillVideoPacker video;
    for (AOPackerBase* p : std::initializer_list<AOPackerBase*>{&audio, &mlp, &video}) {
        p->Prepare();
        p->SetScramblingControl(2);
        p->Finish(100);
        EXPECT_EQ(ParseAudioZonePack(p->PackBuffer()).scrambling, 2);
    }
}

TEST(DvdAudioPackers, LPCMHeaderOfCodingModesAndPointer) {
    struct Case {
        uint16_t bits;
        uint32_t rate;
        uint8_t byte7;
        uint8_t byte8;
    };
    for (const Case& c :
         {Case{16, 48000, 0x0F, 0x0F}, Case{24, 96000, 0x2F, 0x1F}, Case{20, 44100, 0x1F, 0x8F}}) {
        PCMCodingMode mode;
        mode.SetSamplingRate(c.rate);
        mode.SetBitsPerSample(c.bits);
        mode.SetChannelAssignment(1);
        AOPackerTS packer;
        packer.Prepare();
        packer.SetCodingMode(mode);
        packer.SetDownmixInfo(false, true, 0);
        packer.SetDynamicRange(0x80);
        packer.SetFirstAUPointer(7);
        packer.Finish(packer.Capacity() - 2);
        // h is the private header: 14 bytes of pack header, 9 of fixed PES header and 5 of PTS.
        const uint8_t* h = packer.PackBuffer() + 14 + 14;
        EXPECT_EQ(h[6], 0x10);
        EXPECT_EQ(h[7], c.byte7);
        EXPECT_EQ(h[8], c.byte8);
        EXPECT_EQ(h[10], 0x01);
        EXPECT_EQ(h[11], 0x80);
        // The pointer counts from header byte 5 and follows the 2 stuffing bytes.
        const int pointer = (h[4] << 8) | h[5];
        // Worked: capacity 2006 less 2 puts the payload at 2048 − 2004 = 44, so 33 + pointer = 44
        // + 7 and the stored pointer is 18.
        EXPECT_EQ(14 + 14 + 5 + pointer, packer.PayloadOffset() + 7);
        EXPECT_EQ(ParseAudioZonePack(packer.PackBuffer()).firstAUPointer, pointer);
    }
}

TEST(DvdAudioPackers, MLPAndRTIPrivateHeaders) {
    MLPPackerTS mlp;
    mlp.Prepare();
    mlp.SetISRCByte(5, 0);
    mlp.SetFirstAUPointer(0);
    mlp.SetForwardReference(0x12);
    mlp.SetBackwardReference(0x34);
    mlp.Finish(mlp.Capacity());
    // The private header comes after 9 PES bytes and 10 bytes of PTS and DTS. It opens with
    // substream 0xA1 and holds the forward and backward references at offsets 6 and 7.
    const uint8_t* h = mlp.PackBuffer() + 14 + 19;
    const std::vector<uint8_t> mlpBytes(h, h + 10);
    EXPECT_EQ(mlpBytes, (std::vector<uint8_t>{0xA1, 5, 0, 6, 0, 5, 0x12, 0x34, 0, 0}));

    RTIPackerTS rti;
    rti.Prepare();
    rti.Finish(rti.Capacity());
    const uint8_t* r = rti.PackBuffer() + 14 + 14;
    EXPECT_EQ(std::vector<uint8_t>(r, r + 5), (std::vector<uint8_t>{0x48, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace lumora
