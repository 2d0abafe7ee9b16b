/*
 * Tests the per-name parameter store that DVDStreamParamManager keeps in an AVTree. Timed values
 * live in an array per name under a "Tracks" subtree, kept sorted, with each element holding
 * "time" and "data". Untimed defaults live as a direct child of the parameter tree. The fixture
 * writes values through store and reads the stored layout back with trackTimes and valueAt.
 * Lookups go through the manager's accessor, which matches times within kParamTimeTolerance and
 * otherwise chooses by nearest, previous or next mode.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/params/param_accessor.h"
#include "sessions/params/param_manager.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

namespace code = session_code;

class ParamTreeTest : public ::testing::Test {
  protected:
    // Members are built in declaration order: params is added under root and manager wraps params,
    // so root, params and manager must stay declared in that order.
    ParamTreeTest()
        : root(new AVTree("Stream")),
          params(root.AsTree()->AddTree("TestParams")),
          manager(params) {}

    // The manager takes the time by address; the returned status is 0 on success.
    int32_t store(const char* name, int32_t value, double time) {
        return manager.SetParamValue(name, value, &time);
    }
    // Returns the name's element times in stored order, so tests see the sort order directly; an
    // empty vector means there is no Tracks tree or no array for the name.
    std::vector<double> trackTimes(const char* name) const {
        std::vector<double> times;
        const AVTree* tracks = AsTree(params->FindChild("Tracks"));
        const AVTreeArray* track = tracks != nullptr ? AsArray(tracks->FindChild(name)) : nullptr;
        if (track == nullptr) return times;
        for (size_t i = 0; i < track->Count(); ++i) {
            times.push_back(track->GetChild(i)->Get("time")->GetDouble());
        }
        return times;
    }
    // Reads the int stored under "data" in one track element.
    int32_t valueAt(const AVTree* data) const { return data->Get("data")->GetInt(); }

    AVTreeNodeRef root;
    AVTree* params;
    DVDStreamParamManager manager;
};

TEST_F(ParamTreeTest, ToleranceIsOneFieldPeriodOfNtscLessOneUlp) {
    // The bit pattern is compared rather than the value, so even a one-ulp change to the constant
    // fails.
    EXPECT_EQ(std::bit_cast<uint64_t>(kParamTimeTolerance), 0x3F91156F8C384071ull);
}

TEST_F(ParamTreeTest, ValuesStaySortedAndANearTimeReplacesTheEqualElement) {
    ASSERT_EQ(store("Aspect", 1, 0.0), 0);
    ASSERT_EQ(store("Aspect", 3, 10.0), 0);
    ASSERT_EQ(store("Aspect", 2, 5.0), 0);
    EXPECT_EQ(trackTimes("Aspect"), (std::vector<double>{0.0, 5.0, 10.0}));

    // 5.01 is within tolerance of 5.0, so it overwrites that element with time 5.01 and value 7
    // instead of adding a fourth element.
    ASSERT_EQ(store("Aspect", 7, 5.01), 0);
    EXPECT_EQ(trackTimes("Aspect"), (std::vector<double>{0.0, 5.01, 10.0}));
    int32_t value = 0;
    double time = 5.0;
    // The query at 5.0 matches the replaced element within tolerance and writes its stored time,
    // 5.01, back into time.
    ASSERT_EQ(manager.GetParamValue("Aspect", value, time, kParamNearest), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(time, 5.01);

    // Just beyond the tolerance is another time.
    ASSERT_EQ(store("Aspect", 8, 5.01 + 0.0167), 0);
    // The store 0.0167 past 5.01 exceeds the tolerance, so a fourth element is added.
    EXPECT_EQ(trackTimes("Aspect").size(), 4u);
}

TEST_F(ParamTreeTest, GetEntryAtPicksByModeWhenNoElementIsEqual) {
    store("Video_Format", 10, 0.0);
    store("Video_Format", 20, 10.0);
    struct Case {
        double time;
        int32_t mode;
        double expectedTime;
    };
    // The elements sit at 0 and 10. At 5.0, equally far from both, nearest picks 10; at 4.9 it
    // picks 0. In nearest mode, times outside the range clamp to the end element. 10.01 is within
    // tolerance of 10, so it matches that element in next mode as well.
    const Case cases[] = {
        {5.0, kParamNearest, 10.0}, {5.0, kParamPrevious, 0.0}, {5.0, kParamNext, 10.0},
        {4.9, kParamNearest, 0.0},  {-3.0, kParamNearest, 0.0}, {30.0, kParamNearest, 10.0},
        {10.01, kParamNext, 10.0},
    };
    for (const Case& c : cases) {
        double time = c.time;
        const AVTree* data = manager.Accessor().GetEntryAt("Video_Format", time, c.mode);
        ASSERT_NE(data, nullptr) << c.time << " mode " << c.mode;
        // GetEntryAt rewrites time to the chosen element's time.
        EXPECT_EQ(time, c.expectedTime) << c.time << " mode " << c.mode;
        EXPECT_EQ(valueAt(data), c.expectedTime == 0.0 ? 10 : 20);
    }
    // Previous before the first element, next after the last element, and an unknown name all find
    // nothing.
    double time = -3.0;
    EXPECT_EQ(manager.Accessor().GetEntryAt("Video_Format", time, kParamPrevious), nullptr);
    time = 30.0;
    EXPECT_EQ(manager.Accessor().GetEntryAt("Video_Format", time, kParamNext), nullptr);
    time = 5.0;
    EXPECT_EQ(manager.Accessor().GetEntryAt("Unknown", time, kParamNearest), nullptr);
}

TEST_F(ParamTreeTest, BeforeTheFirstAndAfterTheLastThereIsNothing) {
    store("H_Size", 720, 0.0);
    store("H_Size", 352, 4.0);
    // Before and after are strict: even at its own time, the first element has nothing before it,
    // and likewise the last has nothing after it.
    double time = 0.0;
    EXPECT_EQ(manager.Accessor().GetEntryBefore("H_Size", time), nullptr);
    time = 4.0;
    EXPECT_EQ(manager.Accessor().GetEntryAfter("H_Size", time), nullptr);
    time = 4.0;
    const AVTree* before = manager.Accessor().GetEntryBefore("H_Size", time);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(time, 0.0);
    EXPECT_EQ(valueAt(before), 720);
    time = 1.0;
    const AVTree* after = manager.Accessor().GetEntryAfter("H_Size", time);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(time, 4.0);
}

TEST_F(ParamTreeTest, DefaultsAnswerAtTimeZeroOnly) {
    // A default answers a query at time 0 in every mode, but at 5.0, with no timed values, the
    // name counts as missing.
    ASSERT_EQ(manager.SetDefaultValue("Video_Format", 2), 0);
    int32_t value = 0;
    EXPECT_EQ(manager.GetDefaultValue("Video_Format", value), 0);
    EXPECT_EQ(value, 2);
    for (const int32_t mode : {kParamNearest, kParamNext, kParamPrevious}) {
        double time = 0.0;
        value = 0;
        EXPECT_EQ(manager.GetParamValue("Video_Format", value, time, mode), 0);
        EXPECT_EQ(value, 2);
    }
    double later = 5.0;
    EXPECT_EQ(manager.GetParamValue("Video_Format", value, later, kParamNearest),
              code::kParamMissing);
    EXPECT_EQ(manager.GetDefaultValue("Missing", value), code::kParamMissing);
    // Without a default, the earliest timed value stands in for it.
    store("Quality", 9, 3.0);
    // This value is stored second but is earlier, so value 4 at 1.0 becomes the answer.
    store("Quality", 4, 1.0);
    EXPECT_EQ(manager.GetDefaultValue("Quality", value), 0);
    EXPECT_EQ(value, 4);
}

TEST_F(ParamTreeTest, RemovingTheLastElementRemovesTrackAndTracks) {
    store("Aspect", 3, 2.0);
    // 2.5 is outside the tolerance of the element at 2.0, so nothing matches.
    EXPECT_EQ(manager.Accessor().RemoveEntry("Aspect", 2.5), code::kNoTimedValue);
    // Removing the only element also drops the name's array and the now empty Tracks tree, so a
    // second removal finds no track.
    EXPECT_EQ(manager.Accessor().RemoveEntry("Aspect", 2.0), 0);
    EXPECT_EQ(params->FindChild("Tracks"), nullptr);
    EXPECT_EQ(manager.Accessor().RemoveEntry("Aspect", 2.0), code::kNoTrack);

    manager.SetDefaultValue("Aspect", 2);
    // Time 0 removes the default child; after that, removal at any time reports the parameter
    // missing.
    EXPECT_EQ(manager.RemoveParam("Aspect", 0.0), 0);
    EXPECT_EQ(params->FindChild("Aspect"), nullptr);
    EXPECT_EQ(manager.RemoveParam("Aspect", 0.0), code::kParamMissing);
    EXPECT_EQ(manager.RemoveParam("Aspect", 3.0), code::kParamMissing);
}

TEST_F(ParamTreeTest, MakeDefaultMovesTheEarliestValueIntoTheDefault) {
    store("Aspect", 1, 0.0);
    store("Aspect", 3, 3.0);
    // The element at 0.0 with value 1 becomes the default child and leaves the track, so only 3.0
    // remains.
    EXPECT_EQ(manager.MakeDefault("Aspect"), 0);
    EXPECT_EQ(params->Get("Aspect")->GetInt(), 1);
    EXPECT_EQ(trackTimes("Aspect"), std::vector<double>{3.0});

    // An unknown name succeeds and creates nothing.
    EXPECT_EQ(manager.MakeDefault("Nothing"), 0);
    EXPECT_EQ(params->FindChild("Nothing"), nullptr);

    manager.SetDefaultValue("OnlyDefault", 5);
    // With only a default there is no element to move, and the default keeps 5.
    EXPECT_EQ(manager.MakeDefault("OnlyDefault"), code::kNoTrack);
    EXPECT_EQ(params->Get("OnlyDefault")->GetInt(), 5);
}

TEST_F(ParamTreeTest, TreeValuesAreStoredAsCopies) {
    AVTree value;
    value.SetInt("Button_Count", 3);
    double time = 0.0;
    // The tree is copied in, so changing Button_Count to 4 afterwards leaves the stored copy at 3.
    ASSERT_EQ(manager.SetParamTree("HL_Info", &value, &time), 0);
    value.SetInt("Button_Count", 4);
    AVTree* found = nullptr;
    ASSERT_EQ(manager.GetParamTree("HL_Info", found, time, kParamNearest), 0);
    EXPECT_EQ(found->Get("Button_Count")->GetInt(), 3);
    // A null tree is refused.
    EXPECT_EQ(manager.SetParamTree("HL_Info", nullptr, &time), code::kParamNotStored);
}

TEST_F(ParamTreeTest, AMalformedTrackIsReportedNotCrashedOn) {
    // This track is built by hand with a string as its "time"; lookup, store and removal each
    // report it rather than reading a double from it.
    AVTreeArray* track = params->GetOrAddTree("Tracks")->AddArray("Aspect");
    track->AppendTree()->SetString("time", "not a number");
    double time = 0.0;
    EXPECT_EQ(manager.Accessor().GetEntryAt("Aspect", time, kParamNearest), nullptr);
    EXPECT_EQ(store("Aspect", 1, 0.0), code::kParamNotStored);
    EXPECT_EQ(manager.RemoveParam("Aspect", 1.0), code::kParamNotStored);
}

TEST(ParamManagerConstruction, ANullParameterSetIsRefused) {
    try {
        // A null parameter tree makes the constructor throw BR_X; FAIL runs only if no exception
        // arrives.
        DVDStreamParamManager manager(nullptr);
        FAIL() << "constructed";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainBR);
        EXPECT_EQ(error.GetCode(), 1);
        EXPECT_STREQ(error.what(), "cannot construct without a valid tree");
    }
}

}  // namespace
}  // namespace lumora
