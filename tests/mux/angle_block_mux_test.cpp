#include "mux/angle_block_mux.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain_fixture.h"
#include "mux/mux_factory.h"
#include "mux/mux_planner.h"

namespace lumora {
namespace {

using testing::AddSyntheticVOB;
using testing::CheckVOBBuffers;
using testing::PacksOf;
using testing::SyntheticVOB;

constexpr StreamKey kNAVKey{PlanStreamType::kNAV, 0};

// An angle block of the given angles in a set of its own.
class AngleBlockTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterMuxFactory(); }

    CBlockNode& Block(const std::vector<SyntheticVOB>& angles) {
        CBlockNode& block = set_.AppendBlock(CBlockNode());
        block.SetBlockType(CBlockNode::kAngles);
        uint32_t id = 1;
        for (const SyntheticVOB& angle : angles) {
            CVNode& vob = AddSyntheticVOB(block, id, angle);
            vob.SetAngleNumber(static_cast<uint8_t>(id++));
        }
        return block;
    }

    // The SCR of the navigation pack that opens each unit, by unit number.
    static std::map<int16_t, int64_t> UnitOpenings(CVNode& vob) {
        std::map<int16_t, int64_t> openings;
        for (const Pack& pack : PacksOf(vob, kNAVKey)) {
            if (pack.Entry()->ILVUStart()) openings[pack.Entry()->ILVUNum()] = pack.SCR();
        }
        return openings;
    }

    // The index of the first AC-3 pack sent at or after each unit's opening navigation pack.
    static std::map<int16_t, uint32_t> SharedPacksByUnit(CVNode& vob) {
        std::map<int16_t, uint32_t> firsts;
        const std::vector<Pack> audio = PacksOf(vob, {PlanStreamType::kAC3, 0});
        for (const auto& [unit, scr] : UnitOpenings(vob)) {
            for (const Pack& pack : audio) {
                if (pack.SCR() >= scr) {
                    firsts[unit] = pack.Index();
                    break;
                }
            }
        }
        return firsts;
    }

    VOBSNode set_;
};

SyntheticVOB Angle(uint32_t p_bytes, std::vector<int16_t> units) {
    SyntheticVOB spec;
    spec.vobus = static_cast<uint32_t>(units.size());
    spec.p_bytes = p_bytes;
    spec.units = std::move(units);
    return spec;
}

// Two angles whose video differs in size: every unit opens at one SCR in both, the smaller of
// the two the angles reached, and the first navigation packs share the block's first SCR.
TEST_F(AngleBlockTest, UnitsOfBothAnglesOpenAtOneSCR) {
    CBlockNode& block = Block({Angle(6000, {0, 0, 1, 1, 2, 2}), Angle(14000, {0, 0, 1, 1, 2, 2})});
    MuxPlanner().PlanAllPacks(set_, ProgressRange());
    ProgressStepper stepper(ProgressRange(), 0, 0);
    int64_t first_scr = 1;
    MultiplexAngleBlock(block, first_scr, 0, stepper);
    EXPECT_LE(first_scr, 0);
    EXPECT_EQ(first_scr % 300, 0);
    CVNode& one = *block.VOBs()[0];
    CVNode& two = *block.VOBs()[1];
    const std::map<int16_t, int64_t> first = UnitOpenings(one);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(first, UnitOpenings(two));
    EXPECT_EQ(first.at(0), first_scr);
    // The shared AC-3 packs of every unit are the same packs in both angles.
    EXPECT_EQ(SharedPacksByUnit(one), SharedPacksByUnit(two));
    EXPECT_EQ(SharedPacksByUnit(one).size(), 3u);
    for (CVNode* vob : {&one, &two}) {
        EXPECT_EQ(PacksOf(*vob, kNAVKey).front().SCR(), first_scr);
        EXPECT_EQ(CheckVOBBuffers(*vob), std::vector<std::string>()) << vob->ID();
    }
}

TEST_F(AngleBlockTest, AnglesOfUnequalUnitCountsAreRefused) {
    for (bool short_first : {true, false}) {
        SCOPED_TRACE(short_first);
        set_.Blocks().clear();
        // Same pictures, no audio to outrun: only the units differ.
        SyntheticVOB full = Angle(6000, {0, 0, 1, 1, 2, 2});
        full.ac3_bytes = 0;
        SyntheticVOB short_angle = Angle(6000, {0, 0, 0, 1, 1, 1});
        short_angle.ac3_bytes = 0;
        CBlockNode& block = short_first ? Block({short_angle, full}) : Block({full, short_angle});
        MuxPlanner().PlanAllPacks(set_, ProgressRange());
        ProgressStepper stepper(ProgressRange(), 0, 0);
        int64_t first_scr = 0;
        try {
            MultiplexAngleBlock(block, first_scr, 0, stepper);
            ADD_FAILURE() << "multiplexed";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "Internal multiplexer error: Angles did not all complete together.");
        }
    }
}

// Through the whole planner: the units interleave on the disc and every unit's next-unit
// address names the next unit of its own angle.
TEST_F(AngleBlockTest, PlannedAngleBlockInterleavesAndAddressesItsUnits) {
    SyntheticVOB lighter = Angle(6000, {0, 0, 1, 1, 2, 2, 3, 3});
    lighter.ac3_bytes = 0;
    SyntheticVOB heavier = lighter;
    heavier.p_bytes = 12000;
    CBlockNode& block = Block({lighter, heavier});
    MuxPlanner().PlanMultiplexing(set_, ProgressRange(), true);
    std::vector<std::vector<const CVobuNode*>> openings(2);
    for (size_t angle = 0; angle < 2; ++angle) {
        CVNode& vob = *block.VOBs()[angle];
        EXPECT_EQ(PacksOf(vob, kNAVKey).front().SCR(), 0);
        for (const CVobuNode& vobu : vob.Cells().front().VOBUs()) {
            EXPECT_GT(vobu.PackCount(), 0);
            if (vobu.UnitStart()) openings[angle].push_back(&vobu);
        }
    }
    ASSERT_EQ(openings[0].size(), openings[1].size());
    ASSERT_GE(openings[0].size(), 2u);
    for (size_t k = 0; k < openings[0].size(); ++k) {
        // Unit k of the first angle, then unit k of the second.
        EXPECT_LT(openings[0][k]->LBNumber(), openings[1][k]->LBNumber()) << k;
        if (k + 1 < openings[0].size()) {
            EXPECT_LT(openings[1][k]->LBNumber(), openings[0][k + 1]->LBNumber()) << k;
        }
        for (size_t angle = 0; angle < 2; ++angle) {
            const CVobuNode& unit = *openings[angle][k];
            if (k + 1 == openings[angle].size()) {
                EXPECT_EQ(unit.NextUnitStart(), 0xFFFFFFFFu);
                continue;
            }
            const CVobuNode& next = *openings[angle][k + 1];
            EXPECT_EQ(unit.NextUnitStart(), next.LBNumber() - unit.LBNumber()) << k;
            EXPECT_EQ(unit.AngleUnitStart(1 - angle),
                      openings[1 - angle][k + 1]->LBNumber() - unit.LBNumber())
                << k;
        }
    }
}

}  // namespace
}  // namespace lumora
