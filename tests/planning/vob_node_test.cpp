/*
 * Exercises the VOB plan tree of blocks, VNodes, cells and VOBUs. Moving a VNode's start shifts
 * the starts beneath it by the difference, while play times stay. Cells and VOBUs point to their
 * owners, a copy re-points them, and VNode totals sum over their VOBUs. The VOBMuxTest cases give
 * a VNode AU lists and fake pack lists, then check the muxers and planners built from them and
 * which VOBs a seamless block muxes together; the last test pins the text layout of Dump.
 */
#include "planning/vob_node.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "fake_mux_factory.h"
#include "planning/pci_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/video_au_list.h"
#include "planning/vob_set.h"

namespace lumora {
namespace {

using testing_support::FakeMuxFactory;
using testing_support::FakePackList;
using Type = PlanStreamType;

// The VOB starts at 0, with a cell at 0 and a VOBU at 300, then moves to 27000000. Every start and
// both audio gap starts gain 27000000, while play times and gap durations stay.
TEST(VOBNodeTest, MovingAVOBShiftsOnlyStartsOfCellsVOBUsAndGaps) {
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    vob.SetPlayTime(900);
    CCellNode& cell = vob.AppendCell();
    cell.SetStartTime(0);
    cell.SetPlayTime(900);
    CVobuNode& vobu = cell.AppendVOBU();
    vobu.SetStartTime(300);
    vobu.SetPlayTime(600);
    vobu.SetVidPlayTime(500);
    vob.AudioGaps().push_back({100, 10, 200, 20});

    vob.SetStartTime(27000000);
    EXPECT_EQ(vob.StartTime(), 27000000);
    EXPECT_EQ(vob.PlayTime(), 900);
    EXPECT_EQ(cell.StartTime(), 27000000);
    EXPECT_EQ(cell.PlayTime(), 900);
    EXPECT_EQ(vobu.StartTime(), 27000300);
    EXPECT_EQ(vobu.PlayTime(), 600);
    // VidStopTime is the VOBU start plus its video play time: 27000300 + 500.
    EXPECT_EQ(vobu.VidStopTime(), 27000800);
    const AudioGap& gap = vob.AudioGaps().front();
    EXPECT_EQ(gap.Gap1Start, 27000100);
    EXPECT_EQ(gap.Gap1Duration, 10);
    EXPECT_EQ(gap.Gap2Start, 27000200);
    EXPECT_EQ(gap.Gap2Duration, 20);

    // Setting the same start again moves nothing, so the shift is the difference from the current
    // start.
    vob.SetStartTime(27000000);
    EXPECT_EQ(vobu.StartTime(), 27000300);
}

TEST(VOBNodeTest, CellsAndVOBUsKnowTheirOwnersAndCopiesAdoptTheirVOBUs) {
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    // An empty VNode reports LBN 0 and no packs.
    EXPECT_EQ(vob.FirstLBN(), 0u);
    EXPECT_EQ(vob.PackCount(), 0u);
    CCellNode& first = vob.AppendCell();
    first.SetID(2);
    CVobuNode& vobu = first.AppendVOBU();
    // Every SRI index starts at 0xFFFF; index 42 lies outside the slots and throws, as does
    // SetAngleUnitSize given 9.
    for (uint8_t i = 0; i < CVobuNode::kSRICount; ++i) EXPECT_EQ(vobu.SRIIndex(i), 0xFFFF);
    EXPECT_THROW(vobu.SRIIndex(42), std::runtime_error);
    EXPECT_THROW(vobu.SetAngleUnitSize(9, 1), std::runtime_error);
    vobu.SetLBNumber(77);
    vobu.SetPackCount(5);
    first.AppendVOBU().SetPackCount(3);
    // The VOBU takes its cell ID from the cell it was appended to, whose ID 2 was set beforehand.
    EXPECT_EQ(vobu.CellID(), 2u);
    EXPECT_EQ(&vob.Cells().front(), &first);

    // Appending many cells never moves the first one.
    for (int i = 0; i < 100; ++i) vob.AppendCell();
    EXPECT_EQ(&vob.Cells().front(), &first);
    // The VNode's first LBN comes from its first VOBU, and its counts sum both VOBUs: 5 + 3 = 8
    // packs.
    EXPECT_EQ(vob.FirstLBN(), 77u);
    EXPECT_EQ(vob.VOBUCount(), 2u);
    EXPECT_EQ(vob.PackCount(), 8u);

    // Copying a cell points the copied VOBUs at the copy and leaves the originals with the source
    // cell.
    const CCellNode copy(first);
    EXPECT_EQ(copy.VOBUs().front().Owner(), &copy);
    EXPECT_EQ(first.VOBUs().front().Owner(), &first);
    EXPECT_EQ(copy.PackCount(), 8u);
}

class VOBMuxTest : public ::testing::Test {
  protected:
    // Adds AU lists and pack lists of the kinds to the VOB.
    static void AddStreams(CVNode& vob, std::initializer_list<Type> kinds) {
        // Each kind gets its own AU list and a fake pack list of 2 under stream number 0, so three
        // kinds give six packs.
        for (Type kind : kinds) {
            std::unique_ptr<AUList> list;
            if (kind == Type::kVideo) list = std::make_unique<VideoAUList>(450450);
            if (kind == Type::kSPU) list = std::make_unique<SPUAUList>(300);
            if (kind == Type::kNAV || kind == Type::kHLI) {
                list = std::make_unique<PCIAUList>(kind, 450450);
            }
            Insert(vob.AULists(), std::move(list), 0);
            vob.PackLists().emplace(StreamKey{kind, 0}, std::make_unique<FakePackList>(2));
        }
    }

    FakeMuxFactory factory_;
};

TEST_F(VOBMuxTest, VideoBufferGrowsOnlyWithAssetCompliance3) {
    // Only compliance 3 raises the video buffer size; compliance 0 keeps the smaller one.
    for (int32_t compliance : {0, 3}) {
        VOBSNode set;
        set.SetAssetCompliance(compliance);
        CVNode& vob = set.AppendBlock(CBlockNode()).AppendVNode();
        vob.SetAngleNumber(2);
        AddStreams(vob, {Type::kNAV, Type::kVideo, Type::kSPU});
        EXPECT_EQ(vob.ProgramStream::PackCount(), 6u);
        StreamMuxerMap muxers;
        vob.MakeStreamMuxers(muxers);
        ASSERT_EQ(muxers.size(), 3u);
        const StreamKey video{Type::kVideo, 0};
        const StreamKey nav{Type::kNAV, 0};
        const StreamKey spu{Type::kSPU, 0};
        EXPECT_EQ(muxers[video].video_buffer_size, compliance == 3 ? 1425408u : 237568u);
        // The VOB's angle number is handed on to the NAV muxer.
        EXPECT_EQ(muxers[nav].angle_number, 2u);
        // SPU's key sorts last of the three, so its muxer must be wired to the last pack list in
        // the map.
        EXPECT_EQ(muxers[spu].packs, vob.PackLists().rbegin()->second.get());
    }
}

TEST_F(VOBMuxTest, HighlightStreamIsIllegalInAVOBAndEarlierPlannersStay) {
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    AddStreams(vob, {Type::kNAV, Type::kHLI, Type::kVideo});
    PackListPlannerMap planners;
    try {
        // Planners are made in key order: NAV's is added before HLI throws, and it stays in the
        // map.
        vob.MakePackListPlanners(planners);
        FAIL() << "HLI accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Illegal stream type in VOB.");
    }
    ASSERT_EQ(planners.size(), 1u);
    EXPECT_EQ(planners.begin()->first.kind, Type::kNAV);
    StreamMuxerMap muxers;
    // Building muxers for the same set of streams throws as well.
    EXPECT_THROW(vob.MakeStreamMuxers(muxers), std::runtime_error);
}

TEST_F(VOBMuxTest, SeamlessBlockConsidersTheFirstVOBOfTheBlockBefore) {
    VOBSNode set;
    CBlockNode seamless;
    seamless.SetSeamless(1);
    CVNode& first = set.AppendBlock(seamless).AppendVNode();
    // AppendBlock copies the seamless block into the set, so a second VOB is appended through
    // Blocks() and the first block ends up with two VOBs.
    set.Blocks()[0].AppendVNode();
    CVNode& second = set.AppendBlock(seamless).AppendVNode();
    CBlockNode plain;
    CVNode& third = set.AppendBlock(plain).AppendVNode();

    // A VOB in a seamless block muxes with the first VOB of the block before it; the first block
    // has none before it, and a plain block sees only itself.
    EXPECT_EQ(first.MuxerStreams(), std::vector<ProgramStream*>{&first});
    EXPECT_EQ(second.MuxerStreams(), (std::vector<ProgramStream*>{&first, &second}));
    EXPECT_EQ(third.MuxerStreams(), std::vector<ProgramStream*>{&third});
    // The factory counted one nav info for each of the four VNodes appended.
    EXPECT_EQ(factory_.NavInfos(), 4);
    second.SetID(3);
    // The nav info's VOB ID follows the ID set on the VOB.
    EXPECT_EQ(second.NavInfo().VOBID(), 3u);
}

// Times are divided by 300 in the dump: play time 3000 prints as 10 and gap values 300 to 1200 as
// 1 to 4, while TimeOffset prints the raw 600.
TEST(VOBNodeDumpTest, WritesTheNestedDumpWithTimesIn90kHz) {
    CBlockNode block;
    block.SetBlockType(1);
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    vob.SetPlayTime(3000);
    // The start is set before the cell exists and the gap is added after, so neither is shifted:
    // the cell starts at 0 and gap 1 at 300.
    vob.SetStartTime(600);
    vob.AudioGaps().push_back({300, 600, 900, 1200});
    CCellNode& cell = vob.AppendCell();
    cell.SetPlayTime(3000);
    cell.SetID(1);
    cell.SetDiscon(1);
    CVobuNode& vobu = cell.AppendVOBU();
    vobu.SetPlayTime(1500);
    vobu.SetLBNumber(9);
    // Only SRI slots 0 and 41 are set; the other 40 print 65535.
    vobu.SetSRIIndex(0, 1);
    vobu.SetSRIIndex(41, 2);
    std::ostringstream out;
    block.Dump(out);
    const std::string none = "  65535";
    auto repeat = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += none;
        return text;
    };
    // The 42 slots print in rows of 1, 4, 15, 1, 1, 15, 4 and 1 entries, each row indented 15
    // spaces and each entry 7 characters wide.
    const std::string indent(15, ' ');
    EXPECT_EQ(out.str(),
              "      ##BLOCK\n"
              "      BlockType: 1\n"
              "        ##VNODE\n"
              "        PlayTime:      10\n"
              "        LBN:           9\n"
              "        VOBID:         1\n"
              "        TimeOffset:    600\n"
              "        AudioBound:    0\n"
              "        AngleNumber:   0\n"
              "          ##AUDIOGAP\n"
              "          Gap1Start:    1\n"
              "          Gap1Duration: 2\n"
              "          Gap2Start:    3\n"
              "          Gap2Duration: 4\n"
              "          ##CNODE\n"
              "          StartTime:    0\n"
              "          PlayTime:     10\n"
              "          StopTime:     10\n"
              "          LBN:          9\n"
              "          ID:           1\n"
              "          Discon:       1\n"
              "            ##VOBUNODE\n"
              "            StartTime:   0\n"
              "            PlayTime:    5\n"
              "            StopTime:    5\n"
              "            LBNumber:    9\n"
              "            PackCount:   0\n"
              "            MuxRate:     10080000\n"
              "            ILVUNum:     0\n"
              "            VidPlayTime: 0\n"
              "            SeqEnd:      0\n"
              "            SRI_Indexes: \n" +
                  indent + "      1\n" + indent + repeat(4) + "\n" + indent + repeat(15) + "\n" +
                  indent + repeat(1) + "\n" + indent + repeat(1) + "\n" + indent + repeat(15) +
                  "\n" + indent + repeat(4) + "\n" + indent + "      2\n");
}

}  // namespace
}  // namespace lumora
