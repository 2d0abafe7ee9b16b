/*
 * Tests writing audio object files from a multiplexed ATS plan. A fixture builds one audio object
 * whose LPCM source is a file of seeded pseudo-random bytes. MuxATS then plans the packs, and
 * WriteAOBFiles writes them as ATS_nn_1.AOB into a temporary folder. The first test parses every
 * pack back, rebuilds the LPCM payload against the source, checks the real-time stream's counting
 * values and reruns a decoder buffer model. The second checks 2054-byte packs behind sector
 * headers, and that a truncated source leaves no file. Both tests call MuxATS before
 * WriteAOBFiles.
 */
#include "mux/aob_file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "audio_zone_fixture.h"
#include "audio_zone_pack_parser.h"
#include "file_bytes.h"
#include "mux/ats_muxer.h"
#include "mux/dvd_audio_au_lists.h"
#include "mux/mux_factory.h"
#include "mux/pack_list.h"
#include "mux/pack_list_map.h"
#include "planning/aob_node.h"
#include "planning/ats_plan.h"
#include "pstd_checker.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

// A play time of aus units is aus * 22500 ticks, so 1200 units give 27000000 ticks.
constexpr int64_t kAUTicks = 22500;  // 1/1200 s

using testing::ReadFileBytes;
using testing::Stereo48;

class AOBFileWriterTest : public ::testing::Test {
  protected:
    // One audio object of one track (with recording codes) and LPCM plus real-time streams,
    // reading a source of fixed pseudo-random bytes.
    CAOBNode& AddObject(int64_t aus) {
        // The ID is the number of objects after appending, so the first object gets 1.
        CAOBNode& aob = set_.AppendAOB();
        aob.SetID(static_cast<uint32_t>(set_.AOBs().size()));
        CATrackNode& track = aob.AppendTrack();
        EncodeUPCEAN(track.ISRC(), "1234567890128");
        EncodeISRC(track.ISRC(), "AAB120034567");
        track.AppendIndex().SetPlayTime(aus * kAUTicks);
        aob.SetAudioType(Stereo48());
        aob.SetDRC(0x80);
        AddPCM48AUList(aob.AULists(), aus * kAUTicks, Stereo48(), 0, ProgressRange());
        AddRTIAUList(aob.AULists(), aus * kAUTicks, 0);
        // The source holds one frame of bytes per access unit. Seed 7 makes it identical on every
        // run, so the payload comparison is repeatable.
        source_.resize(static_cast<size_t>(aus) * Stereo48().FrameBytes());
        std::mt19937 random(7);
        for (uint8_t& byte : source_) byte = static_cast<uint8_t>(random());
        const auto path = folder_ / "src.pcm";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(source_.data()),
                   static_cast<std::streamsize>(source_.size()));
        aob.SetSourceFileName(path.string());
        return aob;
    }

    testing::TempFolder folder_;
    MuxFactory factory_;
    // scoped_ is declared after factory_, so it is built after it and destroyed before it.
    ScopedMuxObjectFactory scoped_{factory_};
    ATSPlan set_;
    std::vector<uint8_t> source_;
};

TEST_F(AOBFileWriterTest, EveryPackParsesAndTheLPCMPayloadIsTheSource) {
    AddObject(1200);
    MuxATS(set_, ProgressRange(), folder_.Path().string() + "/");
    int steps = 0;
    // Set number 2 gives the file name ATS_02_1.AOB. The callback must run once per written pack.
    WriteAOBFiles(set_, 2, folder_.Path().string() + "/", false, nullptr, [&] { ++steps; });
    const std::vector<uint8_t> file = ReadFileBytes(folder_ / "ATS_02_1.AOB");
    ASSERT_EQ(file.size(), size_t{set_.PackCount()} * 2048);
    EXPECT_EQ(steps, static_cast<int>(set_.PackCount()));

    std::vector<uint8_t> payload;
    std::vector<int> ringNumbers;
    std::vector<testing::pstd::Pack> modelPacks;
    int64_t lastSCR = -1;
    int rtiValue = 0x8000;
    // Each 2048-byte pack must parse and carry a larger SCR than the one before it. Sub-stream
    // 0xA0 is treated as LPCM, and every other pack must be 0x48.
    for (size_t at = 0; at < file.size(); at += 2048) {
        SCOPED_TRACE(at / 2048);
        const auto pack = testing::ParseAudioZonePack(file.data() + at);
        ASSERT_EQ(pack.error, "");
        EXPECT_GT(pack.scr, lastSCR);
        lastSCR = pack.scr;
        const int stream = static_cast<int>(pack.subStream == 0xA0 ? PlanStreamType::kAPCM48
                                                                   : PlanStreamType::kRTI);
        modelPacks.push_back({pack.scr, stream, pack.payloadSize, pack.payloadOffset});
        const uint8_t* body = file.data() + at + pack.payloadOffset;
        if (pack.subStream == 0xA0) {
            // h is found 14 bytes before the payload, plus any private stuffing. Its byte 1 must
            // count 0 to 31 and wrap. The first LPCM pack must also bring an 18-byte system header
            // and 0xC1 at byte 2.
            const uint8_t* h = file.data() + at + pack.payloadOffset - 14 - pack.privateStuffing;
            ringNumbers.push_back(h[1]);
            EXPECT_EQ(h[7], 0x0F);
            EXPECT_EQ(h[8], 0x0F);
            EXPECT_EQ(h[10], 0x01);
            EXPECT_EQ(h[11], 0x80);
            if (ringNumbers.size() == 1) {
                EXPECT_EQ(pack.systemHeaderLength, 18);
                EXPECT_EQ(h[2], 0xC1);
            }
            payload.insert(payload.end(), body, body + pack.payloadSize);
        } else {
            ASSERT_EQ(pack.subStream, 0x48);
            // The real-time payload is little-endian 16-bit values counting from 0x8000 to 0x83FF
            // and wrapping, and the count carries on across packs.
            for (int i = 0; i + 1 < pack.payloadSize; i += 2) {
                ASSERT_EQ(body[i] | (body[i + 1] << 8), rtiValue);
                rtiValue = rtiValue == 0x83FF ? 0x8000 : rtiValue + 1;
            }
        }
    }
    EXPECT_EQ(payload, source_);

    // The forward decoder model reruns on the written packs against the planned units.
    std::vector<testing::pstd::AccessUnit> units;
    // Rebuilds each planned pack list's access units, with stream kind, PTS and size, as input for
    // the buffer model.
    for (auto& [key, base] : set_.AOBs()[0].PackLists()) {
        auto* list = dynamic_cast<PackList*>(base.get());
        for (AUIterator au = list->AUs().Begin(); !au.AtEnd(); au.Next())
            units.push_back({static_cast<int>(key.kind), au.PTS(), au.Bytes()});
    }
    const std::map<int, int64_t> buffers = {{static_cast<int>(PlanStreamType::kAPCM48), 10240},
                                            {static_cast<int>(PlanStreamType::kRTI), 10240}};
    EXPECT_EQ(testing::pstd::Check(modelPacks, units, buffers, 10080000.0),
              std::vector<std::string>{});
    // At least 34 LPCM packs are needed, so the counter is seen to wrap from 31 to 0 at least
    // once.
    ASSERT_GT(ringNumbers.size(), 33u);
    for (size_t i = 0; i < ringNumbers.size(); ++i) EXPECT_EQ(ringNumbers[i], int(i % 32)) << i;
}

// With sector headers on, each pack takes 2054 bytes: 6 header bytes, then the 2048-byte pack. The
// first header byte comes from plain for the 0x48 stream and from scrambled otherwise.
TEST_F(AOBFileWriterTest, SectorHeadersMake2054BytePacksAndAShortSourceRemovesTheFile) {
    AddObject(300);
    MuxATS(set_, ProgressRange(), folder_.Path().string() + "/");
    AOBSectorHeaders headers;
    headers.plain[0] = 0xA1;
    headers.scrambled[0] = 0xE9;
    WriteAOBFiles(set_, 1, folder_.Path().string() + "/", true, &headers, nullptr);
    const std::vector<uint8_t> file = ReadFileBytes(folder_ / "ATS_01_1.AOB");
    ASSERT_EQ(file.size(), size_t{set_.PackCount()} * 2054);
    for (size_t at = 0; at < file.size(); at += 2054) {
        const auto pack = testing::ParseAudioZonePack(file.data() + at + 6);
        ASSERT_EQ(pack.error, "");
        EXPECT_EQ(file[at], pack.subStream == 0x48 ? 0xA1 : 0xE9);
    }

    // Cutting the source to 1000 bytes makes the next write run short of data. It must throw and
    // remove ATS_03_1.AOB.
    std::filesystem::resize_file(set_.AOBs()[0].SourceFileName(), 1000);
    EXPECT_THROW(WriteAOBFiles(set_, 3, folder_.Path().string() + "/", false, nullptr, nullptr),
                 std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "ATS_03_1.AOB"));
}

}  // namespace
}  // namespace lumora
