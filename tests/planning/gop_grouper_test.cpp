/*
 * Drives CGOPGrouper through the sequence Reset, AddGOP, FreezeGOPList and then the reads, and
 * checks how GOPs of given durations are packed into VOBUs. Cases give durations as whole tenths
 * of a second, and kTenth scales them to the clock ticks the grouper sees. The tests cover the
 * grouping choices, the refusal of overlong GOPs, and a split made impossible by GOPs without
 * video. They also cover the VOBU count for very short GOPs and the page limit of
 * VobuPartionerMemory.
 */
#include "planning/gop_grouper.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace lumora {
namespace {

// At 2,700,000 ticks per tenth the clock runs at 27,000,000 ticks per second, so 0.55 s below is
// 14,850,000 ticks.
constexpr int64_t kTenth = 2700000;  // 0.1 s

struct GroupingCase {
    const char* name;
    std::vector<int64_t> gops;  // durations in tenths of a second
    bool long_limits;
    std::vector<int64_t> vobus;  // expected VOBU durations in tenths; empty: no grouping
};

// Feeds the durations back to back from time 0, each GOP with video and only the last one marked
// as ending the cell. It freezes the list before reading it, and the Reset at the start lets one
// grouper be reused.
std::vector<GOPInfo> Group(CGOPGrouper& grouper, const std::vector<int64_t>& durations) {
    grouper.Reset(true, true);
    int64_t time = 0;
    for (size_t i = 0; i < durations.size(); ++i) {
        grouper.AddGOP(time, durations[i], true, i + 1 == durations.size());
        time += durations[i];
    }
    grouper.FreezeGOPList();
    return grouper.GOPList();
}

TEST(GOPGrouperTest, ChoosesTheFewestVOBUsWithinTheLimits) {
    const std::vector<GroupingCase> cases = {
        {"four half seconds", {5, 5, 5, 5}, false, {10, 10}},
        {"short then long uses the last allowance", {3, 8}, false, {11}},
        {"an in-limit last VOBU is preferred", {5, 6}, false, {5, 6}},
        {"a cell shorter than the minimum", {3}, false, {}},
        {"a long last GOP alone", {12}, false, {12}},
        {"long limits", {10, 10, 10, 10, 10}, true, {50}},
    };
    for (const GroupingCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<int64_t> ticks;
        for (int64_t tenths : test.gops) ticks.push_back(tenths * kTenth);
        CGOPGrouper grouper(test.long_limits);
        const std::vector<GOPInfo> vobus = Group(grouper, ticks);
        // A wrong count stops the case before test.vobus is indexed, so an empty expected list
        // demands no VOBU at all, as for the single 0.3 s cell.
        ASSERT_EQ(grouper.VOBUCount(), test.vobus.size());
        int64_t time = 0;
        for (size_t i = 0; i < vobus.size(); ++i) {
            EXPECT_EQ(vobus[i].time, time);
            EXPECT_EQ(vobus[i].duration, test.vobus[i] * kTenth);
            // Every GOP here carries video, so the video part of each VOBU spans all of it.
            EXPECT_EQ(vobus[i].video_duration, vobus[i].duration);
            time += vobus[i].duration;
        }
    }
}

TEST(GOPGrouperTest, TwoGOPsOfFiftyFiveHundredthsMakeTwoVOBUs) {
    CGOPGrouper grouper(false);
    // Two 0.55 s GOPs total 1.1 s, which the {3, 8} case shows may close a cell as one VOBU, yet
    // the in-limit split into one GOP each is chosen, as in the {5, 6} case.
    const std::vector<GOPInfo> vobus = Group(grouper, {14850000, 14850000});
    ASSERT_EQ(vobus.size(), 2u);
    EXPECT_EQ(grouper.VOBUSizes(), (std::vector<uint32_t>{1, 1}));
}

TEST(GOPGrouperTest, GOPLongerThanItsLimitIsRefused) {
    CGOPGrouper grouper(false);
    grouper.Reset(true, true);
    // A 1.1 s GOP is refused when it isn't the last, while the table's 1.2 s last GOP passes; a
    // last GOP of 1.3 s is refused as well.
    try {
        grouper.AddGOP(0, 11 * kTenth, true, false);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Too many pictures in GOP");
    }
    grouper.Reset(true, true);
    EXPECT_THROW(grouper.AddGOP(0, 13 * kTenth, true, true), std::runtime_error);
}

TEST(GOPGrouperTest, VideoRestartWhereNoVOBUMayEndIsACodedError) {
    CGOPGrouper grouper(false);
    grouper.Reset(true, true);
    grouper.AddGOP(0, 2 * kTenth, true, false);
    grouper.AddGOP(2 * kTenth, kTenth, false, false);
    // Video resuming at 0.3 s must open a new VOBU, so the first 0.3 s would have to stand alone,
    // which the table's single 0.3 s cell shows is too short to group.
    try {
        grouper.AddGOP(3 * kTenth, 5 * kTenth, true, true);
        FAIL() << "no error";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -1);
        EXPECT_NE(std::string(error.what()).find("Couldn't vobulate stream cell."),
                  std::string::npos);
    }
}

TEST(GOPGrouperTest, VideoAfterNullVideoStartsANewVOBU) {
    CGOPGrouper grouper(false);
    grouper.Reset(true, true);
    grouper.AddGOP(0, 3 * kTenth, true, false);
    grouper.AddGOP(3 * kTenth, 2 * kTenth, false, false);
    grouper.AddGOP(5 * kTenth, 2 * kTenth, true, false);
    grouper.AddGOP(7 * kTenth, 3 * kTenth, true, true);
    grouper.FreezeGOPList();
    ASSERT_EQ(grouper.VOBUCount(), 2u);
    // The first VOBU takes the null-video GOP and runs 0.5 s with video only for its first 0.3 s;
    // the second starts where video resumes and holds the last two GOPs.
    EXPECT_EQ(grouper.GOPList()[0].duration, 5 * kTenth);
    EXPECT_EQ(grouper.GOPList()[0].video_duration, 3 * kTenth);
    EXPECT_FALSE(grouper.GOPList()[1].time != 5 * kTenth);
}

// GOPs far shorter than a VOBU keep many groupings open at once; every one must be followed.
TEST(GOPGrouperTest, VeryShortGOPsGroupWithinTheLimits) {
    struct ShortCase {
        int64_t gop;
        size_t count;
        bool long_limits;
        int64_t maximum;
    };
    const std::vector<ShortCase> cases = {
        {2160000, 200, false, CGOPGrouper::kMaximum},     // 0.08 s
        {900900, 3000, false, CGOPGrouper::kMaximum},     // one NTSC frame
        {450450, 2000, true, CGOPGrouper::kLongMaximum},  // one NTSC field, 5-s VOBUs
    };
    for (const ShortCase& test : cases) {
        SCOPED_TRACE(test.gop);
        CGOPGrouper grouper(test.long_limits);
        const std::vector<GOPInfo> vobus =
            Group(grouper, std::vector<int64_t>(test.count, test.gop));
        const std::vector<uint32_t>& sizes = grouper.VOBUSizes();
        ASSERT_EQ(vobus.size(), sizes.size());
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), size_t{0}), test.count);
        // Each VOBU fits at most maximum / gop whole GOPs, so the expected count is the ceiling of
        // count / per_vobu; e.g. 7 GOPs at 3 per VOBU give (7 + 2) / 3 = 3.
        const int64_t per_vobu = test.maximum / test.gop;
        EXPECT_EQ(sizes.size(), (test.count + per_vobu - 1) / per_vobu);
        for (const GOPInfo& vobu : vobus) {
            EXPECT_GE(vobu.duration, CGOPGrouper::kMinimum);
            EXPECT_LE(vobu.duration, test.maximum);
        }
    }
}

TEST(GOPGrouperTest, ReadingBeforeFreezingIsAnAssertion) {
    CGOPGrouper grouper(false);
    // No Reset comes first here, and then both freezing and reading throw.
    grouper.AddGOP(0, 5 * kTenth, true, false);
    EXPECT_ANY_THROW(grouper.FreezeGOPList());
    EXPECT_ANY_THROW(grouper.VOBUCount());
}

TEST(VobuPartionerMemoryTest, GrowsPageByPageUpToItsLimit) {
    VobuPartionerMemory memory(2, 2);
    // With this configuration, indices 0 to 7 fill two pages and index 8 finds no room left.
    for (uint32_t i = 0; i < 8; ++i) memory.Set(i, i * 3);
    EXPECT_EQ(memory.PageCount(), 2u);
    EXPECT_EQ(memory.Get(6), 18u);
    try {
        memory.Set(8, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No more room in VobuPartionerMemory.");
    }
}

}  // namespace
}  // namespace lumora
