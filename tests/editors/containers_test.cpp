// Typed arrays and sets of the script, their iterators, clones, and the child getters of the
// element editors.
#include <gtest/gtest.h>

#include <memory>

#include "editor_test_support.h"
#include "tree/undo_recorders.h"

namespace lumora {
namespace {

// The dynamic type of an editor, taken of a plain reference so that typeid evaluates nothing.
const std::type_info& TypeOf(const EditorBase& editor) {
    // Comparing with typeid of a named class checks the exact dynamic class, so a clone whose
    // class only derives from the expected one fails.
    return typeid(editor);
}

using testing::Script;
using testing::ThrownText;

// The three chains sit at indexes 0..2 in key order, so index and key number agree until an insert
// shifts them.
constexpr char kChains[] = "DVDTitle = { PGC = [ pgc1 = { }, pgc2 = { }, pgc3 = { } ]; }";

// Insert(0) returns an editor on the new element, and the old three shift from indexes 0..2 to
// 1..3, so pgc3 ends at index 3 of four.
TEST(EditorArrays, InsertingAtTheFrontMovesTheOthersUp) {
    Script script(kChains);
    LMEditor root = script.Editor();
    PGCArray chains;
    root.GetPGCArray(chains);
    // No counter in the script: the numbers its elements already use are skipped.
    EXPECT_EQ(chains.Insert(0).GetName(), "pgc4");
    EXPECT_EQ(chains.GetCount(), 4u);
    EXPECT_EQ(chains.At(0).GetName(), "pgc4");
    EXPECT_EQ(chains.At(1).GetName(), "pgc1");
    EXPECT_EQ(chains.At(3).GetName(), "pgc3");
}

TEST(EditorArrays, IteratorsCompareByIndexAndReadAnew) {
    Script script(kChains);
    LMEditor root = script.Editor();
    PGCArray chains;
    root.GetPGCArray(chains);
    auto begin = chains.Begin();
    auto end = chains.End();
    // The difference of two iterators is the difference of their indexes: 3 - 0.
    EXPECT_EQ(end - begin, 3);
    VTSEditorArray sets;
    root.GetVTSArray(sets);
    // With no VTS children, Begin and End both stand at index 0, and dereferencing that index
    // throws.
    EXPECT_TRUE(sets.Begin() == sets.End());
    EXPECT_EQ(ThrownText([&] { *sets.End(); }), "index out of range");
    Script other(kChains);
    PGCArray otherChains;
    other.Editor().GetPGCArray(otherChains);
    EXPECT_TRUE(otherChains.End() == chains.End());  // indexes only, not containers

    auto second = begin;
    ++second;
    EXPECT_EQ((*second).GetName(), "pgc2");
    PGCEditor inserted;
    // The root inserts into the same PGC node that chains and begin walk, not through them.
    root.InsertPGC(0, inserted);  // elsewhere in the same container
    // second still holds index 1, which now holds pgc1 because the new chain took index 0.
    EXPECT_EQ((*second).GetName(), "pgc1");
    // A fresh End reads the new count of 4.
    EXPECT_EQ(chains.End() - begin, 4);
    EXPECT_EQ(end - begin, 3);  // an end keeps the count it was made with
}

TEST(EditorArrays, AnEmptyKeyNamesNoElement) {
    Script script(kChains);
    PGCArray chains;
    script.Editor().GetPGCArray(chains);
    EXPECT_EQ(ThrownText([&] { chains.Find(""); }), "Named item () not found in container");
    auto last = chains.End() - 1;
    EXPECT_EQ((*last).GetName(), "pgc3");
    --last;
    // (last -= 1) returns the moved iterator, which now stands at index 0 after the -- took it
    // from 2 to 1.
    EXPECT_EQ((*(last -= 1)).GetName(), "pgc1");
}

TEST(EditorArrays, EditorsAndIteratorsFailOnceTheirNodeGoes) {
    Script script(kChains);
    LMEditor root = script.Editor();
    PGCArray chains;
    root.GetPGCArray(chains);
    PGCEditor first = chains.At(0);
    auto walk = chains.Begin();
    // Removing index 0 invalidates the editor on that node; walk keeps index 0 and so now reads
    // pgc2.
    chains.RemoveAt(0);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(ThrownText([&] { first.GetDomain(); }), "Use of invalid editor : editor");
    EXPECT_EQ((*walk).GetName(), "pgc2");

    // Removing the root's whole PGC child through the undo recorder deletes the array's own node,
    // so both the array and walk turn invalid.
    AVUndo::RemoveChild(script.Root(), "PGC", nullptr, script.Undo().GetUndoStack());
    EXPECT_FALSE(chains.IsValid());
    EXPECT_EQ(ThrownText([&] { *walk; }), "Use of invalid editor : pgc");
    EXPECT_EQ(ThrownText([&] { chains.Insert(0); }), "Use of invalid editor : pgc");
}

TEST(EditorArrays, ClonesFollowTheirClass) {
    Script script("DVDTitle = { VTS = [ vts1 = { } ]; }");
    LMEditor root = script.Editor();
    VTSEditorArray sets;
    root.GetVTSArray(sets);
    std::unique_ptr<EditorBase> setClone(sets.Clone());
    // The VTS array clones as the template class EditorArray<VTSEditor>, and the clone refers to
    // the same node.
    EXPECT_EQ(TypeOf(*setClone), typeid(EditorArray<VTSEditor>));
    EXPECT_EQ(setClone->GetNode(), sets.GetNode());
    PGCArray chains;
    // Getters return the array they filled, so Clone can be called on the result directly.
    std::unique_ptr<EditorBase> chainClone(root.GetPGCArray(chains).Clone());
    EXPECT_EQ(TypeOf(*chainClone), typeid(PGCArray));
    SFSet files;
    std::unique_ptr<EditorBase> fileClone(root.GetSessionFiles(files).Clone());
    EXPECT_EQ(TypeOf(*fileClone), typeid(SFSet));

    VTSEditor set;
    root.GetVTS(0, set);
    TitleSRPEditorArray titles;
    std::unique_ptr<EditorBase> titleClone(set.GetTitleSRPArray(titles).Clone());
    // The class expected for a cloned title pointer array is SRPEditorArray.
    EXPECT_EQ(TypeOf(*titleClone), typeid(SRPEditorArray));
    VTSMEditor menu;
    LUEditorArray units;
    // A unit is inserted so that it has a search pointer array to clone below.
    LUEditor unit = set.GetVTSM(menu).GetLUArray(units).Insert(0);
    std::unique_ptr<EditorBase> unitClone(units.Clone());
    EXPECT_EQ(TypeOf(*unitClone), typeid(LUEditorArray));
    MenuSRPEditorArray pointers;
    std::unique_ptr<EditorBase> pointerClone(unit.GetSRPArray(pointers).Clone());
    EXPECT_EQ(TypeOf(*pointerClone), typeid(MenuSRPEditorArray));
}

TEST(EditorArrays, CountIfTakesTheEndOnce) {
    Script script("DVDTitle = { VTS = [ vts1 = { id = 1; }, vts2 = { }, vts3 = { id = 1; } ]; }");
    LMEditor root = script.Editor();
    VTSEditorArray sets;
    root.GetVTSArray(sets);
    int calls = 0;
    // CountIf calls the predicate once per element: 3 calls for 3 sets, 2 of which hold an id.
    EXPECT_EQ(sets.CountIf([&](const VTSEditor& set) {
        ++calls;
        return set.HasChild("id");
    }),
              2u);
    EXPECT_EQ(calls, 3);
    EditorArray<VTSEditor> empty;
    calls = 0;
    // A default-constructed array counts 0 without calling the predicate.
    EXPECT_EQ(empty.CountIf([&](const VTSEditor&) { return ++calls > 0; }), 0u);
    EXPECT_EQ(calls, 0);
}

TEST(EditorSets, AddingTwiceWithOneKeyAddsOnce) {
    Script script;
    LMEditor root = script.Editor();
    SFEditor entry;
    SFStreamEditor stream;
    // Stream keys are matched without regard to case, so adding "id_1" after "ID_1" must find the
    // existing stream.
    root.NewSessionFileWithKey("s", entry).AddStream("ID_1", stream);
    // The undo stack's change count is taken here; an unchanged count afterwards shows that the
    // second add recorded nothing.
    const size_t changes = script.Changes();
    entry.AddStream("id_1", stream);
    EXPECT_EQ(script.Changes(), changes);
    EXPECT_EQ(entry.GetStreamCount(), 1u);
    EXPECT_EQ(ThrownText([&] { entry.FindStream("ID_2", stream); }),
              "Named item (ID_2) not found in container");
    // Index 1 is past the single stream.
    EXPECT_EQ(ThrownText([&] { entry.GetStreamAt(1, stream); }), "index out of range");
}

TEST(ChildGetters, CreateTheirChildWithAnUndoRecord) {
    Script script("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    LMEditor root = script.Editor();
    PGCEditor chain;
    root.GetPGC(0, chain);
    AVUndo::AVUndoAccessor undo = script.Undo();
    // Both creations are grouped into one action, so a single UndoLastAction removes overview and
    // location together.
    const uint32_t action = undo.BeginAction(1, false);
    OverviewEditor overview;
    LocationEditor location;
    chain.GetOverview(overview).GetLocation(location);
    undo.EndAction(action);
    EXPECT_TRUE(chain.HasChild("overview/location"));
    // Undo removes the created overview, and the editor on it turns invalid.
    undo.UndoLastAction(script.Root(), false);
    EXPECT_FALSE(chain.HasChild("overview"));
    EXPECT_FALSE(overview.IsValid());
}

TEST(ChildGetters, AnElementAtAMissingIndexLeavesItsEmptyArray) {
    Script script("DVDTitle = { VTS = [ vts1 = { } ]; }");
    LMEditor root = script.Editor();
    VTSEditor set;
    root.GetVTS(0, set);
    LUEditor unit;
    // Asking for unit 0 of a missing menu domain creates VTSM and its empty VTSM_LU before it
    // fails on the index, and that array stays in the tree.
    EXPECT_EQ(ThrownText([&] { set.GetMenuLanguageUnit(0, unit); }), "index out of range");
    EXPECT_TRUE(set.HasChild("VTSM/VTSM_LU"));
    // A look-up by code returns an invalid editor instead of throwing.
    EXPECT_FALSE(set.FindMenuLanguageUnit(0x656e, unit).IsValid());

    TrackEditor track;
    PGCEditor chain;
    // AppendPGC adds a fresh chain, and GetTrack(0) creates the chain's empty track array before
    // it throws.
    EXPECT_EQ(ThrownText([&] { root.AppendPGC(chain).GetTrack(0, track); }), "index out of range");
    EXPECT_TRUE(chain.HasChild("track"));
}

TEST(ChildGetters, LanguageUnitsAreFoundByCode) {
    Script script(
        "DVDTitle = { VMG = { VMGM_LU = [ lu1 = { LCD = 25966; }, lu2 = { LCD = 26482; } ]; }; "
        "AMG = { AMGM_LU = [ lu1 = { LCD = 26482; } ]; }; }");
    LMEditor root = script.Editor();
    VMGEditor vmg;
    AMGEditor amg;
    LUEditor unit;
    // Each look-up returns the unit whose LCD equals the code, and an invalid editor when no unit
    // does.
    EXPECT_EQ(root.GetVMG(vmg).FindMenuLanguageUnit(26482, unit).GetName(), "lu2");
    EXPECT_FALSE(vmg.FindMenuLanguageUnit(1, unit).IsValid());
    EXPECT_EQ(root.GetAMG(amg).FindLanguageUnit(26482, unit).GetName(), "lu1");
    EXPECT_EQ(amg.GetLanguageUnit(0, unit).GetLCD(), 26482u);
}

TEST(ChildGetters, ProgramEntriesAreCountedByType) {
    Script script(
        R"(DVDTitle = { PGC = [ pgc1 = { entryPoint = [ bp1 = { bPointType = "PGENTRY"; },
           bp2 = { bPointType = "JUMPPT"; }, bp3 = { bPointType = "PGENTRY"; } ]; } ]; })");
    LMEditor root = script.Editor();
    PGCEditor chain;
    root.FindPGC("pgc1", chain);
    // All 3 entry points are counted, but only the 2 of type PGENTRY count as program entries.
    EXPECT_EQ(chain.GetEntryPointCount(), 3u);
    EXPECT_EQ(chain.GetProgramEntryCount(), 2u);
    EntryPointEditor entry;
    EXPECT_EQ(chain.GetEntryPointByKey("bp2", entry).GetBPointType(), "JUMPPT");
}

TEST(ChildGetters, ParentalLevelsAreFoundByCountry) {
    Script script(
        "DVDTitle = { VMG = { PTL_MAI = [ SU = [ { PTL_ID_FLD_VMG = 3; } ], "
        "FR = [ { PTL_ID_FLD_VMG = 5; }, { PTL_ID_FLD_VMG = 6; } ] ]; }; }");
    LMEditor root = script.Editor();
    VMGEditor vmg;
    PTLCountryArray table;
    root.GetVMG(vmg).GetParentalTable(table);
    EXPECT_EQ(table.GetCount(), 2u);
    // PTL_MAI holds one level array per country key; Find matches "fr" to FR without regard to
    // case, while DE is absent and throws.
    PTLLevelArray france = table.Find("fr");
    EXPECT_EQ(france.At(1).GetPTL_ID_FLD_VMG(), 6u);
    EXPECT_EQ(table.At(0).At(0).GetPTL_ID_FLD_VMG(), 3u);
    EXPECT_EQ(france.GetClassKey()->GetTag(), "ParentalManagementTable");
    EXPECT_EQ(ThrownText([&] { table.Find("DE"); }), "Named item (DE) not found in container");
}

TEST(ChildGetters, ManagerAndTitleSetCounts) {
    Script script(
        "DVDTitle = { VMG = { overview = { initialHasPTL = 1; }; }; "
        "VTS = [ vts1 = { VTS_PGCI_SRP = [ srp1 = { }, srp2 = { } ]; } ]; }");
    LMEditor root = script.Editor();
    VMGEditor vmg;
    EXPECT_TRUE(root.GetVMG(vmg).GetInitialHasPTL());
    VTSEditor set;
    EXPECT_EQ(root.GetVTS(0, set).GetTitleSRPCount(), 2u);
    // A default iterator can be declared first and assigned later.
    EditorIterator<VTSEditor> walk;
    VTSEditorArray sets;
    walk = root.GetVTSArray(sets).Begin();
    EXPECT_EQ((*walk).GetName(), "vts1");
}

}  // namespace
}  // namespace lumora
