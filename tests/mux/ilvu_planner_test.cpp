/*
 * Exercises interleaved-unit planning. DirectorsILVUPlanner's skip arithmetic and merging run on
 * hand-made unit lists. PlanInterleavedUnits and CheckInterleavedUnits run on blocks built from
 * half-second VOBUs. Both calls take a block plus the sector jump of what follows it, and they
 * return the block's own skip, which is 0 for a contiguous block. They also set each VOBU's unit
 * number, unit start flag and mux rate. Failures are compared by their message text through
 * MessageOf.
 */
#include "mux/ilvu_planner.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "planning/planning_error.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Clock ticks in one second; every VOBU built here lasts kHalfSecond.
constexpr int64_t kSecond = 27000000;
constexpr int64_t kHalfSecond = kSecond / 2;

// A VOB of VOBUs half a second long, each of the given pack count, back to back in time.
CVNode& AddVOB(CBlockNode& block, const std::vector<int32_t>& packs) {
    CVNode& vob = block.AppendVNode();
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    // Each VOBU starts where the previous one ended, and its range covers exactly its own half
    // second. The VOB's play time is the sum, so three VOBUs give 1.5 s.
    int64_t time = 0;
    for (int32_t count : packs) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(time);
        vobu.SetPlayTime(kHalfSecond);
        vobu.SetRangeStart(time);
        vobu.SetRangeEnd(time + kHalfSecond);
        vobu.SetPackCount(count);
        time += kHalfSecond;
    }
    vob.SetPlayTime(time);
    return vob;
}

// Flattens the VOBUs of all cells in order. The pointers point into the tree, so writes through
// them change the block.
std::vector<CVobuNode*> VOBUs(CVNode& vob) {
    std::vector<CVobuNode*> out;
    for (CCellNode& cell : vob.Cells()) {
        for (CVobuNode& vobu : cell.VOBUs()) out.push_back(&vobu);
    }
    return out;
}

// Returns the thrown message, or "no error" when the call returns normally, so both outcomes
// compare as strings.
template <typename Call>
std::string MessageOf(Call call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

// Units are given size first, with a VOBU count of 1. Skip(i) is VOB 0's unit i size plus 5%,
// truncated: 100 becomes 105 and 40 becomes 42, and there is none for a third unit. Among the
// per-unit skips, VOB 0's first unit gets VOB 1's first unit (120) plus 42, VOB 1's first unit
// gets 42, VOB 0's second gets 60, and the last unit gets nothing.
TEST(ILVUSkipTest, JumpsOverEveryOtherVOBsUnitWithMargin) {
    DirectorsILVUPlanner planner;
    planner.VOBs().resize(2);
    planner.VOBs()[0].units = {{100, 0, 0, 0, 1, 0}, {40, 0, 0, 0, 1, 0}};
    planner.VOBs()[1].units = {{120, 0, 0, 0, 1, 0}, {60, 0, 0, 0, 1, 0}};
    planner.AssignSkips();

    EXPECT_EQ(planner.Skip(0), 105u);
    EXPECT_EQ(planner.Skip(1), 42u);
    EXPECT_EQ(planner.Skip(2), 0u);
    EXPECT_EQ(planner.VOBs()[0].units[0].skip, 42u + 120u);
    EXPECT_EQ(planner.VOBs()[1].units[0].skip, 42u);
    EXPECT_EQ(planner.VOBs()[0].units[1].skip, 60u);
    EXPECT_EQ(planner.VOBs()[1].units[1].skip, 0u);

    // Merging ILVU 0 sums the sizes (100 + 40 = 140) and the VOBU counts, leaving one ILVU.
    // Skip(0) becomes 140 × 1.05 = 147.
    planner.Merge(0);
    ASSERT_EQ(planner.ILVUCount(), 1u);
    EXPECT_EQ(planner.VOBs()[0].units[0].size, 140u);
    EXPECT_EQ(planner.VOBs()[0].units[0].vobuCount, 2u);
    EXPECT_EQ(planner.Skip(0), 147u);
}

// A contiguous block with no following jump needs no skip of its own, so the call returns 0. Every
// VOBU keeps unit number 0 and the base mux rate.
TEST(ContiguousBlockTest, WithoutFollowingJumpEveryVOBUStaysAtTheBaseRate) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = AddVOB(block, {200, 200, 200});
    EXPECT_EQ(PlanInterleavedUnits(block, 0), 0u);
    for (CVobuNode* vobu : VOBUs(vob)) {
        EXPECT_DOUBLE_EQ(vobu->MuxRate(), 10080000.0);
        EXPECT_EQ(vobu->ILVUNum(), 0);
    }
}

// The following jump of 19999 sectors is one below the refused 20000. The block's last 1.5 s are
// numbered unit 1 and capped at 7000000. Since 2.5 s − 1.5 s = 1.0 s, VOBUs 0 and 1 keep the base
// rate.
TEST(ContiguousBlockTest, LastStretchTakesTheRateOfTheJumpIntoTheBlock) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = AddVOB(block, {300, 100, 100, 100, 100});  // 2.5 s
    EXPECT_EQ(CheckInterleavedUnits(block, 19999), 0u);
    std::vector<CVobuNode*> vobus = VOBUs(vob);
    // The last 1.5 s are the last three VOBUs.
    for (size_t i = 0; i < vobus.size(); ++i) {
        EXPECT_EQ(vobus[i]->ILVUNum(), i >= 2 ? 1 : 0) << i;
        EXPECT_DOUBLE_EQ(vobus[i]->MuxRate(), i >= 2 ? 7000000.0 : 10080000.0) << i;
    }
}

// Three refusals: too little material before the block, a jump that is too long, and material too
// fast for the lower rate.
TEST(ContiguousBlockTest, RefusesWhatCannotLeadIntoAnInterleavedBlock) {
    CBlockNode short_block;
    short_block.SetBlockType(CBlockNode::kContiguous);
    AddVOB(short_block, {50, 50});  // 1.0 s
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(short_block, 100); }),
              "There must be at 1.5 seconds of contiguous material prior to an interleaved "
              "block.");
    // With a 20000-sector jump the skip error is reported rather than the short-material one, so
    // the jump limit is tested first.
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(short_block, 20000); }),
              "Interleave requires skip over 20000 sectors.");

    CBlockNode fast_block;
    fast_block.SetBlockType(CBlockNode::kContiguous);
    AddVOB(fast_block, {600, 600, 600, 600});  // about 19.7 Mbit/s
    // 600 packs of 2048 bytes every half second is 600 × 2048 × 8 × 2 = 19660800 bit/s. Only the
    // start of the message and its unit are checked, because the rate between them is computed.
    const std::string message = MessageOf([&] { PlanInterleavedUnits(fast_block, 100); });
    EXPECT_EQ(
        message.rfind("The 1.5 seconds prior to an interleaved block must be re-encoded below ", 0),
        0u)
        << message;
    EXPECT_NE(message.find("MBits/second."), std::string::npos) << message;
}

TEST(InterleavedBlockTest, RefusesBadBlocks) {
    CBlockNode unknown;
    unknown.SetBlockType(7);
    AddVOB(unknown, {10});
    CBlockNode lone;
    lone.SetBlockType(CBlockNode::kInterleaved);
    AddVOB(lone, {10, 10});
    CBlockNode pair;
    pair.SetBlockType(CBlockNode::kAngles);
    AddVOB(pair, {10, 10});
    AddVOB(pair, {10, 10});
    CBlockNode uneven;
    uneven.SetBlockType(CBlockNode::kAngles);
    AddVOB(uneven, {10, 10});
    AddVOB(uneven, {10, 10, 10});
    CBlockNode ragged;
    ragged.SetBlockType(CBlockNode::kAngles);
    AddVOB(ragged, {10, 10});
    // SetPlayTime(kSecond) matches what AddVOB already set for two half-second VOBUs, so only the
    // VOBU count differs between the angles.
    AddVOB(ragged, {10, 10}).SetPlayTime(kSecond);
    ragged.VOBs()[0]->Cells()[0].AppendVOBU();

    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(unknown, 0); }), "Unknown block type.");
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(lone, 0); }),
              "Bad number of VOBS in an Interleaved block.");
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(pair, 300); }),
              "Successive interleave blocks are illegal.");
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(uneven, 0); }),
              "All angles in an angle block must have the same duration.");
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(ragged, 0); }),
              "All angles in an angle block must have the same GOP structure and IVT pattern.");
}

// Six VOBUs per VOB: lone VOBUs are merged, so every unit holds at least two, and the check
// after "multiplexing" reads back the same units and the same skip.
TEST(InterleavedBlockTest, PlannedUnitsHoldTwoVOBUsAndVerifyAlike) {
    for (int32_t type : {CBlockNode::kInterleaved, CBlockNode::kAngles}) {
        CBlockNode block;
        block.SetBlockType(type);
        block.SetSeamless(1);
        CVNode& first = AddVOB(block, {100, 100, 100, 100, 100, 100});
        AddVOB(block, {120, 120, 120, 120, 120, 120});
        // Seamless is set, so a skip is computed and the check below can read it back.
        const uint32_t skip = PlanInterleavedUnits(block, 0);

        std::vector<CVobuNode*> vobus = VOBUs(first);
        uint32_t in_unit = 0;
        for (size_t i = 0; i < vobus.size(); ++i) {
            // `opens` is true at the last VOBU of a unit, where the VOBU count since the previous
            // unit end is checked and reset.
            const bool opens =
                i + 1 == vobus.size() || vobus[i + 1]->ILVUNum() != vobus[i]->ILVUNum();
            ++in_unit;
            if (opens) {
                EXPECT_GE(in_unit, 2u) << "type " << type << " VOBU " << i;
                in_unit = 0;
            }
            // ILVUStart must be set on the very first VOBU and on each VOBU whose unit number
            // differs from the one before it.
            const bool starts = i == 0 || vobus[i - 1]->ILVUNum() != vobus[i]->ILVUNum();
            EXPECT_EQ(vobus[i]->ILVUStart(), starts ? 1 : 0) << i;
        }
        uint32_t unit0_packs = 0;
        // Only VOB 0's unit 0 is counted, at 100 packs per VOBU, so a unit 0 of two VOBUs would
        // give 200 and an expected skip of 210.
        for (CVobuNode* vobu : vobus) unit0_packs += vobu->ILVUNum() == 0 ? 100 : 0;
        EXPECT_EQ(skip, static_cast<uint32_t>(unit0_packs * 1.05));
        EXPECT_GT(skip, 0u);
        // With seamless set, the check reads the planned unit numbers back and returns the same
        // skip; once seamless is cleared it returns 0.
        EXPECT_EQ(CheckInterleavedUnits(block, 0), skip);

        block.SetSeamless(0);
        EXPECT_EQ(CheckInterleavedUnits(block, 0), 0u);
    }
}

// Units too fast for their jumps: planning merges them until the jump into the block is too
// long; a multiplexed block whose units are too fast is refused by the check.
TEST(InterleavedBlockTest, TooFastMaterialCannotBeInterleaved) {
    const std::string message = "Unable to interleave angles.  Reencode at a lower bit rate.";
    CBlockNode planned;
    planned.SetBlockType(CBlockNode::kInterleaved);
    // Each VOBU is 6000 packs per half second, so merging never reaches units slow enough and
    // planning throws the shared message.
    AddVOB(planned, {6000, 6000, 6000, 6000});
    AddVOB(planned, {6000, 6000, 6000, 6000});
    EXPECT_EQ(MessageOf([&] { PlanInterleavedUnits(planned, 0); }), message);

    CBlockNode multiplexed;
    multiplexed.SetBlockType(CBlockNode::kAngles);
    for (int v = 0; v < 2; ++v) {
        // Each VOBU becomes its own 1000-pack unit, as if multiplexing had already numbered it, so
        // only CheckInterleavedUnits is exercised.
        std::vector<CVobuNode*> vobus = VOBUs(AddVOB(multiplexed, {1000, 1000, 1000}));
        for (size_t i = 0; i < vobus.size(); ++i) vobus[i]->SetILVUNum(static_cast<int16_t>(i));
    }
    EXPECT_EQ(MessageOf([&] { CheckInterleavedUnits(multiplexed, 0); }), message);
}

// A director's cut whose branches differ in length: every VOBU of the longer branch still
// belongs to a unit.
TEST(InterleavedBlockTest, EveryVOBUOfTheLongerBranchJoinsAUnit) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kInterleaved);
    AddVOB(block, {100, 100});
    CVNode& longer = AddVOB(block, {100, 100, 100, 100, 100, 100});
    // The longer branch's VOBUs start unassigned, at −1.
    for (CVobuNode* vobu : VOBUs(longer)) vobu->SetILVUNum(-1);
    PlanInterleavedUnits(block, 0);
    // Starting from −1 lets the first VOBU be unit 0. Numbers may only rise, by at most one per
    // VOBU, and ILVUStart must be set exactly where the number changes.
    int16_t previous = -1;
    for (CVobuNode* vobu : VOBUs(longer)) {
        EXPECT_GE(vobu->ILVUNum(), previous);
        EXPECT_LE(vobu->ILVUNum(), previous + 1);
        EXPECT_EQ(vobu->ILVUStart(), vobu->ILVUNum() != previous ? 1 : 0);
        previous = vobu->ILVUNum();
    }
    // The final VOBU must end up with a non-negative unit number.
    EXPECT_GE(previous, 0);
}

}  // namespace
}  // namespace lumora
