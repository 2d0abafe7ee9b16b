// The video manager's parental levels, the managers' menus and the audio title-set types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "editors/editor_arrays.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "script_fixture.h"

namespace lumora {
namespace {

using testing::kEnglish;
using testing::Script;
using testing::ThrownText;

constexpr uint16_t kUS = 0x5553;  // the letters U then S
// Code of the ZZ table. A menu without any chain also reports it as its country, so it acts as the
// default country code.
constexpr uint16_t kZZ = 23130;

// Fills a fresh video manager editor from the script's root and returns it, so each call gives a
// new editor over the same tree.
VMGEditor Manager(const Script& script) {
    VMGEditor manager;
    return script.Editor().GetVMG(manager);
}

// Returns the root's program-chain array, built fresh on each call, so it reflects any writes made
// since the last call.
PGCArray Chains(const Script& script) {
    PGCArray pgcs;
    return script.Editor().GetPGCArray(pgcs);
}

// Global count of failed checks seen by CountCheck. The test that installs the handler resets it
// before use.
int failedChecks = 0;
// Assertion handler that ignores what it is told and only counts calls, so a test can check how
// many checks failed without aborting.
void CountCheck(const char*, const char*, int32_t, int32_t) {
    ++failedChecks;
}

// The ZZ entry carries a table value of 99, yet the masks come out as 1 << 2(level-1). For
// example, level 3 gives 16, so the default country's masks are computed rather than read.
TEST(ParentalLevels, TheDefaultCountryHasComputedMasks) {
    Script script("DVDTitle = { VMG = { PTL_MAI = [ ZZ = [ { PTL_ID_FLD_VMG = 99; } ] ]; }; }");
    VMGEditor manager = Manager(script);
    const uint16_t expected[] = {1, 4, 16, 64, 256, 1024, 4096, 16384};
    for (int32_t level = 1; level <= 8; ++level) {
        EXPECT_EQ(manager.GetParentalLevelMask(kZZ, level), expected[level - 1]) << level;
    }
}

// Levels 0, 9, -3 and 40 must each throw a BR_X in domain kDomainED with code -1. ADD_FAILURE only
// runs when no throw happened.
TEST(ParentalLevels, ALevelOutsideOneToEightIsRefused) {
    VMGEditor manager = Manager(Script());
    for (int32_t level : {0, 9, -3, 40}) {
        try {
            manager.GetParentalLevelMask(kZZ, level);
            ADD_FAILURE() << level;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainED) << level;
            EXPECT_EQ(error.GetCode(), -1) << level;
        }
    }
}

// The table is named SU, yet code 0x5553 (U then S) finds it and 0x5355 does not, so the letters
// are stored low byte first. The first entry 65539 is 65536 + 3 and level 1 reads only its low 16
// bits, 3. Level 2 reads the second entry, 12.
TEST(ParentalLevels, CountriesAreNamedLowByteFirstInTheTable) {
    Script script(
        "DVDTitle = { VMG = { PTL_MAI = [ SU = [ { PTL_ID_FLD_VMG = 65539; }, "
        "{ PTL_ID_FLD_VMG = 12; } ] ]; }; }");
    VMGEditor manager = Manager(script);
    EXPECT_TRUE(manager.HasParentalCountry(kUS));
    EXPECT_FALSE(manager.HasParentalCountry(0x5355));
    EXPECT_EQ(manager.GetParentalLevelMask(kUS, 1), 3);  // the low 16 bits
    EXPECT_EQ(manager.GetParentalLevelMask(kUS, 2), 12);

    // A table named US stands for the swapped code, so kUS misses it. Without PTL_MAI the lookup
    // answers false and does not create the PTL_MAI child.
    Script reversed("DVDTitle = { VMG = { PTL_MAI = [ US = [ ] ]; }; }");
    EXPECT_FALSE(Manager(reversed).HasParentalCountry(kUS));
    Script none("DVDTitle = { VMG = { }; }");
    EXPECT_FALSE(Manager(none).HasParentalCountry(kUS));
    EXPECT_FALSE(Manager(none).HasChild("PTL_MAI"));
}

// The only table is RF, so asking for kUS fails one check through the assertion mechanism and the
// mask answers 0 instead of throwing.
TEST(ParentalLevels, ACountryWithoutATableIsReportedAndAnswersZero) {
    Script script("DVDTitle = { VMG = { PTL_MAI = [ RF = [ { PTL_ID_FLD_VMG = 3; } ] ]; }; }");
    // Turns on callback mode and installs the counter, keeping both earlier settings so they can
    // be restored at the end for later tests.
    const uint32_t modes = SetAssertionModes(AssertionModes() | kAssertCallback);
    const AssertionHandler handler = SetAssertionHandler(CountCheck);
    failedChecks = 0;
    EXPECT_EQ(Manager(script).GetParentalLevelMask(kUS, 1), 0);
    // Exactly one failed check: the missing country is reported once per lookup.
    EXPECT_EQ(failedChecks, 1);
    // Restores the handler and the modes in reverse order of setting them. Both EXPECTs above are
    // non-fatal, so these lines always run.
    SetAssertionHandler(handler);
    SetAssertionModes(modes);
}

// Clearing the two countries SU and RF adds exactly two recorded changes, one per removed country,
// and leaves an empty table.
TEST(ParentalLevels, ClearingRemovesEveryCountryUndoably) {
    Script script("DVDTitle = { VMG = { PTL_MAI = [ SU = [ ], RF = [ ] ]; }; }");
    const size_t changes = script.Changes();
    VMGEditor manager = Manager(script);
    manager.ClearParentalTable();
    PTLCountryArray table;
    EXPECT_EQ(manager.GetParentalTable(table).GetCount(), 0u);
    EXPECT_EQ(script.Changes(), changes + 2);
}

// Country codes are written into overview slots by number and read back either as text or as the
// 16-bit code.
TEST(OverviewCountries, CodesReadBackFromTheirTwoLetters) {
    Script script("DVDTitle = { VMG = { overview = { }; }; }");
    VMGOverviewEditor overview(Manager(script).GetOverview());
    overview.SetParentalCountry(0, kUS);
    overview.SetParentalCountry(1, uint16_t{0x4652});
    // The code 0x5553 reads back as its two letters, high byte first.
    EXPECT_EQ(overview.GetParentalCountry(0), "US");
    // 21843 is 0x5553 in decimal, so the code comes back unchanged.
    EXPECT_EQ(overview.GetParentalCountryCode(0), 21843);
    EXPECT_EQ(overview.GetParentalCountryCode(1), 0x4652);
    // A slot that was never written answers 0.
    EXPECT_EQ(overview.GetParentalCountryCode(5), 0);
    // A one-letter text reads as its letter in the high byte, as the script accessor reads it.
    overview.SetParentalCountry(2, std::string("U"));
    EXPECT_EQ(overview.GetParentalCountryCode(2), 0x5500);
}

// Menu 1 of the English unit plays pgc1 and pgc2 (one parental block, levels 0x03 and 0x30)
// and pgc3 (no block); menu 2 plays pgc4.
constexpr char kParentalMenus[] = R"(DVDTitle = {
  VMG = { VMGM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
      srp1 = { bpIDReference = "pgc1"; MenuID = 1; },
      srp2 = { bpIDReference = "pgc2"; MenuID = 1; },
      srp3 = { bpIDReference = "pgc3"; MenuID = 1; },
      srp4 = { bpIDReference = "pgc4"; MenuID = 2; } ]; } ]; };
  PGC = [
    pgc1 = { domain = "VMGM"; parentalGroupIDReference = "g"; PTL_ID_FLD = 3; },
    pgc2 = { domain = "VMGM"; parentalGroupIDReference = "g"; PTL_ID_FLD = 48; },
    pgc3 = { domain = "VMGM"; PTL_ID_FLD = 5; overview = { ptlCountryCode = 17989; }; },
    pgc4 = { domain = "VMGM"; PTL_ID_FLD = 7; }
  ];
})";

// Menu 1's first chain, pgc1, is in block g, so its mask is the union of the block's levels: 0x03
// | 0x30 = 0x33. Menu 2's only chain, pgc4, gives its own 7.
TEST(MenuParentalInfo, ReadFromTheFirstChainOfTheMenu) {
    Script script(kParentalMenus);
    // Starts at 99 so that each call visibly overwrites the mask.
    uint32_t mask = 99;
    uint16_t country = 0;
    Manager(script).GetMenuParentalInfo(mask, country, kEnglish, 1, Chains(script));
    EXPECT_EQ(mask, 0x33u);  // the block's levels
    Manager(script).GetMenuParentalInfo(mask, country, kEnglish, 2, Chains(script));
    EXPECT_EQ(mask, 7u);
    // Menu 9 has no search pointer: the mask becomes 0 and the country becomes kZZ.
    Manager(script).GetMenuParentalInfo(mask, country, kEnglish, 9, Chains(script));
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(country, kZZ);
    // A language code with no language unit in VMGM_LU makes the lookup throw, so the thrown text
    // is not empty.
    EXPECT_NE(ThrownText([&] {
                  Manager(script).GetMenuParentalInfo(mask, country, 0x6672, 1, Chains(script));
              }),
              "");
}

// Writing 0x0F and kUS to menu 1 puts the mask on the block's first chain pgc1 and zero on the
// other member pgc2. The plain chain pgc3 gets the mask. All three get kUS and are flagged for
// refresh, and pgc2 is marked as handled by the block operation.
TEST(MenuParentalInfo, WritingAssignsABlockOnceAndEachPlainChain) {
    Script script(kParentalMenus);
    Manager(script).SetMenuParentalInfo(0x0F, kUS, kEnglish, 1, Chains(script));
    PGCArray pgcs = Chains(script);
    EXPECT_EQ(pgcs.At(0).GetPTL_ID_FLD(), 0x0Fu);
    EXPECT_EQ(pgcs.At(1).GetPTL_ID_FLD(), 0x00u);
    EXPECT_EQ(pgcs.At(2).GetPTL_ID_FLD(), 0x0Fu);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pgcs.At(i).GetPtlCountryCode(), kUS) << i;
        EXPECT_TRUE(pgcs.At(i).GetNeedsRefresh()) << i;
    }
    EXPECT_TRUE(pgcs.At(1).GetPTLBlockOpDone());
    EXPECT_EQ(pgcs.At(3).GetPTL_ID_FLD(), 7u);  // another menu
    EXPECT_FALSE(pgcs.At(3).GetNeedsRefresh());

    uint32_t mask = 0;
    uint16_t country = 0;
    // Reading back takes the block's union, 0x0F | 0x00 = 0x0F, and the country just written.
    Manager(script).GetMenuParentalInfo(mask, country, kEnglish, 1, pgcs);
    EXPECT_EQ(mask, 0x0Fu);
    EXPECT_EQ(country, kUS);
}

// A unit with no LU_PGCI_SRP, or with an empty one, is removed. Only lu2, which has two entries,
// survives, and both AMG units go the same way.
TEST(ManagerMenus, EmptyLanguageUnitsArePruned) {
    Script script(R"(DVDTitle = {
  VMG = { VMGM_LU = [ lu1 = { LCD = 1; }, lu2 = { LCD = 2; LU_PGCI_SRP = [ a = { }, b = { } ]; },
                      lu3 = { LCD = 3; LU_PGCI_SRP = [ ]; } ]; };
  AMG = { AMGM_LU = [ lu4 = { LCD = 4; LU_PGCI_SRP = [ ]; }, lu5 = { LCD = 5; } ]; };
})");
    Manager(script).RemoveEmptyLanguageUnits();
    LUEditorArray units;
    Manager(script).GetLUArray(units);
    ASSERT_EQ(units.GetCount(), 1u);
    EXPECT_EQ(units.At(0).GetName(), "lu2");
    AMGEditor audio;
    script.Editor().GetAMG(audio).RemoveEmptyLanguageUnits();
    EXPECT_EQ(audio.GetLUArray(units).GetCount(), 0u);
}

// FindMenuPGCSRP reports, through its out-parameters, the menu ID and the language code of the
// unit holding the named search pointer.
TEST(ManagerMenus, MenuQuestionsGoThroughTheLanguageUnits) {
    Script script(testing::kTwoTitleSets);
    VMGEditor manager = Manager(script);
    uint32_t menuID = 0;
    uint16_t code = 0;
    manager.FindMenuPGCSRP("srp10", menuID, code);
    EXPECT_EQ(menuID, 3u);
    EXPECT_EQ(code, kEnglish);
    EXPECT_TRUE(manager.MenusHaveUnfilteredPGC(Chains(script)));
    EXPECT_FALSE(manager.MenusHaveLine21Data(1, Chains(script)));
    AMGEditor audio;
    EXPECT_FALSE(script.Editor().GetAMG(audio).MenusHaveLine21Data(2, Chains(script)));
}

// Only the exact texts map to codes: AOTT is 1, AVTT is 2 and AOTT/AVTT is 3. A lowercase text, an
// empty text or a trailing space all give 0.
TEST(AudioTitleSetType, TextsGiveCodesExactly) {
    Script script("DVDTitle = { AMG = { ATTG = [ g1 = { ATT = [ att1 = { } ]; } ]; }; }");
    AMGEditor audio;
    script.Editor().GetAMG(audio);
    GroupEditor group = MakeArray<GroupEditor>(audio.GetATTG()).At(0);
    ATTEditor entry = MakeArray<ATTEditor>(group.GetATT()).At(0);
    const struct {
        const char* text;
        int32_t code;
    } cases[] = {{"AOTT", 1}, {"AVTT", 2}, {"AOTT/AVTT", 3}, {"aott", 0}, {"", 0}, {"AOTT ", 0}};
    for (const auto& c : cases) {
        entry.SetATTType(c.text);
        EXPECT_EQ(entry.GetTitleSetType(), c.code) << c.text;
    }
    // Code 3 writes the combined text back. An unknown code 4 removes the ATTType child, so the
    // text reads empty and the code reads 0.
    entry.SetTitleSetType(3);
    EXPECT_EQ(entry.GetATTType(), "AOTT/AVTT");
    entry.SetTitleSetType(4);
    EXPECT_EQ(entry.GetATTType(), "");
    EXPECT_FALSE(entry.HasChild("ATTType"));
    EXPECT_EQ(entry.GetTitleSetType(), 0);
}

}  // namespace
}  // namespace lumora
