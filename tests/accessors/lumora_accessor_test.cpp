#include "accessors/lumora_accessor.h"

#include <gtest/gtest.h>

#include "runtime/assertion.h"

namespace lumora {
namespace {

TEST(LumoraAccessorIds, EachPrefixCountsOnItsOwn) {
    AVTree root("DVDTitle");
    CLumoraAccessor script(&root);
    EXPECT_EQ(script.MakeVTSID(), "vts1");
    EXPECT_EQ(script.MakeVTSID(), "vts2");
    EXPECT_EQ(script.MakePGCID(), "pgc1");
    EXPECT_EQ(script.MakeTTID(), "tt1");
    EXPECT_EQ(script.MakePTTID(), "ptt1");
    EXPECT_EQ(script.MakeSRPID(), "srp1");
    EXPECT_EQ(script.MakeBPID(), "bp1");
    EXPECT_EQ(script.MakeTrackID(), "trk1");
    EXPECT_EQ(script.MakeSessionFileID(), "sf1");
    EXPECT_EQ(script.MakeStreamID(), "strm1");
    EXPECT_EQ(script.MakeATTGroupID(), "attg1");
    EXPECT_EQ(script.MakeATTID(), "att1");
    EXPECT_EQ(root.Get("uniqueCounts/vts")->GetInt(), 2);
}

TEST(LumoraAccessorIds, WithoutATreeTheCheckRaises) {
    CLumoraAccessor script;
    EXPECT_THROW(script.MakePGCID(), AssertionException);
}

}  // namespace
}  // namespace lumora
