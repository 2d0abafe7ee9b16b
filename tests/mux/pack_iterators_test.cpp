/*
 * Tests the iterators that walk planned packs and the nodes that own them. VOBPackIterator merges
 * the pack lists of one map by SCR, and BlockPackIterator interleaves the units of several VOBs in
 * a block. VOBUIterator steps through the units of a VOB across cell boundaries, and LeafIterator
 * walks a single entry. Pack lists are built by hand with fixed pack sizes and chosen SCRs, so the
 * expected orders depend only on those values. A final test plans navigation packs through a
 * factory registered for the test's scope.
 */
#include "mux/pack_iterators.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mux/mux_factory.h"
#include "mux/pack_list_map.h"
#include "mux/vobu_iterator.h"
#include "pack_fixture.h"
#include "planning/audio_au_list.h"
#include "planning/block_node.h"
#include "planning/pci_au_list.h"
#include "planning/vob_node.h"

namespace lumora {
namespace {

using testing::FixedChunkPlan;

// Field period in 27 MHz units; each navigation AU here lasts one field, and the factory test's
// units last 30 fields.
constexpr int64_t kField = 540000;

// A stream of one pack per entry with the given SCRs.
PackList* AddPacks(PackListMap& map, const AUList& au_list, uint32_t pack_bytes,
                   const std::vector<std::pair<ProgramStreamEntry*, int64_t>>& packs) {
    // Registers an empty list, then appends one record of pack_bytes AU bytes per entry. The SCR
    // table is sized to the pack count before SetSCR, because SCRs are set by pack index.
    PackList* list = RegisterPackList(
        map, std::make_unique<PackList>(au_list, nullptr,
                                        std::make_unique<FixedChunkPlan>(23, 0, pack_bytes)));
    for (const auto& [entry, scr] : packs) list->Append({pack_bytes, entry});
    list->SizeSCRTable(list->PackCount());
    for (uint32_t i = 0; i < packs.size(); ++i) list->SetSCR(i, packs[i].second);
    return list;
}

// The stream kind as a number, then "@" and the SCR, for example "5@500".
std::string Describe(const Pack& pack) {
    return std::to_string(static_cast<int>(pack.Key().kind)) + "@" + std::to_string(pack.SCR());
}

TEST(VOBPackIteratorTest, MergesBySCRAndTheLaterKeyWinsATie) {
    AudioAUList ac3(PlanStreamType::kAC3);
    for (int i = 0; i < 2; ++i) ac3.AddAU({100, i * int64_t{42336000}});
    PCIAUList nav(PlanStreamType::kNAV, kField);
    for (int i = 0; i < 2; ++i) nav.AddAU({i * kField, kField, 0, 0, 0, 0});
    testing::TestEntry entry(0, 27000000);
    PackListMap map;
    AddPacks(map, ac3, 100, {{&entry, 500}, {&entry, 900}});
    // Both lists have a pack at SCR 500. From the expected order, the navigation list is kind 1
    // and the audio list kind 5, and the higher kind comes first on the tie.
    AddPacks(map, nav, PCIAUList::kNAVUnitBytes, {{&entry, 500}, {&entry, 700}});

    VOBPackIterator walk(map);
    EXPECT_EQ(walk.Total(), 4u);
    std::vector<std::string> order;
    for (; !walk.AtEnd(); walk.Next()) order.push_back(Describe(walk.CurrentPack()));
    EXPECT_EQ(order, (std::vector<std::string>{"5@500", "1@500", "1@700", "5@900"}));
}

// Two VOBs of two interleaved units each: a navigation pack and an audio pack per unit.
TEST(BlockPackIteratorTest, WritesUnitZeroOfEveryVOBBeforeUnitOne) {
    AudioAUList ac3(PlanStreamType::kAC3);
    for (int i = 0; i < 2; ++i) ac3.AddAU({100, i * int64_t{42336000}});
    PCIAUList nav(PlanStreamType::kNAV, kField);
    for (int i = 0; i < 2; ++i) nav.AddAU({i * kField, kField, 0, 0, 0, 0});

    // Both VOBs share the same AU lists; only their pack lists and unit ILVU numbers differ.
    CBlockNode block;
    for (int v = 0; v < 2; ++v) {
        CVNode& vob = block.AppendVNode();
        vob.SetID(v + 1);
        CCellNode& cell = vob.AppendCell();
        CVobuNode& unit0 = cell.AppendVOBU();
        CVobuNode& unit1 = cell.AppendVOBU();
        unit0.SetILVUNum(0);
        unit1.SetILVUNum(1);
        // Within each VOB, the navigation pack of a unit has a lower SCR than its audio pack: 0
        // before 100, and 200 before 300.
        AddPacks(vob.PackLists(), nav, PCIAUList::kNAVUnitBytes, {{&unit0, 0}, {&unit1, 200}});
        AddPacks(vob.PackLists(), ac3, 100, {{&unit0, 100}, {&unit1, 300}});
    }

    BlockPackIterator walk(block);
    EXPECT_EQ(walk.Total(), 8u);
    std::vector<std::string> order;
    for (; !walk.AtEnd(); walk.Next()) {
        const Pack& pack = walk.CurrentPack();
        const CVNode* owner = nullptr;
        // A pack's VOB is found by checking which VOB's map holds the very list the pack belongs
        // to.
        for (const ref_ptr<CVNode>& vob : block.VOBs()) {
            if (FindPackList(vob->PackLists(), pack.Key()) == &pack.List()) owner = vob.get();
        }
        ASSERT_NE(owner, nullptr);
        order.push_back("VOB" + std::to_string(owner->ID()) + "u" +
                        std::to_string(pack.Entry()->ILVUNum()) + "-" +
                        std::to_string(static_cast<int>(pack.Key().kind)));
    }
    // Unit 0 of both VOBs comes before any unit 1, and inside a unit the packs keep SCR order.
    EXPECT_EQ(order, (std::vector<std::string>{"VOB1u0-1", "VOB1u0-5", "VOB2u0-1", "VOB2u0-5",
                                               "VOB1u1-1", "VOB1u1-5", "VOB2u1-1", "VOB2u1-5"}));
}

TEST(VOBUIteratorTest, FlagsEachNewCellAndRefusesAnUnplannedVOB) {
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    // Cell 0 gets two units and cell 1 gets three.
    for (int vobus : {2, 3}) {
        CCellNode& cell = vob.AppendCell();
        for (int i = 0; i < vobus; ++i) cell.AppendVOBU();
    }
    VOBUIterator walk(vob, false);
    EXPECT_TRUE(walk.IsBegin());
    std::vector<int> flagged;
    // From cell 0's first unit: step 1 reaches its second unit, step 2 enters cell 1, steps 3 and
    // 4 stay in it, and step 5 reaches the end, which also reports a new cell.
    for (int step = 1; step <= 5; ++step) {
        ++walk;
        if (walk.EnteredNewCell()) flagged.push_back(step);
    }
    EXPECT_EQ(flagged, (std::vector<int>{2, 5}));
    EXPECT_TRUE(walk.IsEnd());
    EXPECT_TRUE(walk == VOBUIterator(vob, true));
    // One step back from the end gives the last unit of cell 1. Three more steps go through cell
    // 1's second and first units and then cross into cell 0's second unit, which is flagged.
    --walk;
    EXPECT_EQ(&*walk, &vob.Cells()[1].VOBUs()[2]);
    for (int step = 0; step < 3; ++step) --walk;
    EXPECT_TRUE(walk.EnteredNewCell());
    EXPECT_EQ(&*walk, &vob.Cells()[0].VOBUs()[1]);

    CVNode& unplanned = block.AppendVNode();
    unplanned.AppendCell();
    // A VOB whose only cell has no units cannot be walked; the constructor throws.
    EXPECT_THROW(VOBUIterator(unplanned, false), std::runtime_error);
}

TEST(LeafIteratorTest, AStillHasOneLeafAndAnEmptyIteratorRefusesToBeRead) {
    testing::TestEntry still(0, 27000000);
    // The bool chooses whether the iterator starts at the beginning or at the end.
    LeafIterator leaf(still, false);
    EXPECT_TRUE(leaf.IsBegin());
    EXPECT_FALSE(leaf.IsEnd());
    EXPECT_EQ(&*leaf, &still);
    ++leaf;
    EXPECT_TRUE(leaf.IsEnd());
    --leaf;
    EXPECT_TRUE(leaf.IsBegin());
    EXPECT_TRUE(LeafIterator(still, true).IsEnd());

    // A null cursor is allowed at construction, but dereferencing it throws with this exact
    // message.
    const LeafIterator empty(std::unique_ptr<LeafCursor>{});
    try {
        *empty;
        ADD_FAILURE() << "an empty leaf iterator was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Dereferenced NULL LeafIterator.");
    }
}

TEST(MuxFactoryTest, PlanNodesPlanTheirStreamsThroughTheRegisteredFactory) {
    MuxFactory factory;
    // The factory is registered only for this test's scope.
    ScopedMuxObjectFactory registered(factory);
    CBlockNode block;
    CVNode& vob = block.AppendVNode();
    CCellNode& cell = vob.AppendCell();
    for (int i = 0; i < 3; ++i) {
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(i * 30 * kField);
        vobu.SetPlayTime(30 * kField);
    }
    auto nav = std::make_unique<PCIAUList>(PlanStreamType::kNAV, kField);
    // One navigation AU per unit, with the same start and play time as that unit.
    for (int i = 0; i < 3; ++i) nav->AddAU({i * 30 * kField, 30 * kField, 0, 0, 0, 0});
    vob.AULists().emplace(StreamKey{PlanStreamType::kNAV, 0}, std::move(nav));

    PackListPlannerMap planners;
    vob.MakePackListPlanners(planners);
    ASSERT_EQ(planners.size(), 1u);
    // PlanPacks(10) is called repeatedly until it returns 0.
    while (planners.begin()->second->PlanPacks(10) != 0) {
    }
    EXPECT_EQ(vob.PackCount(), 3u);
    EXPECT_EQ(TotalPackCount(vob.PackLists()), 3u);
    // Each of the three units holds exactly one navigation pack.
    for (const CVobuNode& vobu : cell.VOBUs()) EXPECT_EQ(vobu.PackCount(), 1);
}

}  // namespace
}  // namespace lumora
