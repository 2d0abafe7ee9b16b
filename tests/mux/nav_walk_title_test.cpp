#include "mux/nav_walk_title.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "domain_fixture.h"

namespace lumora {
namespace {

using testing::AddContiguousBlock;
using testing::AddSyntheticVOB;
using testing::SyntheticVOB;

// The walks of every VOB of a title, created as the tracker meets each VOB.
struct Walks {
    explicit Walks(NavWalkTitle& title, const PlannedNavWalkTitle* planned = nullptr)
        : tracker(title, infos, [this, &title, planned](uint16_t vob) {
              VOBUNavWalk& walk = infos.emplace_back(title, vob);
              for (uint8_t s = 0; s < VOBUNavInfo::kSubpictureStreams; ++s) {
                  walk.SetSubpictureStreamPresent(
                      s, planned->VOBs()[vob]->NavInfo().SubpictureStreamPresent(s));
              }
          }) {}
    std::vector<VOBUNavWalk> infos;
    VOBUNavTracker tracker;
};

// A planned set of two contiguous VOBs and an angle block of two, with AC-3 and subpictures:
// the title read from the plan as the walks need it gives at every navigation pack the addresses
// the walks find over all of its packs gathered first, each walk reading on to the title's end,
// while holding a small part of the packs.
class PlannedNavWalkTitleTest : public testing::MultiplexedSetTest {};

TEST_F(PlannedNavWalkTitleTest, ReadAsNeededGivesTheAddressesOfTheWholeTitle) {
    SyntheticVOB plain;
    plain.vobus = 24;
    plain.spu_bytes = 2000;
    plain.spu_count = 5;
    AddContiguousBlock(set_, 1, plain);
    AddContiguousBlock(set_, 2, plain);
    CBlockNode& angles = set_.AppendBlock(CBlockNode());
    angles.SetBlockType(CBlockNode::kAngles);
    SyntheticVOB angle = plain;
    angle.units = {0, 0, 1, 1, 2, 2, 3, 3};
    angle.vobus = 8;
    for (uint32_t id = 3; id <= 4; ++id) {
        AddSyntheticVOB(angles, id, angle).SetAngleNumber(static_cast<uint8_t>(id - 2));
    }
    planner_.PlanMultiplexing(set_, ProgressRange(), true);

    PlannedNavWalkTitle gathered(set_);
    std::vector<NavWalkPack> packs;
    for (const NavWalkPack* pack; (pack = gathered.Title().packs.Find(packs.size())) != nullptr;) {
        packs.push_back(*pack);
    }
    NavWalkTitle whole;
    whole.packs = NavWalkPacks(packs);
    whole.vobus = gathered.Title().vobus;
    whole.pictures = gathered.Title().pictures;
    ASSERT_EQ(gathered.VOBs().size(), 4u);
    PlannedNavWalkTitle planned(set_);

    Walks expected(whole, &gathered);
    Walks actual(planned.Title(), &planned);
    size_t found = 0;
    for (size_t i = 0; i < packs.size(); ++i) {
        expected.tracker.Compute(i, static_cast<uint32_t>(i));
        actual.tracker.Compute(i, static_cast<uint32_t>(i));
        if (packs[i].kind != nav_kind::kNAV) continue;
        SCOPED_TRACE(i);
        const VOBUNavWalk& want = expected.infos[expected.tracker.CurrentVOB()];
        const VOBUNavWalk& got = actual.infos[actual.tracker.CurrentVOB()];
        EXPECT_EQ(got.AudioSync(0), want.AudioSync(0));
        EXPECT_EQ(got.SubpictureSync(0), want.SubpictureSync(0));
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(got.ReferenceEndAddress(r), want.ReferenceEndAddress(r));
            if (want.ReferenceEndAddress(r) != 0) ++found;
        }
    }
    EXPECT_GT(found, 2u * (2 * 24 + 2 * 8));  // the walks found pictures, not only their absence
    EXPECT_LT(planned.Title().packs.MostHeld(), packs.size() / 4);
}

}  // namespace
}  // namespace lumora
