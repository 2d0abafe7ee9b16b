/*
 * Runs CDataPacker over planned packs and checks the finished 2048-byte packs. It covers whether
 * the payload comes from the source in stream order, which packs get the P-STD field, and where
 * the sequence end code and padding go. It also covers the start-code and DTS frame-sync checks,
 * how a read failure is reported and how the first-AU pointer is counted. Packs are planned with
 * PlanVideoPacks or PlanStreamPacks into a PackListMap, then walked from Begin() in order. One
 * CDataPacker writes each pack into its own buffer, reading from a single sequential source. The
 * source only reads forward, so packs must be written in plan order, and a packer's start-code
 * check depends on the packs it has already written.
 */
#include "mux/data_packer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mux/plan_packs.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/divx_au_list.h"
#include "planning/planning_error.h"
#include "planning/video_au_list.h"

namespace lumora {
namespace {

using testing::Leaves;
using Bytes = std::vector<uint8_t>;
using PackBytes = std::array<uint8_t, kPackBytes>;

// A frame is two fields, 1,080,000 in time-stamp units.
constexpr int64_t kField = 540000;
constexpr int64_t kFrame = 2 * kField;

// Serves the bytes of one stream in order; a failing source answers its code.
class VectorSource : public PackPayloadSource {
  public:
    // Reads go through at(), so asking for more bytes than the stream holds throws out_of_range. A
    // nonzero code is returned from every read, and nothing is copied.
    explicit VectorSource(Bytes bytes, int32_t code = 0) : bytes_(std::move(bytes)), code_(code) {}
    int32_t ReadBytes(uint8_t* buffer, uint32_t count) override {
        if (code_ != 0) return code_;
        for (uint32_t i = 0; i < count; ++i) buffer[i] = bytes_.at(position_++);
        return 0;
    }
    // The label is what read-failure messages quote.
    std::string Label() override { return "clip.m2v"; }
    LPCMHeaderValues LPCMValues() override { return {}; }

  private:
    Bytes bytes_;
    size_t position_ = 0;
    int32_t code_;
};

// Builds a completed list of frame pictures spaced one frame apart from PTS 0. The first is the
// GOP start with coding type 1 and the rest are type 2; only the last may carry the sequence end.
// Complete receives the PTS just past the last picture.
VideoAUList Pictures(const std::vector<uint32_t>& sizes, bool sequence_end) {
    VideoAUList list(kField);
    int64_t pts = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        VideoAURecord record;
        record.size = sizes[i];
        record.pts = pts;
        record.duration = kFrame;
        record.gop_start = i == 0;
        record.picture_coding_type = i == 0 ? 1 : 2;
        record.picture_structure = 3;
        record.top_field_first = true;
        record.sequence_end = sequence_end && i + 1 == sizes.size();
        list.AddAU(record);
        pts += kFrame;
    }
    list.Complete(pts);
    return list;
}

// The payload starts after the 14-byte pack header, the 9 fixed PES header bytes and the header
// data length held at byte 22.
uint32_t PayloadOffset(const PackBytes& pack) {
    return 14 + 9 + pack[22];
}
// Bit 0 of byte 21 is the PES extension flag, which these tests read as the P-STD marker.
bool HasPSTD(const PackBytes& pack) {
    return (pack[21] & 0x01) != 0;
}

// Every pack of the video stream, written from the stream bytes.
std::vector<PackBytes> WriteVideo(const VideoAUList& list, const Leaves& leaves, Bytes stream,
                                  std::vector<uint32_t>* au_bytes = nullptr) {
    PackListMap map;
    PlanVideoPacks(map, nullptr, &list, leaves.Begin());
    PackList& packs = *FindPackList(map, {PlanStreamType::kVideo, 0});
    VectorSource source(std::move(stream));
    CDataPacker packer;
    std::vector<PackBytes> written;
    // Packs are written in plan order because the source hands out bytes sequentially. AUBytes
    // records how much of each pack is stream data, so the caller can cut the data back out.
    for (Pack pack = packs.Begin(); !pack.AtEnd(); ++pack) {
        written.emplace_back();
        packer.Pack(pack, 0, written.back().data(), &source);
        if (au_bytes != nullptr) au_bytes->push_back(pack.AUBytes());
    }
    return written;
}

// Puts the sequence header start code in front of filler bytes, which satisfies the start-code
// check on the first pack.
Bytes SequenceStart(size_t size) {
    Bytes bytes(size, 0x33);
    const uint8_t start[] = {0x00, 0x00, 0x01, 0xB3};
    std::copy(std::begin(start), std::end(start), bytes.begin());
    return bytes;
}

// Concatenating each pack's AU bytes must give back the 8000-byte stream, so no byte is skipped or
// repeated across the packs.
TEST(DataPackerTest, VideoPacksCarryTheStreamThePSTDOnceAndTheSequenceEnd) {
    const VideoAUList list = Pictures({5000, 3000}, true);
    const Bytes stream = SequenceStart(8000);
    std::vector<uint32_t> au_bytes;
    const std::vector<PackBytes> packs = WriteVideo(list, Leaves({10 * kFrame}), stream, &au_bytes);
    ASSERT_GE(packs.size(), 4u);

    Bytes payloads;
    for (size_t i = 0; i < packs.size(); ++i) {
        const PackBytes& pack = packs[i];
        EXPECT_EQ(HasPSTD(pack), i == 0) << i;
        const uint32_t at = PayloadOffset(pack);
        payloads.insert(payloads.end(), pack.begin() + at, pack.begin() + at + au_bytes[i]);
    }
    EXPECT_EQ(payloads, stream);

    // After the last AU data come the 4-byte sequence end code and a padding packet. Its length
    // field plus end plus the 10 bytes of end code and padding header must come to 2048.
    const PackBytes& last = packs.back();
    const uint32_t end = PayloadOffset(last) + au_bytes.back();
    EXPECT_EQ(Bytes(last.begin() + end, last.begin() + end + 4), (Bytes{0x00, 0x00, 0x01, 0xB7}));
    // The padding packet starts right after the code and runs to the pack's end.
    EXPECT_EQ(Bytes(last.begin() + end + 4, last.begin() + end + 8),
              (Bytes{0x00, 0x00, 0x01, 0xBE}));
    EXPECT_EQ((last[end + 8] << 8 | last[end + 9]) + end + 10, kPackBytes);
}

// Checks which stream starts pass: 00 00 00 01 B3 and 00 00 01 00 are accepted, while 00 01 B3 and
// 01 00 00 are refused. A run of 21 zero bytes passes, but 20 does not; the rest of each stream is
// 0x44.
TEST(DataPackerTest, TheFirstVideoPackOfAVOBUMustOpenWithAStartCode) {
    struct Case {
        Bytes start;
        bool passes;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x01, 0xB3}, true},
        {{0x00, 0x00, 0x01, 0x00}, true},
        {{0x00, 0x01, 0xB3}, false},
        {{0x01, 0x00, 0x00}, false},
        {Bytes(21, 0x00), true},
        {Bytes(20, 0x00), false},
    };
    const VideoAUList list = Pictures({3000}, false);
    for (const Case& c : cases) {
        Bytes stream(3000, 0x44);
        std::copy(c.start.begin(), c.start.end(), stream.begin());
        if (c.passes) {
            EXPECT_NO_THROW(WriteVideo(list, Leaves({10 * kFrame}), stream)) << c.start.size();
        } else {
            // A refused stream must raise a pgc_error whose message names the missing sequence
            // start code; any other exception escapes and fails the test.
            try {
                WriteVideo(list, Leaves({10 * kFrame}), stream);
                ADD_FAILURE() << "passed: " << c.start.size();
            } catch (const pgc_error& error) {
                EXPECT_NE(std::string(error.what())
                              .find("Failed to find a sequence start code at the start of a GOP"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
}

TEST(DataPackerTest, OnlyTheFirstPackOfEachVOBUIsCheckedAndEachPackerChecksAgain) {
    // Two VOBUs of one picture each; the second pack of the first VOBU starts with 0x44.
    const VideoAUList list = Pictures({3000, 3000}, false);
    // Each leaf is one frame long, so each picture gets its own VOBU, and the stream holds a start
    // code at byte 0 and at byte 3000.
    const Leaves leaves({kFrame, kFrame});
    PackListMap map;
    PlanVideoPacks(map, nullptr, &list, leaves.Begin());
    PackList& packs = *FindPackList(map, {PlanStreamType::kVideo, 0});
    Bytes stream(6000, 0x44);
    const Bytes start = SequenceStart(4);
    std::copy(start.begin(), start.end(), stream.begin());
    std::copy(start.begin(), start.end(), stream.begin() + 3000);

    CDataPacker packer;
    VectorSource source(stream);
    PackBytes buffer;
    Pack pack = packs.Begin();
    // The first pack passes the check. The next pack still belongs to leaves[0] and begins among
    // 0x44 bytes, yet it is not checked because its VOBU has already been checked.
    packer.Pack(pack, 0, buffer.data(), &source);
    ++pack;
    EXPECT_EQ(pack.Entry(), &leaves[0]);
    EXPECT_NO_THROW(packer.Pack(pack, 0, buffer.data(), &source));

    // A second packer (a later build) remembers nothing of the first one's VOBU.
    CDataPacker later;
    VectorSource again(Bytes(6000, 0x44));
    // The fresh packer checks its first pack again and throws on a stream with no start code.
    EXPECT_THROW(later.Pack(packs.Begin(), 0, buffer.data(), &again), pgc_error);
}

// Plans any AU list onto one leaf 27,000,000 long and writes every pack with the given scrambling
// control.
std::vector<PackBytes> WriteAudio(const AUList& list, Bytes stream, uint8_t scrambling) {
    PackListMap map;
    const Leaves leaves({27000000});
    PlanStreamPacks(map, nullptr, &list, leaves.Begin(), 0);
    PackList& packs = *FindPackList(map, {list.StreamType(), 0});
    VectorSource source(std::move(stream));
    CDataPacker packer;
    std::vector<PackBytes> written;
    for (Pack pack = packs.Begin(); !pack.AtEnd(); ++pack) {
        written.emplace_back();
        packer.Pack(pack, scrambling, written.back().data(), &source);
    }
    return written;
}

// Two 1006-byte DTS frames whose stream opens with the DTS sync 7F FE 80 01. Changing the second
// byte to FF must make the packer throw.
TEST(DataPackerTest, ADTSPayloadMustOpenWithAFrameSync) {
    AudioAUList list(PlanStreamType::kDTS);
    for (int i = 0; i < 2; ++i) list.AddAU({1006, i * int64_t{14112000}});
    Bytes stream(2012, 0x00);
    stream[0] = 0x7F;
    stream[1] = 0xFE;
    stream[2] = 0x80;
    stream[3] = 0x01;
    const std::vector<PackBytes> packs = WriteAudio(list, stream, 1);
    EXPECT_EQ(packs[0][PayloadOffset(packs[0])], 0x88);  // DTS sub-stream 0
    EXPECT_EQ(packs[0][20] & 0x30, 0x10);                // the scrambling control as given
    stream[1] = 0xFF;
    try {
        WriteAudio(list, stream, 0);
        ADD_FAILURE() << "7F FF passed";
    } catch (const pgc_error& error) {
        EXPECT_NE(std::string(error.what()).find("Failed to find DTS frame start"),
                  std::string::npos);
    }
}

// The source fails with code -19902 on its first read. The packer must rethrow it as BR_X, keeping
// that code and naming the source's label.
TEST(DataPackerTest, AReadFailureNamesTheStreamAndTheTime) {
    const VideoAUList list = Pictures({3000}, false);
    const Leaves leaves({10 * kFrame});
    PackListMap map;
    PlanVideoPacks(map, nullptr, &list, leaves.Begin());
    VectorSource failing({}, -19902);
    CDataPacker packer;
    PackBytes buffer;
    try {
        packer.Pack(FindPackList(map, {PlanStreamType::kVideo, 0})->Begin(), 0, buffer.data(),
                    &failing);
        ADD_FAILURE() << "a failed read passed";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -19902);
        EXPECT_NE(std::string(error.what()).find("Error reading data from stream clip.m2v."),
                  std::string::npos)
            << error.what();
    }
}

// A DIVX pack carries 0xFF, the eight characters DIVX1.0# and kUnitBytes of data. A padding packet
// follows, whose 6-byte header and length reach exactly to the pack's end.
TEST(DataPackerTest, ADIVXPackGetsItsSubHeaderAndIsPaddedToTheFullPack) {
    DIVXAUList list(300);
    list.AddAU({0, 0});
    const std::vector<PackBytes> packs = WriteAudio(list, Bytes(DIVXAUList::kUnitBytes, 0x5A), 0);
    ASSERT_EQ(packs.size(), 1u);
    const PackBytes& pack = packs[0];
    const uint32_t header = PayloadOffset(pack);
    EXPECT_EQ(pack[header], 0xFF);
    EXPECT_EQ(std::string(pack.begin() + header + 1, pack.begin() + header + 9), "DIVX1.0#");
    const uint32_t end = header + 9 + DIVXAUList::kUnitBytes;
    EXPECT_EQ(pack[end - 1], 0x5A);
    EXPECT_EQ(Bytes(pack.begin() + end, pack.begin() + end + 4), (Bytes{0x00, 0x00, 0x01, 0xBE}));
    EXPECT_EQ((pack[end + 4] << 8 | pack[end + 5]) + end + 6, kPackBytes);
}

// Lays each pack out as the header and the data chunks listed for the stream position it
// starts at, as a kind with its own cutting rules might: two pieces of one AU, or one piece
// across an AU boundary.
class ListedChunkPlan : public ChunkPlan {
  public:
    using Layouts = std::map<uint64_t, std::vector<Chunk>>;
    explicit ListedChunkPlan(Layouts layouts) : layouts_(std::move(layouts)) {}
    // Clone copies the whole layout map, so a copy plans the same packs.
    std::unique_ptr<ChunkPlan> Clone() const override {
        return std::make_unique<ListedChunkPlan>(*this);
    }
    // Plans every pack the same way: a 23-byte header, then the chunks listed under the stream
    // position the cursor points at. That position is the AU's byte position plus the offset
    // inside it, and a position with no listing makes at() throw.
    void Plan(const ProgramStreamEntry&, AUByteIterator& cursor, uint32_t) override {
        Reset();
        AddChunk(ChunkKind::kHeader, 23);
        const uint64_t at = cursor.Iterator().BytePosition() + cursor.GetOffset();
        for (const Chunk& chunk : layouts_.at(at)) AddChunk(chunk.kind, chunk.size);
    }

  private:
    Layouts layouts_;
};

// PayloadOffsetOfFirstAU counts the data and end-code bytes in front of the first data chunk that
// starts on an AU boundary, or all of them when none does. With 300-byte AUs, the pack at 400
// reaches the AU at 600 after 100+100 bytes, giving 200. At 1100 the 250-byte chunk crosses 1200,
// but the next chunk starts at 1350 inside an AU, so all 250+100+4 = 354 bytes count. Padding
// never counts.
TEST(DataPackerTest, TheFirstAUPointerCountsTheDataBeforeTheFirstAUThatBegins) {
    constexpr ChunkKind kData = ChunkKind::kAUData;
    constexpr ChunkKind kEnd = ChunkKind::kSequenceEndCode;
    constexpr ChunkKind kPadding = ChunkKind::kPESPadding;
    constexpr uint32_t kAUBytes = 300;
    struct Case {
        const char* name;
        std::vector<Chunk> chunks;
        uint16_t offset;
    };
    // Each pack starts where the previous one's data ends: at bytes 0, 400, 800, 1100, 1450
    // and 1700 of a stream of 300-byte AUs.
    const std::vector<Case> cases = {
        {"starts on an AU", {{kData, 300}, {kData, 100}, {kPadding, 100}}, 0},
        {"two pieces of one AU", {{kData, 100}, {kData, 100}, {kData, 200}}, 200},
        {"ends its AU, then one begins", {{kData, 100}, {kData, 200}}, 100},
        {"one piece across a boundary", {{kData, 250}, {kData, 100}, {kEnd, 4}}, 354},
        {"an end code before the next AU", {{kData, 50}, {kEnd, 4}, {kData, 200}}, 54},
        {"inside one AU", {{kData, 50}, {kPadding, 200}}, 50},
    };
    ListedChunkPlan::Layouts layouts;
    std::vector<uint32_t> data_bytes;
    // Each pack's layout is keyed by where the previous packs' data ended; end codes and padding
    // do not advance the position.
    uint64_t at = 0;
    for (const Case& c : cases) {
        layouts[at] = c.chunks;
        uint32_t data = 0;
        for (const Chunk& chunk : c.chunks) data += chunk.kind == kData ? chunk.size : 0;
        data_bytes.push_back(data);
        at += data;
    }
    AudioAUList ac3(PlanStreamType::kAC3);
    // Adds AUs until they cover the last pack's data plus one more AU: seven AUs, 2100 bytes, for
    // 1750 bytes of data.
    for (uint64_t i = 0; i * kAUBytes < at + kAUBytes; ++i)
        ac3.AddAU({kAUBytes, static_cast<int64_t>(i) * 42336000});
    Leaves leaves({kFrame});
    // The pack list is built by hand with the listed plan: one pack per case, each sized by its
    // data bytes and all on one leaf.
    PackList list(ac3, nullptr, std::make_unique<ListedChunkPlan>(std::move(layouts)));
    for (uint32_t data : data_bytes) list.Append({data, &leaves[0]});
    Pack pack = list.Begin();
    for (const Case& c : cases) {
        EXPECT_EQ(PayloadOffsetOfFirstAU(pack), c.offset) << c.name;
        ++pack;
    }
}

}  // namespace
}  // namespace lumora
