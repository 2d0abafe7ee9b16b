/*
 * Exercises the free functions that turn planned values into program chain record fields. These
 * cover BCD playback times with frame-rate bits, the user-operation mask, angle block modes,
 * still-time and subpicture limits, cell sector addresses, whole cell playback entries, subpicture
 * stream numbers, program maps, and dropping time search from a script chain. Each record is
 * attached before its fields are written or read. Refusals are checked through the text of the
 * thrown exception.
 */
#include "navigation/pgc_field_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "editor_test_support.h"
#include "planning/block_node.h"
#include "planning/nav_plan.h"
#include "planning/vob_node.h"
#include "records/pgc_gi.h"
#include "records/pgc_tables.h"

namespace lumora {
namespace {

// Runs the action and returns the message of any std::exception it throws, or "no error" when it
// returns normally; other thrown types pass through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

TEST(PGCFieldRules, PlaybackTimeIsBCDWithTheFrameRateBits) {
    struct Case {
        bool ntsc;
        uint32_t rate, frames;
    };
    // 90 000 000 ticks: 99 NTSC frames (3 s + 9) or 83 PAL frames (3 s + 8).
    for (const Case& c : {Case{true, 3, 9}, Case{false, 1, 8}}) {
        PGC_PB_TM time;
        time.Attach();
        SetPlaybackTime(time, 90000000, c.ntsc);
        EXPECT_EQ(time.hours.Get(), 0u);
        EXPECT_EQ(time.minutes.Get(), 0u);
        EXPECT_EQ(time.seconds.Get(), 3u);
        EXPECT_EQ(time.frameRate.Get(), c.rate);
        EXPECT_EQ(time.frames.Get(), c.frames);
    }
    PGC_PB_TM time;
    time.Attach();
    // A PAL frame lasts 1 080 000 ticks, so 1 h 23 min 45 s plus 17 frames must come out as the
    // BCD digits 0x01, 0x23, 0x45 and 0x17.
    SetPlaybackTime(time, int64_t{27000000} * (3600 + 23 * 60 + 45) + 1080000 * 17, false);
    EXPECT_EQ(time.hours.Get(), 0x01u);
    EXPECT_EQ(time.minutes.Get(), 0x23u);
    EXPECT_EQ(time.seconds.Get(), 0x45u);
    EXPECT_EQ(time.frames.Get(), 0x17u);
}

TEST(PGCFieldRules, OperationFourIsNeverProhibitedAndAudioMenusProhibitNothing) {
    // All 25 operations are requested. Bit 4 is still cleared for a title set chain, and every bit
    // is cleared for an audio manager chain.
    const std::vector<bool> all(25, true);
    PGC_UOP_CTL mask;
    mask.Attach();
    SetUserOperations(mask, all, kPGCKindVTS);
    for (size_t b = 0; b < 25; ++b) EXPECT_EQ(mask.prohibited[b].Get(), b == 4 ? 0u : 1u) << b;
    SetUserOperations(mask, all, kPGCKindAMG);
    for (size_t b = 0; b < 25; ++b) EXPECT_EQ(mask.prohibited[b].Get(), 0u) << b;
}

TEST(PGCFieldRules, AngleBlockModesAndRefusedAngleCounts) {
    const uint32_t modes[] = {1, 3, 1, 3};
    // The cell position wraps with the angle count. With two angles, cells 0 and 2 get mode 1 and
    // cells 1 and 3 get mode 3. The middle cell of three angles gets 2, and a lone angle gets 1.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(AngleBlockMode(c, 2), modes[c]);
    EXPECT_EQ(AngleBlockMode(1, 3), 2u);
    EXPECT_EQ(AngleBlockMode(0, 1), 1u);
    // Angle counts outside 1 to 9 are refused with a message that names the key and the value.
    for (int64_t angles : {0, 10}) {
        EXPECT_EQ(ErrorOf([&] { AngleBlockMode(0, angles); }),
                  "\"AGL_Ns\": " + std::to_string(angles) +
                      " is outside what the DVD format allows (1 to 9).");
    }
}

TEST(PGCFieldRules, StillTimeAndSubpictureNumbersFitTheirFields) {
    // With a first argument of 0 the field is 0 whatever the value. Otherwise 255 fits, and 256 is
    // refused with the key named in the message.
    EXPECT_EQ(StillTimeField(0, 5, "stillTime"), 0u);
    EXPECT_EQ(StillTimeField(1, 255, "stillTime"), 255u);
    EXPECT_NE(ErrorOf([] { StillTimeField(1, 256, "stillTime"); }).find("\"stillTime\": 256"),
              std::string::npos);
    EXPECT_EQ(SubpictureNumberField(31), 31u);
    EXPECT_NE(ErrorOf([] { SubpictureNumberField(32); }).find("at most 31"), std::string::npos);
}

TEST(PGCFieldRules, CellSectorsCoverTheFirstInterleavedUnitAndRefuseACellWithoutVOBU) {
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    vob.SetID(4);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    // Three VOBUs of 5 packs each sit at 10, 15 and 20, and the first two share interleaved unit
    // 0.
    const int16_t units[] = {0, 0, 1};
    uint32_t sector = 10;
    for (int16_t unit : units) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetLBNumber(sector);
        vobu.SetPackCount(5);
        vobu.SetILVUNum(unit);
        sector += 5;
    }
    C_PBI entry;
    entry.Attach();
    // The angle block gives the end of the first interleaved unit, 15 + 5 - 1 = 19, and the last
    // VOBU covers 20 to 24.
    SetCellSectors(entry, vob, cell, CBlockNode::kAngles);
    EXPECT_EQ(entry.C_FVOBU_SA.Get(), 10u);
    EXPECT_EQ(entry.C_FILVU_EA.Get(), 19u);
    EXPECT_EQ(entry.C_LVOBU_SA.Get(), 20u);
    EXPECT_EQ(entry.C_LVOBU_EA.Get(), 24u);
    // A contiguous block writes 0 for the interleaved unit end.
    SetCellSectors(entry, vob, cell, CBlockNode::kContiguous);
    EXPECT_EQ(entry.C_FILVU_EA.Get(), 0u);

    CCellNode& empty = vob.AppendCell();
    empty.SetID(2);
    // A cell without a VOBU yields no addresses and is refused, naming its cell and VOB.
    EXPECT_EQ(ErrorOf([&] { SetCellSectors(entry, vob, empty, CBlockNode::kContiguous); }),
              "Internal error: cell 2 of VOB 4 has no VOBU.");
}

TEST(PGCFieldRules, CellsOfATwoAngleBlockAlternateFirstAndLastMode) {
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    vob.SetID(1);
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    cell.SetPlayTime(90000000);
    cell.SetDiscon(1);
    CVobuNode& vobu = cell.AppendVOBU();
    vobu.SetLBNumber(7);
    vobu.SetPackCount(3);
    PGCellRef ref;
    ref.SetSeamless(1);
    ref.SetStillTime(30);
    ref.SetCellCommand(2);
    C_PBI entry;
    entry.Attach();
    const uint32_t modes[] = {1, 3, 1, 3};
    // The same entry is refilled for cells 0 to 3 of a two-angle block; the block type stays 1
    // while the mode alternates.
    for (uint32_t c = 0; c < 4; ++c) {
        FillCellPlayback(entry, ref, vob, cell, {CBlockNode::kAngles, c, 2, true, kPGCKindVTS});
        EXPECT_EQ(entry.C_CAT.C_BLK_MODE.Get(), modes[c]) << c;
        EXPECT_EQ(entry.C_CAT.C_BLK_TY.Get(), 1u);
    }
    EXPECT_EQ(entry.C_CAT.interleaved.Get(), 1u);
    EXPECT_EQ(entry.C_CAT.seamlessPlayback.Get(), 1u);
    EXPECT_EQ(entry.C_CAT.stcDiscontinuity.Get(), 1u);
    EXPECT_EQ(entry.C_CAT.seamlessAngleChange.Get(), 1u);
    EXPECT_EQ(entry.C_CAT.C_STILL_TM.Get(), 30u);
    EXPECT_EQ(entry.C_CAT.C_CMD_NR.Get(), 2u);
    // 90 000 000 ticks leave 9 frames, as in the NTSC case above, and the single VOBU at 7 with 3
    // packs ends at sector 9.
    EXPECT_EQ(entry.C_PBTM.frames.Get(), 9u);
    EXPECT_EQ(entry.C_LVOBU_EA.Get(), 9u);

    // Refilling for a contiguous audio manager cell clears the block mode, interleaving and
    // seamless angle change that were set above.
    FillCellPlayback(entry, ref, vob, cell, {CBlockNode::kContiguous, 1, 1, false, kPGCKindAMG});
    EXPECT_EQ(entry.C_CAT.C_BLK_MODE.Get(), 0u);
    EXPECT_EQ(entry.C_CAT.interleaved.Get(), 0u);
    EXPECT_EQ(entry.C_CAT.seamlessAngleChange.Get(), 0u);

    ref.SetStillTime(256);
    // Even a default context refuses a still time of 256.
    EXPECT_NE(ErrorOf([&] { FillCellPlayback(entry, ref, vob, cell, {}); }).find("\"stillTime\""),
              std::string::npos);
}

TEST(PGCFieldRules, SubpictureNumbersFollowTheVideosAspect) {
    PGC_SPST_CTLT entry;
    entry.Attach();
    // Stream 2 of a chain with three decode types, letterbox and pan-scan tracks among them.
    SubpictureControl control{2, true, 1, 3, true, true, true};
    SetSubpictureControl(entry, control);
    EXPECT_EQ(entry.available.Get(), 1u);
    EXPECT_EQ(entry.streamFor4x3.Get(), 1u);
    EXPECT_EQ(entry.streamForWide.Get(), 4u);
    EXPECT_EQ(entry.streamForLetterbox.Get(), 5u);
    EXPECT_EQ(entry.streamForPanScan.Get(), 3u);

    // With wideVideo cleared, only the 4:3 number stays and the wide, letterbox and pan-scan
    // numbers are zero.
    control.wideVideo = false;
    SetSubpictureControl(entry, control);
    EXPECT_EQ(entry.streamFor4x3.Get(), 1u);
    EXPECT_EQ(
        entry.streamForWide.Get() | entry.streamForLetterbox.Get() | entry.streamForPanScan.Get(),
        0u);

    // A value of 32 in the first position exceeds the limit of 31.
    control = {32, true, 0, 4, true, false, true};
    EXPECT_NE(ErrorOf([&] { SetSubpictureControl(entry, control); }).find("at most 31"),
              std::string::npos);
}

TEST(PGCFieldRules, ProgramMapEntersEachProgramAfterTheCellsBeforeIt) {
    PGCNode pgc;
    // Programs of 2, 1 and 3 cells begin at cells 1, 1 + 2 = 3 and 3 + 1 = 4.
    for (uint32_t cells : {2u, 1u, 3u}) {
        PGNode& program = pgc.AppendPG();
        for (uint32_t i = 0; i < cells; ++i) program.AppendCellRef();
    }
    PGC_PGMAP map;
    map.Attach();
    FillProgramMap(map, pgc);
    ASSERT_EQ(map.EN_CN.size(), 3u);
    EXPECT_EQ(map.EN_CN[0].cell.Get(), 1u);
    EXPECT_EQ(map.EN_CN[1].cell.Get(), 3u);
    EXPECT_EQ(map.EN_CN[2].cell.Get(), 4u);

    // With 300 cells in the first program, the cell numbers pass 255, and the map is refused.
    pgc.PGs().front().CellRefs().resize(300);
    EXPECT_NE(ErrorOf([&] { FillProgramMap(map, pgc); }).find("at most 255"), std::string::npos);
}

TEST(PGCFieldRules, DroppingTimeSearchClearsTheIntervalAndProhibitsTimePlay) {
    // p1's script allows time play and prohibits operation 1; p2 lists no operations at all.
    testing::Script script(R"(DVDTitle = { PGC = [
        p1 = { domain = "VTS"; timeInterval = 10; UOP = [ false, true ]; },
        p2 = { domain = "VTS"; timeInterval = 4; } ]; })");
    LMEditor root = script.Editor();
    for (const char* key : {"p1", "p2"}) {
        PGCEditor pgc;
        root.FindPGC(key, pgc);
        // The interval becomes 0 and operation 0 is set, whatever the chain held before.
        DropTimeSearch(pgc);
        EXPECT_EQ(pgc.GetTimeInterval(), 0u) << key;
        EXPECT_TRUE(pgc.GetUOP(0)) << key;
    }
    PGCEditor first;
    // Operation 1, true in p1's script, keeps its value.
    EXPECT_TRUE(root.FindPGC("p1", first).GetUOP(1)) << "the other items stay";
    EXPECT_GT(script.Changes(), 0u) << "the writes are recorded";
}

}  // namespace
}  // namespace lumora
