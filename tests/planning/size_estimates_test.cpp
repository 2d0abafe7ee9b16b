/*
 * Pins the fixed disc capacities, the fixed sector estimate, the file-system estimate and the pack
 * overhead factors, then the information-file sector estimates computed from scripts with five
 * title sets, or with menus and twelve title search pointers.
 */
#include "planning/size_estimates.h"

#include <gtest/gtest.h>

#include "../editors/editor_test_support.h"

namespace lumora {
namespace {

TEST(SizeEstimatesTest, FixedCapacitiesAndFactors) {
    EXPECT_EQ(DiscSectors427(), 2084960);
    EXPECT_EQ(DiscSectors133(), 649414);
    EXPECT_EQ(DiscSectors47(), 2294921);
    EXPECT_EQ(DiscSectors146(), 712890);
    EXPECT_EQ(FixedSectorEstimate(), 332650);
    EXPECT_EQ(EstimateFileSystemSectors(4, false), 298u);
    // Passing true adds 3 sectors to the estimate for 4: 298 becomes 301.
    EXPECT_EQ(EstimateFileSystemSectors(4, true), 301u);
    EXPECT_NEAR(PackOverheadFactor(2), 1.015873, 1e-6);
    EXPECT_EQ(PackOverheadFactor(4), 0.0);
    EXPECT_EQ(EstimateNothing(), 0u);
}

TEST(SizeEstimatesTest, InformationFilesFromTheScript) {
    testing::Script five_sets(
        "DVDTitle = { VMG = { }; VTS = [ v1 = { }, v2 = { }, v3 = { }, v4 = { }, v5 = { } ]; }");
    LMEditor root = five_sets.Editor();
    EXPECT_EQ(EstimateVMGISectors(root), 12u);
    // The backup adds 16 sectors here and in the title set estimate: 12 + 16 = 28 and 23 + 16 =
    // 39.
    EXPECT_EQ(EstimateVMGISectorsWithBackup(root), 28u);

    std::string titles;
    for (int i = 1; i <= 12; ++i) titles += (i > 1 ? ", t" : "t") + std::to_string(i) + " = { }";
    testing::Script menus_and_titles(
        "DVDTitle = { VMG = { VMGM_LU = [ lu1 = { } ]; overview = { initialHasPTL = 1; }; }; "
        "VTS = [ v1 = { VTSM = { VTSM_LU = [ lu1 = { } ]; }; VTS_PGCI_SRP = [ " +
        titles + " ]; } ]; }");
    LMEditor other = menus_and_titles.Editor();
    // A VMGM language unit and the overview flag leave the VMGI estimate at 12 sectors.
    EXPECT_EQ(EstimateVMGISectors(other), 12u);
    EXPECT_EQ(EstimateVTSISectors(other, 0), 23u);
    EXPECT_EQ(EstimateVTSISectorsWithBackup(other, 0), 39u);
}

}  // namespace
}  // namespace lumora
