/*
 * Checks how finished VOB trees get their disc addresses. AddressInterleavedBlock fills in each
 * VOBU's unit flags and unit end address. It also writes the relative offset and size of the VOB's
 * next unit, and in angle blocks the offset and size of every angle's next unit.
 * AddressInterleavedUnits does the same work over a whole VOBS. NumberPacks gives VOBUs their
 * logical block numbers while it reports progress, and RebaseVOBTimes shifts each VOB's SCRs so
 * that its first navigation pack sits at zero. The trees are built by hand, and the expected
 * values come from the disc layout, in which the VOBs' units alternate.
 */
#include "mux/ilvu_addressing.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "mux/pack_list_map.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/pci_au_list.h"
#include "planning/vob_node.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

using testing::FixedChunkPlan;

// Passed as the second argument of the PCIAUList that AddMultiplexedVOB creates.
constexpr int64_t kField = 540000;

// A VOB whose VOBUs carry the given pack counts and unit numbers, all in cell 1.
CVNode& AddVOB(CBlockNode& block, const std::vector<int32_t>& packs,
               const std::vector<int16_t>& units) {
    // Each call appends a new VOB, so VOB order in the block follows call order. `units` is
    // indexed in step with `packs`, so it needs at least as many entries.
    CVNode& vob = block.AppendVNode();
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    for (size_t i = 0; i < packs.size(); ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetPackCount(packs[i]);
        vobu.SetILVUNum(units[i]);
    }
    return vob;
}

// Reads only the first cell, which suits the single-cell VOBs that AddVOB and AddMultiplexedVOB
// build.
CVobuNode& VOBU(CVNode& vob, size_t i) {
    return vob.Cells()[0].VOBUs()[i];
}

// Two VOBs of two units: VOB 0 has 100 then 90 packs, VOB 1 has 80 then 70.
class InterleavedAddressTest : public ::testing::TestWithParam<int32_t> {
  protected:
    // The parameter picks an interleaved or an angle block. In both VOBs, unit 0 is two VOBUs and
    // unit 1 is one VOBU. Addressing runs once here, so each test only reads the results.
    void SetUp() override {
        block_.SetBlockType(GetParam());
        first_ = &AddVOB(block_, {60, 40, 90}, {0, 0, 1});
        second_ = &AddVOB(block_, {50, 30, 70}, {0, 0, 1});
        AddressInterleavedBlock(block_);
    }
    CBlockNode block_;
    CVNode* first_ = nullptr;
    CVNode* second_ = nullptr;
};

// Offsets count from the VOBU's own first sector. The layout is VOB 0 unit 0 at 0–99, VOB 1 unit 0
// at 100–179, VOB 0 unit 1 at 180–269 and VOB 1 unit 1 at 270–339. So VOB 0's second VOBU, at 60,
// sees 180 − 60 = 120, and VOB 1's first VOBU, at 100, sees 270 − 100 = 170.
TEST_P(InterleavedAddressTest, NextUnitOfTheSameVOBLiesPastTheOtherVOBsUnits) {
    EXPECT_EQ(VOBU(*first_, 0).NextUnitStart(), 180u);
    EXPECT_EQ(VOBU(*first_, 0).NextUnitSize(), 90u);
    EXPECT_EQ(VOBU(*first_, 1).NextUnitStart(), 120u);
    EXPECT_EQ(VOBU(*second_, 0).NextUnitStart(), 170u);
    EXPECT_EQ(VOBU(*second_, 0).NextUnitSize(), 70u);
    EXPECT_EQ(VOBU(*second_, 1).NextUnitStart(), 120u);
}

// Unit 1 is each VOB's last unit, so its VOBU carries fixed end markers instead of a destination.
// The angle fields are checked only when the block is an angle block.
TEST_P(InterleavedAddressTest, LastUnitsNameNoNextUnit) {
    for (CVNode* vob : {first_, second_}) {
        const CVobuNode& last = VOBU(*vob, 2);
        EXPECT_EQ(last.NextUnitStart(), 0xFFFFFFFFu);
        EXPECT_EQ(last.NextUnitSize(), 0xFFFFu);
        if (GetParam() == CBlockNode::kAngles) {
            for (uint32_t j = 0; j < 2; ++j) {
                EXPECT_EQ(last.AngleUnitStart(j), 0x7FFFFFFFu);
                EXPECT_EQ(last.AngleUnitSize(j), 0u);
            }
        }
    }
}

// UnitEndAddress is the unit's last sector, measured from the VOBU itself. For VOB 0 the opening
// VOBU gives 60 + 40 − 1 = 99 and the closing one gives 40 − 1 = 39. A unit of a single VOBU has
// both flags set.
TEST_P(InterleavedAddressTest, UnitFlagsAndEndAddresses) {
    for (CVNode* vob : {first_, second_}) {
        const CVobuNode& opening = VOBU(*vob, 0);
        const CVobuNode& closing = VOBU(*vob, 1);
        EXPECT_EQ(opening.UnitStart(), 1);
        EXPECT_EQ(opening.UnitEnd(), 0);
        EXPECT_EQ(opening.UnitEndAddress(),
                  static_cast<uint32_t>(opening.PackCount() + closing.PackCount() - 1));
        EXPECT_EQ(closing.UnitStart(), 0);
        EXPECT_EQ(closing.UnitEnd(), 1);
        EXPECT_EQ(closing.UnitEndAddress(), static_cast<uint32_t>(closing.PackCount() - 1));
        EXPECT_EQ(VOBU(*vob, 2).UnitStart(), 1);
        EXPECT_EQ(VOBU(*vob, 2).UnitEnd(), 1);
    }
}

// Runs each parameterised test once with an interleaved block and once with an angle block.
INSTANTIATE_TEST_SUITE_P(BlockTypes, InterleavedAddressTest,
                         ::testing::Values(CBlockNode::kInterleaved, CBlockNode::kAngles));

// Angle j points at VOB j's next unit, measured from this VOBU. From VOB 0's first VOBU, at sector
// 0, angle 1 points at 270 with size 70. From VOB 1's first VOBU, at 100, angle 0 points at 180 −
// 100 = 80 and angle 1 at 270 − 100 = 170.
TEST(AngleAddressTest, AngleDestinationsNameEveryAnglesNextUnit) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kAngles);
    CVNode& first = AddVOB(block, {60, 40, 90}, {0, 0, 1});
    CVNode& second = AddVOB(block, {50, 30, 70}, {0, 0, 1});
    AddressInterleavedBlock(block);
    EXPECT_EQ(VOBU(first, 0).AngleUnitStart(0), 180u);
    EXPECT_EQ(VOBU(first, 0).AngleUnitSize(0), 90u);
    EXPECT_EQ(VOBU(first, 0).AngleUnitStart(1), 270u);
    EXPECT_EQ(VOBU(first, 0).AngleUnitSize(1), 70u);
    EXPECT_EQ(VOBU(second, 0).AngleUnitStart(0), 80u);
    EXPECT_EQ(VOBU(second, 0).AngleUnitStart(1), 170u);
}

// Each VOB has cells 1 and 2, and each cell holds one 50-pack VOBU that forms its own unit. The
// layout is therefore VOB 0 cell 1, VOB 1 cell 1, VOB 0 cell 2, VOB 1 cell 2. The opening VOBU
// still finds its next unit 100 sectors on, but that unit lies in cell 2, so the angle fields keep
// their empty markers.
TEST(AngleAddressTest, UnitInAnotherCellThanTheNextCarriesNoAngleDestinations) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kAngles);
    for (int v = 0; v < 2; ++v) {
        CVNode& vob = block.AppendVNode();
        for (uint32_t id = 1; id <= 2; ++id) {
            CCellNode& cell = vob.AppendCell();
            cell.SetID(id);
            CVobuNode& vobu = cell.AppendVOBU();
            vobu.SetPackCount(50);
            vobu.SetILVUNum(static_cast<int16_t>(id - 1));
        }
    }
    AddressInterleavedBlock(block);
    const CVobuNode& opening = block.VOBs()[0]->Cells()[0].VOBUs()[0];
    EXPECT_EQ(opening.NextUnitStart(), 100u);
    EXPECT_EQ(opening.AngleUnitStart(1), 0x7FFFFFFFu);
    EXPECT_EQ(opening.AngleUnitSize(1), 0u);
}

// In a contiguous block, only the stretch numbered 1 at the end is marked as a unit. It starts at
// VOBU 2 and ends at VOBU 3, and VOBU 1 is not a unit start. VOBU 3's next-unit offset is 0, not
// the end marker that interleaved blocks use.
TEST(ContiguousUnitTest, MarksTheStretchThatLeadsIntoTheNextBlock) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    CVNode& vob = AddVOB(block, {10, 10, 10, 10}, {0, 0, 1, 1});
    VOBSNode set;
    set.AppendBlock(block);
    AddressInterleavedUnits(set);
    EXPECT_EQ(VOBU(vob, 1).UnitStart(), 0);
    EXPECT_EQ(VOBU(vob, 2).UnitStart(), 1);
    EXPECT_EQ(VOBU(vob, 3).UnitEnd(), 1);
    EXPECT_EQ(VOBU(vob, 2).UnitEnd(), 0);
    EXPECT_EQ(VOBU(vob, 3).NextUnitStart(), 0u);
}

// VOB 0's second unit is 70000 packs. The next-unit size that would be written into its first unit
// is larger than 65535, so addressing throws this message.
TEST(InterleavedAddressLimitTest, UnitTooLargeForItsSizeFieldIsRefused) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kInterleaved);
    AddVOB(block, {100, 70000}, {0, 1});
    AddVOB(block, {100, 100}, {0, 1});
    try {
        AddressInterleavedBlock(block);
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(
            error.what(),
            "Interleaved unit exceeds the 65535-sector limit of the next-unit size field.");
    }
}

// A progress receiver that records what it is told.
class RecordingTickler : public TickleImplBase {
  public:
    // Finish does nothing; only the reported fractions are kept, in call order.
    void Finish() override {}
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;
};

// A VOB of `vobus` VOBUs, each a navigation pack and `audio` audio packs, rising SCRs from
// `first_scr`. Its AU lists live in the VOB, so moving them moves the packs.
CVNode& AddMultiplexedVOB(CBlockNode& block, uint32_t vobus, uint32_t audio, int64_t first_scr) {
    CVNode& vob = block.AppendVNode();
    CCellNode& cell = vob.AppendCell();
    cell.SetID(1);
    // Both AU lists go into the VOB's own list map, and each pack list is registered with the VOB,
    // so FindPackList on vob.PackLists() finds them later.
    AUList* nav =
        Insert(vob.AULists(), std::make_unique<PCIAUList>(PlanStreamType::kNAV, kField), 0);
    AUList* ac3 = Insert(vob.AULists(), std::make_unique<AudioAUList>(PlanStreamType::kAC3), 0);
    PackList* nav_packs = RegisterPackList(
        vob.PackLists(),
        std::make_unique<PackList>(
            *nav, &vob, std::make_unique<FixedChunkPlan>(23, 0, PCIAUList::kNAVUnitBytes)));
    PackList* ac3_packs = RegisterPackList(
        vob.PackLists(),
        std::make_unique<PackList>(*ac3, &vob, std::make_unique<FixedChunkPlan>(23, 0, 2000)));
    int64_t scr = first_scr;
    std::vector<int64_t> nav_scrs;
    std::vector<int64_t> ac3_scrs;
    // Each VOBU gets one NAV pack followed by `audio` AC3 packs. SCRs rise by 1000 per pack in
    // that order, so with a first SCR of S the first AC3 pack has S + 1000.
    for (uint32_t i = 0; i < vobus; ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        nav_packs->Append({PCIAUList::kNAVUnitBytes, &vobu});
        nav_scrs.push_back(scr);
        scr += 1000;
        for (uint32_t a = 0; a < audio; ++a) {
            ac3_packs->Append({2000, &vobu});
            ac3_scrs.push_back(scr);
            scr += 1000;
        }
    }
    // The SCR tables are sized to the final pack counts before any SCR is set, because SetSCR
    // writes by pack index.
    nav_packs->SizeSCRTable(nav_packs->PackCount());
    ac3_packs->SizeSCRTable(ac3_packs->PackCount());
    for (uint32_t i = 0; i < nav_scrs.size(); ++i) nav_packs->SetSCR(i, nav_scrs[i]);
    for (uint32_t i = 0; i < ac3_scrs.size(); ++i) ac3_packs->SetSCR(i, ac3_scrs[i]);
    return vob;
}

TEST(NumberPacksTest, NumbersVOBUsInDiscOrderAndReportsEveryTenThousandPacks) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    AddMultiplexedVOB(block, 5000, 4, 0);  // 25000 packs
    VOBSNode set;
    set.AppendBlock(block);
    CVNode& vob = *set.Blocks()[0].VOBs()[0];

    RecordingTickler tickler;
    TitlePackIterator packs(set);
    NumberPacks(packs, ProgressRange(&tickler));

    // Progress is reported at packs 0, 10000 and 20000 of 25000, which gives 0, 0.4 and 0.8. No
    // report is expected at the end.
    EXPECT_EQ(tickler.fractions, (std::vector<double>{0.0, 0.4, 0.8}));
    EXPECT_EQ(VOBU(vob, 0).LBNumber(), 0u);
    // Each VOBU holds five packs, so VOBU i starts at logical block 5·i and VOBU 4999 starts at
    // 24995. PackCount reads 5 after numbering, although AddMultiplexedVOB never set it.
    EXPECT_EQ(VOBU(vob, 1).LBNumber(), 5u);
    EXPECT_EQ(VOBU(vob, 4999).LBNumber(), 24995u);
    EXPECT_EQ(VOBU(vob, 4999).PackCount(), 5);
}

TEST(RebaseVOBTimesTest, FirstNavigationPackOfEveryVOBGetsSCRZero) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    // SCRs start below zero: this VOB leads by 1620000 ticks and the later one by 900000.
    AddMultiplexedVOB(block, 3, 2, -1620000);
    CBlockNode later;
    later.SetBlockType(CBlockNode::kContiguous);
    AddMultiplexedVOB(later, 2, 1, -900000);
    VOBSNode set;
    set.AppendBlock(block);
    set.AppendBlock(later);

    // Each VOB is shifted by minus its first NAV pack's SCR, so the packs keep their spacing. The
    // first AC3 pack moves from −1620000 + 1000 to 1000, and the VOB's StartTime ends up equal to
    // the lead.
    RebaseVOBTimes(set);
    RebaseVOBTimes(set);  // a second pass changes nothing
    const int64_t leads[] = {1620000, 900000};
    for (size_t b = 0; b < 2; ++b) {
        CVNode& vob = *set.Blocks()[b].VOBs()[0];
        PackList* nav = FindPackList(vob.PackLists(), {PlanStreamType::kNAV, 0});
        PackList* ac3 = FindPackList(vob.PackLists(), {PlanStreamType::kAC3, 0});
        EXPECT_EQ(nav->SCR(0), 0);
        EXPECT_EQ(ac3->SCR(0), 1000);
        EXPECT_EQ(vob.StartTime(), leads[b]);
    }
}

// A VOB with one empty cell and no pack lists has no NAV pack to anchor its SCRs to, so rebasing
// throws.
TEST(RebaseVOBTimesTest, VOBWithoutNavigationPacksIsRefused) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    block.AppendVNode().AppendCell();
    VOBSNode set;
    set.AppendBlock(block);
    try {
        RebaseVOBTimes(set);
        FAIL() << "no error";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Internal error: no NAV PACKs in VOB.");
    }
}

}  // namespace
}  // namespace lumora
