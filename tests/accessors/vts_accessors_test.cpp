/*
 * Tests for the title set accessors: titles and their playback types, menu language units, title
 * and menu search pointers, and the rebuild of parts of title from the program chains. The fixture
 * adds one title set with titles tt1 and tt2. Its helpers add program chains together with the
 * search pointers that refer to them, always through InsertSorted, so the pointer arrays stay in
 * the order the accessors require. RebuildPartsOfTitles and UpdateTitleType read the chains
 * through the pointers and write back VTS_PTT and TT_TY. One test runs the editor classes on a
 * clone of the same script and checks that both produce the same rows and title types.
 */
#include "accessors/vts_accessors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "editors/lm_editor.h"
#include "script_fixture.h"

namespace lumora {
namespace {

class TitleSets : public ScriptFixture {
  protected:
    TitleSets() : titleSet(script.AddVTS()) {
        CTTArrayAccessor titles = titleSet.GetTitleAt(0);
        titles.AppendNamed("tt1");
        titles.AppendNamed("tt2");
    }

    /// A title program chain of the title with its search pointer "srp<n>" inserted sorted;
    /// its id.
    std::string AddTitlePGC(const char* title, bool entry = false, const char* group = "") {
        // The pointer id reuses whatever follows the chain id's first three characters, so pgc<n>
        // pairs with srp<n>.
        const std::string id = AddPGC("VTS", entry, group);
        CPGCArrayAccessor pgc = script.FindPGC(id);
        const std::string srp = "srp" + id.substr(3);
        pgc.SetVtsIDReference("vts1");
        pgc.SetTTIDReference(title);
        pgc.SetSrpIDReference(srp);
        CPGCISRPArrayAccessor pointers = titleSet.GetTitleSearchPointerAt(0);
        // InsertSorted leaves the cursor on the new pointer, so SetBpIDReference writes the target
        // of that pointer.
        pointers.InsertSorted(srp, entry, script.GetTitleNumber("vts1", title), group, Pgcs());
        pointers.SetBpIDReference(id);
        return id;
    }

    /// A menu program chain with its pointer in the English unit; its id.
    std::string AddMenuPGC(bool filtered) {
        const std::string id = AddPGC("VTSM", false, "", filtered);
        const std::string srp = "srp" + id.substr(3);
        script.FindPGC(id).SetSrpIDReference(srp);
        CLUSRPArrayAccessor pointers = titleSet.GetOrAddLanguageUnit(0x656E).GetSearchPointers(0);
        pointers.InsertSorted(srp, false, 1, "", Pgcs());
        // The menu id is set on the pointer just inserted, after it is in place.
        pointers.SetMenuID(1);
        pointers.SetBpIDReference(id);
        return id;
    }

    std::vector<std::string> PointerTargets() const {
        std::vector<std::string> targets;
        CPGCISRPArrayAccessor pointers = titleSet.GetTitleSearchPointerAt(0);
        for (int i = 0; i < pointers.GetCount(); ++i) {
            // SetIndex moves the one cursor through the array, in its stored order.
            pointers.SetIndex(i);
            targets.push_back(pointers.GetBpIDReference());
        }
        return targets;
    }

    /// The parts of title of a title as "name:entry point".
    std::vector<std::string> Parts(const char* title) const {
        std::vector<std::string> parts;
        CTTArrayAccessor titles = titleSet.FindTitle(title);
        // Each part is a child of the title's VTS_PTT array, named by the part and carrying its
        // entry point id.
        const AVTreeArray* ptts = AsArray(titles.GetCurrent()->Get("VTS_PTT"));
        for (size_t i = 0; i < ptts->Count(); ++i) {
            const AVTreeNode* ptt = ptts->GetChild(i);
            parts.push_back(ptt->Name() + ":" + ptt->Get("pgIDReference")->GetString());
        }
        return parts;
    }

    /// "ptt<n>:bp<n>": the part of title the new program chain pgc<n>'s entry point starts.
    static std::string PartOf(const std::string& pgcID) {
        const std::string n = pgcID.substr(3);
        return "ptt" + n + ":bp" + n;
    }

    CVTSArrayAccessor titleSet;
};

TEST_F(TitleSets, NewTitleSetAndTitleLayouts) {
    const AVTree* set = titleSet.GetCurrent();
    EXPECT_EQ(AsArray(set->Get("VTSM/VTSM_LU"))->Count(), 0u);
    EXPECT_EQ(AsArray(set->Get("VTS_PGCI_SRP"))->Count(), 0u);
    EXPECT_FALSE(titleSet.IsATS());
    CTTArrayAccessor title = titleSet.FindTitle("tt2");
    EXPECT_EQ(title.GetAngleCount(), 1u);
    const AVTree* playback = AsTree(title.GetCurrent()->Get("TT_PB_TY"));
    EXPECT_EQ(playback->Get("TT_TY")->GetInt(), 0);
    // A new title has all four playback type flags set to 1 and both UOP flags cleared.
    for (const char* key : {"TT_PB_TY1", "TT_PB_TY2", "TT_PB_TY3", "TT_PB_TY4"})
        EXPECT_EQ(playback->Get(key)->GetInt(), 1) << key;
    EXPECT_FALSE(playback->Get("UOP0")->GetBool());
    EXPECT_FALSE(playback->Get("UOP1")->GetBool());
    EXPECT_EQ(AsArray(title.GetCurrent()->Get("VTS_PTT"))->Count(), 0u);
    // An empty title name finds nothing and throws.
    EXPECT_THROW(titleSet.FindTitle(""), std::runtime_error);
}

TEST_F(TitleSets, OnlyANewUnitSetsTheMenuSubpictureCount) {
    titleSet.GetOrAddLanguageUnit(0x656E);
    // The count is only written when the unit is created. A later call for the same language finds
    // the existing unit and leaves the edited 5 alone.
    AVTreeNode* count = titleSet.GetCurrent()->Get("MenuStreamAttributes/Subpicture/streamCount");
    EXPECT_EQ(count->GetInt(), 1);
    count->SetInt(5);
    titleSet.GetOrAddLanguageUnit(0x656E);
    EXPECT_EQ(count->GetInt(), 5);
    EXPECT_EQ(titleSet.GetLanguageUnitCount(), 1);
    try {
        titleSet.GetLanguageUnit(0x6672);
        FAIL();
    } catch (const std::runtime_error& error) {
        // The error names the missing language by its two-letter code.
        EXPECT_STREQ(error.what(), "Failed to find VTSM Language Unit for 'fr'");
    }
}

TEST_F(TitleSets, MenuNumbersCountTheUnfilteredMenus) {
    const std::string a = AddMenuPGC(true);
    const std::string b = AddMenuPGC(false);
    const std::string c = AddMenuPGC(false);
    // Menu numbers count only the unfiltered menus in pointer order, so b is 1 and c is 2 even
    // though the filtered a came first.
    EXPECT_EQ(titleSet.GetMenuPGCNumber(script.FindPGC(b)), 1);
    EXPECT_EQ(titleSet.GetMenuPGCNumber(script.FindPGC(c)), 2);
    EXPECT_EQ(titleSet.GetLanguageOfSearchPointer("srp" + c.substr(3)), 0x656Eu);
    // Asking for the number of a filtered menu asserts. In log-only mode it returns 0 instead, and
    // an unknown pointer reports language 0.
    EXPECT_THROW(titleSet.GetMenuPGCNumber(script.FindPGC(a)), AssertionException);
    AssertModes logOnly(kAssertLog);
    EXPECT_EQ(titleSet.GetMenuPGCNumber(script.FindPGC(a)), 0);
    EXPECT_EQ(titleSet.GetLanguageOfSearchPointer("srp99"), 0u);
}

TEST_F(TitleSets, TitlePointersAreOrderedByTitleEntryFirst) {
    const std::string second = AddTitlePGC("tt2");
    const std::string first = AddTitlePGC("tt1");
    const std::string entry = AddTitlePGC("tt1", true);
    // The entry chain of tt1 comes first, then the other chain of tt1, then tt2, whatever order
    // they were added in.
    EXPECT_EQ(PointerTargets(), (std::vector<std::string>{entry, first, second}));
    // Sorting an order read from elsewhere gives the same result.
    titleSet.GetTitleSearchPointerAt(0).GetArray()->Move(2, 0);
    titleSet.SortSearchPointers(Pgcs());
    EXPECT_EQ(PointerTargets(), (std::vector<std::string>{entry, first, second}));
    CPGCISRPArrayAccessor pointers = titleSet.GetTitleSearchPointerAt(0);
    // Pointers may only be added through InsertSorted. A plain append asserts and adds nothing.
    EXPECT_THROW(pointers.AppendNamed("srp9"), AssertionException);
    EXPECT_EQ(pointers.GetCount(), 3);
}

TEST_F(TitleSets, PartsOfTitlesFollowTheEntryChainThenThePointers) {
    const std::string entry = AddTitlePGC("tt1", true);
    const std::string linked = AddTitlePGC("tt1");
    const std::string other = AddTitlePGC("tt1");
    // The entry chain names linked as its next chain, so linked follows it. other has no link and
    // comes after, in pointer order.
    script.FindPGC(entry).SetNextPGCReference("srp" + linked.substr(3));
    // A title whose only program chain names itself as the next one.
    const std::string looping = AddTitlePGC("tt2", true);
    // Following a next link back to a chain already visited stops the walk, so tt2 gets one part
    // rather than a loop.
    script.FindPGC(looping).SetNextPGCReference("srp" + looping.substr(3));

    titleSet.RebuildPartsOfTitles(Pgcs());
    EXPECT_EQ(Parts("tt1"),
              (std::vector<std::string>{PartOf(entry), PartOf(linked), PartOf(other)}));
    EXPECT_EQ(Parts("tt2"), (std::vector<std::string>{PartOf(looping)}));
    // A self-linked chain does not count as a sequential title, and neither does tt1 with its
    // three chains.
    EXPECT_FALSE(titleSet.FindTitle("tt2").IsOneSequentialPGCTitle(Pgcs()));
    EXPECT_FALSE(titleSet.FindTitle("tt1").IsOneSequentialPGCTitle(Pgcs()));
}

/// The parts of title of a script's title set "vts1" as "title:srp:entry point" rows.
std::vector<std::string> PartRows(const AVTreeNode* root) {
    std::vector<std::string> rows;
    // Rows are read straight from the tree, so the same function can compare the original and the
    // cloned script.
    const AVTreeArray* titles = AsArray(root->FindPath("VTS/vts1/VTSTT"));
    for (size_t t = 0; t < titles->Count(); ++t) {
        const AVTreeNode* title = titles->GetChild(t);
        const AVTreeArray* parts = AsArray(title->Get("VTS_PTT"));
        for (size_t p = 0; p < parts->Count(); ++p) {
            const AVTreeNode* part = parts->GetChild(p);
            rows.push_back(title->Name() + ":" + part->Get("srpIDReference")->GetString() + ":" +
                           part->Get("pgIDReference")->GetString());
        }
    }
    return rows;
}

TEST_F(TitleSets, EditorsAndAccessorsMakeTheSamePartsAndTitleTypes) {
    const std::string entry = AddTitlePGC("tt1", true);
    const std::string linked = AddTitlePGC("tt1");
    AddTitlePGC("tt1", false, "g");
    AddTitlePGC("tt1", false, "g");
    AddTitlePGC("tt1");
    const std::string looping = AddTitlePGC("tt2", true);
    script.FindPGC(entry).SetNextPGCReference("srp" + linked.substr(3));
    script.FindPGC(looping).SetNextPGCReference("srp" + looping.substr(3));
    CTTArrayAccessor titles = titleSet.GetTitleAt(0);
    titles.AppendNamed("tt3");
    const std::string single = AddTitlePGC("tt3", true);

    // The clone is edited by the editor classes and the original by the accessors, so both
    // rebuilds start from the same tree.
    AVTreeNodeRef copy(root->Clone());
    AVTreeNodeRef history(new AVTree("History"));
    LMEditor editor(copy.AsTree(), AVUndo::AVUndoAccessor(history.AsTree()));
    VTSEditor vts;
    PGCArray pgcs;
    editor.FindVTS("vts1", vts).RebuildPTTs(editor.GetPGCArray(pgcs));
    titleSet.RebuildPartsOfTitles(Pgcs());

    const std::vector<std::string> rows = PartRows(root);
    // Traced: tt1 gives four rows, namely entry, linked, the first chain of group g and the last
    // plain chain. The second chain of g adds none, and tt2 and tt3 add one each.
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows, PartRows(copy.Get()));
    for (const char* key : {"tt1", "tt2", "tt3"}) {
        TTEditor title;
        vts.FindTitle(key, title);
        EXPECT_EQ(title.IsOneSequentialPGCTitle(pgcs),
                  titleSet.FindTitle(key).IsOneSequentialPGCTitle(Pgcs()))
            << key;
    }
    EXPECT_TRUE(titleSet.FindTitle("tt3").IsOneSequentialPGCTitle(Pgcs()));
}

TEST_F(TitleSets, AParentalGroupContinuingTheRunAddsNoParts) {
    const std::string entry = AddTitlePGC("tt1", true);
    const std::string firstOfGroup = AddTitlePGC("tt1", false, "g");
    AddTitlePGC("tt1", false, "g");
    titleSet.RebuildPartsOfTitles(Pgcs());
    // A chain in the same parental group as the one before continues that part, so only the first
    // chain of g starts a part.
    EXPECT_EQ(Parts("tt1"), (std::vector<std::string>{PartOf(entry), PartOf(firstOfGroup)}));
}

TEST_F(TitleSets, ADanglingPointerChangesNoPartsOfTitles) {
    const std::string entry = AddTitlePGC("tt1", true);
    titleSet.RebuildPartsOfTitles(Pgcs());
    AddTitlePGC("tt2");
    // Index 1 is the tt2 pointer, since tt1's entry pointer sorts first.
    CPGCISRPArrayAccessor pointers = titleSet.GetTitleSearchPointerAt(1);
    pointers.SetBpIDReference("pgc99");
    // The rebuild throws on a pointer to an unknown chain before writing anything, so the parts
    // built earlier survive.
    EXPECT_THROW(titleSet.RebuildPartsOfTitles(Pgcs()), std::runtime_error);
    EXPECT_EQ(Parts("tt1"), (std::vector<std::string>{PartOf(entry)}));
}

TEST_F(TitleSets, TitleTypeFromItsProgramChains) {
    AddTitlePGC("tt1", true);
    CTTArrayAccessor titles = titleSet.GetTitleAt(0);
    const AVTreeNode* type = titles.GetCurrent()->Get("TT_PB_TY/TT_TY");
    titles.UpdateTitleType(Pgcs());
    // One entry chain makes type 0. A second chain for the title makes type 1.
    EXPECT_EQ(type->GetInt(), 0);
    AddTitlePGC("tt1");
    titles.UpdateTitleType(Pgcs());
    EXPECT_EQ(type->GetInt(), 1);
    // A title no program chain refers to is one sequential chain too.
    CTTArrayAccessor second = titleSet.FindTitle("tt2");
    second.SetTitleType(1);
    second.UpdateTitleType(Pgcs());
    // A title with no chains is reset from 1 to 0.
    EXPECT_EQ(second.GetCurrent()->Get("TT_PB_TY/TT_TY")->GetInt(), 0);
    AssertModes logOnly(kAssertLog);
    // Type 2 is refused even in log-only mode, where other assertions only log.
    EXPECT_THROW(second.SetTitleType(2), std::exception);
}

TEST(TitleSetsWithoutTitles, NoTitleIsNoSequentialTitle) {
    AVTree root("DVDTitle");
    CLumoraAccessor script(&root);
    script.InitDefaultScript();
    CVTSArrayAccessor titleSet = script.AddVTS();
    // A title set with no titles gives no title to test, and the answer is false.
    EXPECT_FALSE(titleSet.GetTitleAt(0).IsOneSequentialPGCTitle(script.GetPGCAt(0)));
}

TEST_F(TitleSets, SaveRebuildsPartsAndTitleTypes) {
    const std::string entry = AddTitlePGC("tt1", true);
    AddTitlePGC("tt1");
    // Saving runs the parts rebuild and the title type update, so no explicit rebuild is needed
    // here.
    script.PrepareForSave();
    EXPECT_EQ(Parts("tt1").size(), 2u);
    EXPECT_EQ(Parts("tt1").front(), PartOf(entry));
    EXPECT_EQ(root->Get("VTS/vts1/VTSTT/tt1/TT_PB_TY/TT_TY")->GetInt(), 1);
}

}  // namespace
}  // namespace lumora
