/*
 * Checks that a pgc_error keeps its message, code and DVD domain, that a copy keeps the message
 * and the PGCTime location, and that a PlanningError can be caught as BR_X with
 * kPlanningErrorCode.
 */
#include "planning/planning_error.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumora {
namespace {

TEST(PlanningErrorTest, CarriesCodeDomainAndLocation) {
    PGCTime where(27000000, "pgc_3", "Intro");
    where.SetVideoType(1);
    const pgc_error error("Subpicture overlap.", where);
    EXPECT_EQ(error.GetCode(), -31000);
    EXPECT_EQ(error.GetDomain(), kDomainDVD);
    EXPECT_STREQ(error.what(), "Subpicture overlap.");
    const pgc_error copy = error;
    EXPECT_STREQ(copy.what(), "Subpicture overlap.");
    EXPECT_EQ(copy.Location(), where);
    try {
        throw PlanningError("Expected PAL video.", where);
    } catch (const BR_X& caught) {
        EXPECT_EQ(caught.GetCode(), kPlanningErrorCode);
    }
}

}  // namespace
}  // namespace lumora
