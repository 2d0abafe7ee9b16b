/*
 * Tests the manager accessors CVMGAccessor and CAMGAccessor on a default script from
 * ScriptFixture. The Managers fixture takes the video manager accessor once at construction. Its
 * helpers read the menu subpicture stream count and build a parental table by hand. This lets
 * tests check language units, parental masks, region flags and range refusals against the raw
 * tree. CodeOf runs an operation and turns a BR_X into its code, or 0 when nothing is raised.
 */
#include "accessors/manager_accessors.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "accessors/accessor_support.h"
#include "runtime/errors.h"
#include "script_fixture.h"

namespace lumora {
namespace {

class Managers : public ScriptFixture {
  protected:
    Managers() : vmg(script.GetVMG()) {}

    uint32_t MenuSubpictureCount() {
        // Returns 0 when streamCount is absent, since removing the last language unit may clear
        // it.
        const AVTreeNode* count = root->FindPath("VMG/MenuStreamAttributes/Subpicture/streamCount");
        return count != nullptr ? count->GetUInt32() : 0;
    }

    /// A parental table for the country "US" whose level n holds mask n for the manager and
    /// 100 + n for the title set vts1.
    void AddUSTable() {
        // Each of the eight level trees holds the manager mask and a one-entry array keyed by
        // vts1; the array is named SU.
        AVTreeArray* levels = AsArray(root->Get("VMG/PTL_MAI"))->AddArray("SU");
        for (int level = 1; level <= 8; ++level) {
            AVTree* entry = levels->AppendTree();
            entry->SetInt("PTL_ID_FLD_VMG", level);
            entry->AddArray("PTL_ID_FLD_VTS")->AddIntC("vts1", 100 + level);
        }
    }

    CVMGAccessor vmg;
};

// Only BR_X is caught; any other exception escapes and fails the calling test.
int32_t CodeOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const BR_X& error) {
        return error.GetCode();
    }
    return 0;
}

TEST_F(Managers, LanguageUnitsAreFoundOrAddedOnce) {
    vmg.GetOrAddLanguageUnit(0x656E);
    // The second call with the same code finds the existing unit instead of adding another. Adding
    // the unit set the menu subpicture count and its stream list to one.
    CVMGLUArrayAccessor units = vmg.GetOrAddLanguageUnit(0x656E);
    EXPECT_EQ(vmg.GetLanguageUnitCount(), 1);
    EXPECT_EQ(units.GetLanguageCode(), 0x656Eu);
    EXPECT_EQ(MenuSubpictureCount(), 1u);
    EXPECT_EQ(AsArray(root->Get("VMG/MenuStreamAttributes/Subpicture/Streams"))->Count(), 1u);
    try {
        vmg.GetLanguageUnit(0x6672);
        FAIL();
    } catch (const std::runtime_error& error) {
        // The missing code is rendered as its two letters in the message.
        EXPECT_STREQ(error.what(), "Failed to find VMG Language Unit for 'fr'");
    }
}

TEST_F(Managers, RemovingEmptyUnitsKeepsTheOrderAndClearsTheSubpictureCount) {
    // Three units are made, but only the third gets a search pointer to a VMGM chain, so the first
    // two are empty.
    for (uint32_t code : {0x656Eu, 0x6672u, 0x6465u}) vmg.GetOrAddLanguageUnit(code);
    const std::string pgc = AddPGC("VMGM");
    CLUSRPArrayAccessor pointers = vmg.GetLanguageUnitAt(2).GetSearchPointers(0);
    pointers.InsertSorted("srp1", false, 1, "", Pgcs());
    pointers.SetBpIDReference(pgc);
    // Removal keeps the order of survivors and leaves the count at 1. Once the pointer to the
    // chain is removed, the last unit goes and the subpicture count drops to 0.
    vmg.RemoveEmptyLanguageUnits();
    ASSERT_EQ(vmg.GetLanguageUnitCount(), 1);
    EXPECT_EQ(vmg.GetLanguageUnitAt(0).GetLanguageCode(), 0x6465u);
    EXPECT_EQ(MenuSubpictureCount(), 1u);
    vmg.RemoveSearchPointerOfPGC(pgc);
    vmg.RemoveEmptyLanguageUnits();
    EXPECT_EQ(vmg.GetLanguageUnitCount(), 0);
    EXPECT_EQ(MenuSubpictureCount(), 0u);
}

TEST_F(Managers, ParentalMasks) {
    // With kNoCountryCode no table is consulted: level 3 gives 16 for the manager and level 8
    // gives 0x4000 for vts1.
    EXPECT_EQ(vmg.GetParentalMask(kNoCountryCode, 3, ""), 16u);
    EXPECT_EQ(vmg.GetParentalMask(kNoCountryCode, 8, "vts1"), 0x4000u);
    try {
        // A country without a table raises a BR_X in the DVD domain with code -1.
        vmg.GetParentalMask(0x5553, 1, "");
        FAIL();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), -1);
        EXPECT_NE(std::string(error.what()).find("No parental table for country"),
                  std::string::npos);
    }
    AddUSTable();
    EXPECT_TRUE(vmg.HasParentalTable(0x5553));
    EXPECT_FALSE(vmg.HasParentalTable(0x5355));
    // With the table, level 3 reads 3 for the manager and 103 for vts1. By position, 0 selects the
    // manager and 1 the first title set.
    EXPECT_EQ(vmg.GetParentalMask(0x5553, 3, ""), 3u);
    EXPECT_EQ(vmg.GetParentalMask(0x5553, 3, "vts1"), 103u);
    EXPECT_EQ(vmg.GetParentalMaskAt(0x5553, 4, 1), 104u);
    EXPECT_EQ(vmg.GetParentalMaskAt(0x5553, 4, 0), 4u);
}

TEST_F(Managers, ParentalMaskWithoutATableByPositionIsACheck) {
    // By position a missing table is an assertion failure; in log mode it yields 0.
    EXPECT_THROW(vmg.GetParentalMaskAt(0x4652, 1, 0), AssertionException);
    AssertModes logOnly(kAssertLog);
    EXPECT_EQ(vmg.GetParentalMaskAt(0x4652, 1, 0), 0u);
}

TEST_F(Managers, ArgumentsOutsideTheirRangesAreRefused) {
    AssertModes logOnly(kAssertLog);
    // Levels and regions outside 1 to 8, disc side 3 and provider ids over 32 characters are
    // refused; exactly 32 characters is stored.
    EXPECT_EQ(CodeOf([&] { vmg.GetParentalMask(kNoCountryCode, 0, ""); }),
              kAccessorArgumentOutOfRange);
    EXPECT_EQ(CodeOf([&] { vmg.GetParentalMask(kNoCountryCode, 9, ""); }),
              kAccessorArgumentOutOfRange);
    EXPECT_EQ(CodeOf([&] { vmg.SetRegionMask(9, true); }), kAccessorArgumentOutOfRange);
    EXPECT_EQ(CodeOf([&] { vmg.GetRegionMask(0); }), kAccessorArgumentOutOfRange);
    EXPECT_EQ(CodeOf([&] { vmg.SetDiscSide(3); }), kAccessorArgumentOutOfRange);
    EXPECT_EQ(CodeOf([&] { vmg.SetProviderID(std::string(33, 'p')); }),
              kAccessorArgumentOutOfRange);
    vmg.SetProviderID(std::string(32, 'p'));
    EXPECT_EQ(root->Get("VMG/VMGI/PVR_ID")->GetString(), std::string(32, 'p'));
}

TEST_F(Managers, ParentalCountriesReadAsCodes) {
    EXPECT_EQ(vmg.GetParentalCountryCount(), 0);
    AVTreeArray* countries = AsArray(root->Get("VMG/overview/parentalCountries"));
    // Country strings read as two-byte codes: US gives 0x5553, an empty string 0, and a lone D
    // fills only the high byte.
    countries->AppendString("US");
    countries->AppendString("");
    countries->AppendString("D");
    EXPECT_EQ(vmg.GetParentalCountry(0), 0x5553u);
    EXPECT_EQ(vmg.GetParentalCountry(1), 0u);
    EXPECT_EQ(vmg.GetParentalCountry(2), 0x4400u);
    vmg.ClearParentalCountries();
    EXPECT_EQ(root->FindPath("VMG/overview/parentalCountries"), nullptr);
}

TEST_F(Managers, RegionFlagsAreMadeOnFirstWrite) {
    AVTree bare("VMG");
    CVMGAccessor fresh(&bare, root);
    // A manager tree without region flags raises on read. The first write creates them, after
    // which region 2 reads false and region 8 true.
    EXPECT_THROW(fresh.GetRegionMask(1), std::runtime_error);
    fresh.SetRegionMask(1, true);
    EXPECT_TRUE(fresh.GetRegionMask(1));
    EXPECT_FALSE(fresh.GetRegionMask(2));
    EXPECT_TRUE(fresh.GetRegionMask(8));
}

TEST_F(Managers, AudioTitleGroups) {
    CAMGAccessor amg = script.GetAMG();
    CATTGroupArrayAccessor group = amg.AddATTGroup();
    EXPECT_EQ(group.GetName(), "attg1");
    group.AddATT().SetPgcReference("pgc1");
    CATTGroupArrayAccessor second = amg.AddATTGroup();
    second.AddATT().SetPgcReference("pgc2");
    // The index is 0-based: the group holding the title that references pgc2 is the second one.
    EXPECT_EQ(amg.FindATTGroupOfPGC("pgc2"), 1);
    try {
        amg.FindATTGroupOfPGC("pgc3");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "PGC pgc3 not found in AMG.");
    }
    // Groups go only once the generated flag is set; before that the call keeps both.
    amg.RemoveGeneratedATTGroups();
    EXPECT_EQ(amg.GetATTGroupCount(), 2);
    amg.SetATTGenerated(true);
    amg.RemoveGeneratedATTGroups();
    EXPECT_EQ(amg.GetATTGroupCount(), 0);
    EXPECT_EQ(amg.GetHGR_INF(), 0);
    EXPECT_FALSE(amg.GetCSS());
}

}  // namespace
}  // namespace lumora
