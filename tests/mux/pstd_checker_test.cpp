/*
 * Checks the multiplexers against the independent target-decoder model in pstd_checker.h. The
 * first test has VOBMuxer and AdvancedMuxer each multiplex a fixture's AC-3 and subpicture
 * streams, converts the planned packs and the known access units into the model's terms, and
 * requires an empty fault list. The second test feeds the model hand-built packs and shows that it
 * reports packs that are too close together, too late or too full.
 */
#include "pstd_checker.h"

#include <gtest/gtest.h>

#include "mux/vob_muxer.h"
#include "mux_stream_fixture.h"

namespace lumora {
namespace {

using testing::AC3Stream;
namespace pstd = testing::pstd;

constexpr int64_t kSecond = 27000000;
// Mux rate in bits per second: 27e6 * 8 / 10,080,000 is about 21.43 ticks per byte, so a 2048-byte
// pack needs 43885 ticks.
constexpr double kRate = 10080000.0;
constexpr int kFrames = 30;
constexpr int64_t kSubpictureBytes = 40000;
// Buffer sizes keyed by the model's stream numbers, 0 for the AC-3 and 1 for the subpicture, as
// Units and Packs assign them.
const std::map<int, int64_t> kBuffers{{0, 4096}, {1, 53248}};

// The streams' access units as the fixture makes them: AC-3 frames every 32 ms from 0, one
// subpicture decoded at 0.
std::vector<pstd::AccessUnit> Units() {
    std::vector<pstd::AccessUnit> units;
    for (int i = 0; i < kFrames; ++i) {
        units.push_back({0, i * testing::kAC3FrameTicks, testing::kAC3FrameBytes});
    }
    units.push_back({1, 0, kSubpictureBytes});
    return units;
}

// The planned packs with their SCRs, elementary bytes and where those begin.
std::vector<pstd::Pack> Packs(AC3Stream& stream) {
    std::vector<pstd::Pack> packs;
    for (auto& [key, base] : stream.PackLists()) {
        auto* list = dynamic_cast<PackList*>(base.get());
        for (Pack pack = list->Begin(); !pack.AtEnd(); ++pack) {
            // Subpicture packs become stream 1 and every other pack becomes stream 0, which is how
            // kBuffers and Units number the streams.
            pstd::Pack out{pack.SCR(), key.kind == PlanStreamType::kSPU ? 1 : 0, 0, 0};
            for (const Chunk& chunk : pack.Chunks()) {
                // Access-unit data is summed into bytes; any other chunk that comes before the
                // first data chunk moves where the data begins, and other chunks after the data
                // are not counted.
                if (chunk.kind == ChunkKind::kAUData) {
                    out.bytes += chunk.size;
                } else if (out.bytes == 0) {
                    out.offset += chunk.size;
                }
            }
            packs.push_back(out);
        }
    }
    return packs;
}

template <typename Muxer>
void Multiplex(AC3Stream& stream, Muxer& muxer) {
    for (auto& [key, base] : stream.PackLists()) {
        auto* list = dynamic_cast<PackList*>(base.get());
        // Each list gets an SCR table as long as its pack list before the muxer runs.
        list->SizeSCRTable(list->PackCount());
    }
    StreamKey overflow;
    bool forced = false;
    while (!muxer.Step(true, overflow, forced)) ASSERT_EQ(overflow.kind, PlanStreamType::kNone);
}

TEST(PSTDCheckerTest, MultiplexedStreamsPlayInTheTargetDecoder) {
    {
        AC3Stream stream(kFrames, kSecond, kSubpictureBytes);
        VOBMuxer muxer(&stream, 1620000, kSecond);
        Multiplex(stream, muxer);
        EXPECT_EQ(pstd::Check(Packs(stream), Units(), kBuffers, kRate), std::vector<std::string>{});
    }
    {
        AC3Stream stream(kFrames, kSecond, kSubpictureBytes);
        AdvancedMuxer muxer(&stream, 1620000, kSecond);
        Multiplex(stream, muxer);
        EXPECT_EQ(pstd::Check(Packs(stream), Units(), kBuffers, kRate), std::vector<std::string>{});
    }
}

TEST(PSTDCheckerTest, FindsLateCrowdedAndOverfullPacks) {
    // Two 2000-byte audio packs 1000 ticks apart, the second too late for its unit at 44100.
    const std::vector<pstd::Pack> packs{{0, 0, 2000, 20}, {1000, 0, 2000, 20}};
    const std::vector<pstd::AccessUnit> units{{0, 44000, 2000}, {0, 44100, 2000}};
    const std::vector<std::string> faults = pstd::Check(packs, units, {{0, 4096}}, kRate);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "pack 1 starts 1000 ticks after the one before");
    EXPECT_NE(faults[1].find("access unit at 44100 lacks"), std::string::npos);
    // Three packs long before their units overflow a 4096-byte buffer.
    const std::vector<pstd::Pack> early{
        {0, 0, 2000, 20}, {50000, 0, 2000, 20}, {100000, 0, 2000, 20}};
    // The packs are 50000 ticks apart, more than 43885, and all 6000 bytes arrive before the unit
    // needs them, so the only faults come from 6000 bytes sitting in a 4096-byte buffer.
    const std::vector<pstd::AccessUnit> late{{0, kSecond, 6000}};
    EXPECT_FALSE(pstd::Check(early, late, {{0, 4096}}, kRate).empty());
}

}  // namespace
}  // namespace lumora
