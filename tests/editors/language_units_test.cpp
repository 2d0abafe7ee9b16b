// Language units and search pointers: look-ups by language code and by key, removal, the
// entry-chain searches and the sorts of menu and title search pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "runtime/errors.h"
#include "script_fixture.h"

namespace lumora {
namespace {

using testing::kEnglish;
using testing::kFrench;
using testing::Script;
using testing::ThrownText;

// The manager's menu language units from kTwoTitleSets.
LUEditorArray VMGUnits(LMEditor root) {
    VMGEditor manager;
    LUEditorArray units;
    root.GetVMG(manager).GetLUArray(units);
    return units;
}

// The menu language units of the first title set.
LUEditorArray VTSMenuUnits(LMEditor root) {
    VTSEditor set;
    VTSMEditor menus;
    LUEditorArray units;
    root.GetVTS(0, set).GetVTSM(menus).GetLUArray(units);
    return units;
}

// Pointer keys in their current order, used to compare sort results.
std::vector<std::string> Names(const SRPEditorArray& pointers) {
    std::vector<std::string> names;
    for (SRPEditor pointer : pointers) names.push_back(pointer.GetName());
    return names;
}

TEST(LanguageUnits, FoundByLanguageCode) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    EXPECT_EQ(VMGUnits(root).FindByLanguageCode(kEnglish).GetName(), "lu1");
    EXPECT_FALSE(VMGUnits(root).FindByLanguageCode(kFrench).IsValid());
    LUEditor unit;
    VTSEditor set;
    EXPECT_EQ(root.GetVTS(0, set).FindMenuLanguageUnit(kEnglish, unit).GetName(), "lu2");
    AMGEditor manager;
    EXPECT_EQ(root.GetAMG(manager).FindLanguageUnit(kEnglish, unit).GetName(), "lu3");
}

TEST(LanguageUnits, SearchPointersFoundByKey) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    uint32_t menuID = 0;
    uint16_t code = 0;
    // FindPGCSRP writes the pointer's MenuID and its unit's language code through the two outputs.
    VMGUnits(root).FindPGCSRP("srp10", menuID, code);
    EXPECT_EQ(menuID, 3u);
    EXPECT_EQ(code, kEnglish);
    EXPECT_EQ(VMGUnits(root).GetLanguageCodeOfSRP("srp10"), kEnglish);
    EXPECT_EQ(VMGUnits(root).GetPGCKeyOfSRP("srp10"), "pgc2");
    // An unknown key gives an empty chain key instead of throwing, unlike the two look-ups below.
    EXPECT_EQ(VMGUnits(root).GetPGCKeyOfSRP("nope"), "");

    VTSEditor set;
    menuID = 0;
    root.GetVTS(0, set).FindMenuPGCSRP("srp4", menuID, code);
    EXPECT_EQ(menuID, 3u);

    // Both failures raise the editor error, so callers that catch it catch either.
    menuID = 77;
    code = 78;
    for (int call = 0; call < 2; ++call) {
        try {
            if (call == 0) {
                VMGUnits(root).FindPGCSRP("nope", menuID, code);
            } else {
                VMGUnits(root).GetLanguageCodeOfSRP("nope");
            }
            ADD_FAILURE() << call;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainED);
            EXPECT_EQ(error.GetCode(), -1);
            EXPECT_STREQ(error.what(), "Failed to find PGC SRP nope");
        }
    }
    // The failing FindPGCSRP wrote neither output.
    EXPECT_EQ(menuID, 77u);
    EXPECT_EQ(code, 78u);
}

TEST(LanguageUnits, RemoveTheFirstPointerOfAChain) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    AMGEditor manager;
    LUEditorArray units;
    root.GetAMG(manager).GetLUArray(units);
    // No pointer refers to pgc9, so nothing is removed or recorded.
    units.RemoveSRPOfPGC("pgc9");
    EXPECT_EQ(script.Changes(), 0u);
    units.RemoveSRPOfPGC("pgc8");
    MenuSRPEditorArray pointers;
    units.At(0).GetSRPArray(pointers);
    // After the pointer of pgc8 is removed, only srp12 remains in the first unit.
    EXPECT_EQ(Names(pointers), (std::vector<std::string>{"srp12"}));
    EXPECT_EQ(script.Changes(), 1u);
}

TEST(SearchPointers, EntryChainsOfMenusAndTitles) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    PGCArray pgcs;
    root.GetPGCArray(pgcs);
    MenuSRPEditorArray menus;
    VTSMenuUnits(root).At(0).GetSRPArray(menus);
    // The pointer with MenuID 3 leads to pgc6; MenuID 4 leads to no entry chain, which gives an
    // invalid editor and an empty key.
    EXPECT_EQ(menus.FindEntryPGC(3, pgcs).GetName(), "pgc6");
    EXPECT_FALSE(menus.FindEntryPGC(4, pgcs).IsValid());
    EXPECT_EQ(menus.FindEntryPGCKey(4, pgcs), "");

    VTSEditor set;
    TitleSRPEditorArray titles;
    root.GetVTS(0, set).GetTitleSRPArray(titles);
    EXPECT_EQ(titles.FindEntryPGCKeyOfTitle("tt1", pgcs), "pgc3");
    EXPECT_EQ(titles.FindEntryPGCOfTitle("tt2", pgcs).GetName(), "pgc5");
    EXPECT_EQ(titles.FindEntryPGCKeyOfTitle("tt3", pgcs), "");  // no chain at all
    // The title set's shortcut returns the same key as the title pointer array.
    EXPECT_EQ(set.FindTitleEntryPGC("tt1", pgcs), "pgc3");
}

// A title set whose menu unit holds the pointers s1..s3 (MenuIDs and chains given) and whose
// title pointers are t1..t4.
std::string SortScript(const std::string& menuChains, const std::string& titleTargets) {
    // Menu pointers s1, s2 and s3 carry MenuIDs 5, 4 and 2 and point at p1..p3 from menuChains; t1
    // points at titleTargets and t2..t4 at c2..c4, whose chains name titles tt1, tt2 and tt1, with
    // c3 and c4 marked entryType 1.
    return R"(DVDTitle = { VTS = [ vts1 = {
      VTSTT = [ tt1 = { }, tt2 = { } ];
      VTSM = { VTSM_LU = [ lu1 = { LCD = 25966; LU_PGCI_SRP = [
        s1 = { bpIDReference = "p1"; MenuID = 5; }, s2 = { bpIDReference = "p2"; MenuID = 4; },
        s3 = { bpIDReference = "p3"; MenuID = 2; } ]; } ]; };
      VTS_PGCI_SRP = [ t1 = { bpIDReference = ")" +
           titleTargets + R"("; }, t2 = { bpIDReference = "c2"; },
        t3 = { bpIDReference = "c3"; }, t4 = { bpIDReference = "c4"; } ]; } ];
    PGC = [ )" +
           menuChains + R"(,
      c1 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt2"; },
      c2 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1"; },
      c3 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt2"; entryType = 1; },
      c4 = { domain = "VTS"; vtsIDReference = "vts1"; ttIDReference = "tt1"; entryType = 1; } ]; })";
}

// Expected orders: entry chains come first by ascending MenuID (s3 with 2 before s2 with 4),
// chains in the entry's group follow, and ungrouped chains come before a group that holds no
// entry.
TEST(SearchPointers, MenuPointersSortByEntryGroupAndMenu) {
    const struct {
        const char* name;
        const char* chains;
        std::vector<std::string> order;
    } cases[] = {
        {"plain chains keep their order", R"(p1 = { }, p2 = { }, p3 = { })", {"s1", "s2", "s3"}},
        {"entries first, by menu ID",
         R"(p1 = { }, p2 = { entryType = 1; }, p3 = { entryType = 1; })",
         {"s3", "s2", "s1"}},
        {"the entry's group first",
         R"(p1 = { parentalGroupIDReference = "b"; }, p2 = { parentalGroupIDReference = "a"; },
            p3 = { parentalGroupIDReference = "a"; entryType = 1; })",
         {"s3", "s2", "s1"}},
        {"ungrouped chains before a group without an entry",
         R"(p1 = { }, p2 = { parentalGroupIDReference = "a"; }, p3 = { })",
         {"s1", "s3", "s2"}},
    };
    for (const auto& c : cases) {
        Script script(SortScript(c.chains, "c1"));
        LMEditor root = script.Editor();
        PGCArray pgcs;
        root.GetPGCArray(pgcs);
        LUEditor unit = VTSMenuUnits(root).At(0);
        unit.SortSearchPointers(pgcs);
        MenuSRPEditorArray pointers;
        EXPECT_EQ(Names(unit.GetSRPArray(pointers)), c.order) << c.name;
    }
}

TEST(SearchPointers, TitlePointersSortByTitleThenEntry) {
    Script script(SortScript(R"(p1 = { }, p2 = { }, p3 = { })", "c1"));
    LMEditor root = script.Editor();
    VTSEditor set;
    TitleSRPEditorArray titles;
    // Title pointers sort by title, then entry chains first within a title: t4 (tt1, entry), t2
    // (tt1), t3 (tt2, entry), t1 (tt2 through c1).
    root.GetVTS(0, set).GetTitleSRPArray(titles).Sort(root);
    EXPECT_EQ(Names(titles), (std::vector<std::string>{"t4", "t2", "t3", "t1"}));
}

TEST(SearchPointers, ADanglingPointerLeavesEveryArrayAsItWas) {
    // The menus would move; the title pointers fail: nothing moves.
    Script script(
        SortScript(R"(p1 = { }, p2 = { entryType = 1; }, p3 = { entryType = 1; })", "gone"));
    LMEditor root = script.Editor();
    const std::string before = script.Text();
    VTSEditor set;
    root.GetVTS(0, set);
    // The title set sorts both its menu and title pointers; the missing chain gone throws before
    // either order is written, so the text and the undo stack stay as they were.
    EXPECT_EQ(ThrownText([&] { set.SortSearchPointers(root); }),
              "Named item (gone) not found in container");
    EXPECT_EQ(script.Text(), before);
    EXPECT_EQ(script.Changes(), 0u);

    Script fixed(SortScript(R"(p1 = { }, p2 = { entryType = 1; }, p3 = { entryType = 1; })", "c1"));
    LMEditor fixedRoot = fixed.Editor();
    // With every target present, both arrays come out as in the two tests above.
    fixedRoot.GetVTS(0, set).SortSearchPointers(fixedRoot);
    MenuSRPEditorArray menus;
    TitleSRPEditorArray titles;
    EXPECT_EQ(Names(VTSMenuUnits(fixedRoot).At(0).GetSRPArray(menus)),
              (std::vector<std::string>{"s3", "s2", "s1"}));
    EXPECT_EQ(Names(set.GetTitleSRPArray(titles)),
              (std::vector<std::string>{"t4", "t2", "t3", "t1"}));
}

TEST(SearchPointers, ASinglePointerIsNotLookedUp) {
    Script script(R"(DVDTitle = { VMG = { VMGM_LU = [ lu1 = { LU_PGCI_SRP = [
        s1 = { bpIDReference = "gone"; } ]; } ]; }; PGC = [ ]; })");
    LMEditor root = script.Editor();
    PGCArray pgcs;
    root.GetPGCArray(pgcs);
    // With a single pointer there is nothing to order, so its missing chain is never looked up and
    // nothing is recorded.
    VMGUnits(root).SortSearchPointers(pgcs);
    EXPECT_EQ(script.Changes(), 0u);
}

}  // namespace
}  // namespace lumora
