// The closed-caption and unfiltered-chain questions of a title set's menus and titles, asked
// through their search pointers.
#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"
#include "files/references/file_ref.h"
#include "script_fixture.h"

namespace lumora {
namespace {

using testing::Script;
using testing::ThrownText;

// Gives the chain a video stream with a closed-caption file for the field.
void AddCaptions(PGCEditor chain, int32_t field) {
    TrackEditor track;
    StreamEditor stream;
    chain.InsertTrack(0, track).SetTrackTypeCode(kTrackVideo);
    track.InsertStreamAtTime(0, stream).SetStreamType(1);
    AVTreeNodeRef element(new AVTree("ref"));
    stream.SetLine21FileRef(
        field, FileRef(element.AsTree(), std::string("/media/cc.scc"), FileSpec("/media/")));
}

struct Domains {
    Domains() : script(testing::kTwoTitleSets) {
        LMEditor root = script.Editor();
        root.GetPGCArray(pgcs);
        root.GetVTS(0, vts1);
        root.GetVTS(1, vts2);
    }
    Script script;
    PGCArray pgcs;
    VTSEditor vts1;
    VTSEditor vts2;
};

TEST(DomainChecks, ClosedCaptionsOfMenusAndTitles) {
    Domains d;
    EXPECT_FALSE(d.vts1.MenusHaveLine21Data(1, d.pgcs));
    EXPECT_FALSE(d.vts1.TitlesHaveLine21Data(1, d.pgcs));

    AddCaptions(d.pgcs.Find("pgc6"), 1);  // vts1's menu
    AddCaptions(d.pgcs.Find("pgc5"), 2);  // vts1's third title pointer
    EXPECT_TRUE(d.vts1.MenusHaveLine21Data(1, d.pgcs));
    EXPECT_FALSE(d.vts1.MenusHaveLine21Data(2, d.pgcs));
    EXPECT_FALSE(d.vts1.TitlesHaveLine21Data(1, d.pgcs));
    EXPECT_TRUE(d.vts1.TitlesHaveLine21Data(2, d.pgcs));
    EXPECT_TRUE(d.vts1.TitlesHaveLine21Data(0, d.pgcs));  // any field but 1 is field 2
    EXPECT_FALSE(d.vts2.TitlesHaveLine21Data(2, d.pgcs));
    // vts2 has no menu domain: it is made, empty, and answers false.
    EXPECT_FALSE(d.vts2.HasChild("VTSM"));
    EXPECT_FALSE(d.vts2.MenusHaveLine21Data(1, d.pgcs));
    EXPECT_TRUE(d.vts2.HasChild("VTSM"));

    VMGEditor vmg;
    LUEditorArray units;
    d.script.Editor().GetVMG(vmg).GetLUArray(units);
    EXPECT_FALSE(units.AnyPGCHasLine21Data(1, d.pgcs));
    AddCaptions(d.pgcs.Find("pgc2"), 1);
    EXPECT_TRUE(units.AnyPGCHasLine21Data(1, d.pgcs));
}

TEST(DomainChecks, UnfilteredChainsMenusFirst) {
    Domains d;
    EXPECT_TRUE(d.vts1.HasUnfilteredPGC(d.pgcs));
    for (const char* key : {"pgc3", "pgc4", "pgc5", "pgc6", "pgc7"}) {
        d.pgcs.Find(key).SetFiltered(true);
    }
    EXPECT_FALSE(d.vts1.HasUnfilteredPGC(d.pgcs));
    EXPECT_FALSE(d.vts2.HasUnfilteredPGC(d.pgcs));
    d.pgcs.Find("pgc4").SetFiltered(false);
    EXPECT_FALSE(d.vts1.MenusHaveUnfilteredPGC(d.pgcs));
    EXPECT_TRUE(d.vts1.TitlesHaveUnfilteredPGC(d.pgcs));
    EXPECT_TRUE(d.vts1.HasUnfilteredPGC(d.pgcs));

    // The predicate holds its own view of the chains: copies stay usable.
    UnfilteredPGCPredicate predicate(d.pgcs);
    UnfilteredPGCPredicate copy = predicate;
    VTSEditorArray sets;
    d.script.Editor().GetVTSArray(sets);
    EXPECT_EQ(sets.CountIf(predicate), 1u);
    EXPECT_EQ(sets.CountIf(copy), 1u);
    EXPECT_EQ(sets.CountIf(predicate), 1u);

    Script empty("DVDTitle = { VTS = [ vts1 = { } ]; PGC = [ ]; }");
    PGCArray none;
    VTSEditor set;
    empty.Editor().GetPGCArray(none);
    EXPECT_FALSE(empty.Editor().GetVTS(0, set).HasUnfilteredPGC(none));
}

TEST(DomainChecks, APointerToAMissingChainIsNotFound) {
    Domains d;
    SRPEditor pointer;
    d.vts2.FindTitleSRP("srp5", pointer).SetBpIDReference("pgc99");
    EXPECT_EQ(ThrownText([&] { d.vts2.TitlesHaveUnfilteredPGC(d.pgcs); }),
              "Named item (pgc99) not found in container");
    EXPECT_EQ(ThrownText([&] { d.vts2.TitlesHaveLine21Data(1, d.pgcs); }),
              "Named item (pgc99) not found in container");
    // An empty reference names no chain either (not the array that holds them).
    pointer.SetBpIDReference("");
    EXPECT_EQ(ThrownText([&] { d.vts2.TitlesHaveUnfilteredPGC(d.pgcs); }),
              "Named item () not found in container");
}

}  // namespace
}  // namespace lumora
