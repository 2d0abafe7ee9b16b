// Titles: playback-type bits, the one-sequential test and title types, parts of title added and
// rebuilt from the entry points of a title's program chains.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "editor_test_support.h"
#include "script_fixture.h"

namespace lumora {
namespace {

using testing::Script;
using testing::ThrownText;

// One part of a title as the tests compare it: the srp reference and the entry reference it names.
// The defaulted equality lets EXPECT_EQ compare whole vectors, so both the order and the count of
// parts are checked.
struct Part {
    std::string srp;
    std::string entry;
    bool operator==(const Part&) const = default;
};

// Looks up the set and the title by name, then reads both references of every part in array order.
// Each call in the chain fills its out-parameter, and the chain goes on from what that call
// returns.
std::vector<Part> PartsOf(LMEditor root, std::string_view set, std::string_view title) {
    VTSEditor vts;
    TTEditor tt;
    EditorArray<PTTEditor> parts;
    std::vector<Part> result;
    root.FindVTS(set, vts).FindTitle(title, tt).GetPTTArray(parts);
    for (PTTEditor part : parts)
        result.push_back({part.GetSrpIDReference(), part.GetPgIDReference()});
    return result;
}

// Returns the part reference stored on one entry point of one named chain. The tests use it to
// check that each entry turned into a part points back at that part by name.
std::string PartOfEntry(LMEditor root, std::string_view chain, std::string_view entry) {
    PGCEditor pgc;
    EntryPointEditor point;
    return root.FindPGC(chain, pgc).GetEntryPointByKey(entry, point).GetPttIDReference();
}

// Rebuilds the parts of the set at index 0 only, from the program chains of the whole document.
void RebuildFirstSet(LMEditor root) {
    VTSEditor vts;
    PGCArray pgcs;
    root.GetVTS(0, vts).RebuildPTTs(root.GetPGCArray(pgcs));
}

// In kTwoTitleSets, tt1 gets three parts spread over two srp references, tt2 gets one part, and
// tt3 gets none. The result depends on which entries and next links the chains of each title
// reach.
TEST(TitleParts, RebuildFollowsTheEntryChainAndItsNextLinks) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    RebuildFirstSet(root);
    const std::vector<Part> first = {{"srp1", "bp1"}, {"srp1", "bp3"}, {"srp2", "bp4"}};
    EXPECT_EQ(PartsOf(root, "vts1", "tt1"), first);
    EXPECT_EQ(PartsOf(root, "vts1", "tt2"), (std::vector<Part>{{"srp3", "bp5"}}));
    EXPECT_TRUE(PartsOf(root, "vts1", "tt3").empty());

    VTSEditor vts;
    TTEditor tt;
    EditorArray<PTTEditor> parts;
    root.GetVTS(0, vts).GetTitle(0, tt).GetPTTArray(parts);
    // The part name is compared with the back-reference for each part in turn: part 0 with bp1,
    // part 1 with bp3 and part 2 with bp4. An entry that is no part, such as bp2, keeps no
    // reference.
    EXPECT_EQ(PartOfEntry(root, "pgc3", "bp1"), parts.At(0).GetName());
    EXPECT_EQ(PartOfEntry(root, "pgc3", "bp3"), parts.At(1).GetName());
    EXPECT_EQ(PartOfEntry(root, "pgc4", "bp4"), parts.At(2).GetName());
    EXPECT_EQ(PartOfEntry(root, "pgc3", "bp2"), "");

    RebuildFirstSet(root);  // the old parts go; the new ones are the same in number and order
    EXPECT_EQ(PartsOf(root, "vts1", "tt1"), first);
}

// Pointing pgc4's next link back at srp1 closes a loop. The rebuild still ends, and it gives
// exactly the parts of the unlooped case, so a chain reached a second time adds nothing.
TEST(TitleParts, ALoopOfNextLinksEnds) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    PGCEditor pgc;
    NavigationControlEditor control;
    root.FindPGC("pgc4", pgc).GetNavigationControl(control).SetSrpIDReferenceNextPGCN("srp1");
    RebuildFirstSet(root);
    EXPECT_EQ(PartsOf(root, "vts1", "tt1"),
              (std::vector<Part>{{"srp1", "bp1"}, {"srp1", "bp3"}, {"srp2", "bp4"}}));
}

TEST(TitleParts, ADanglingReferenceChangesNothing) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    RebuildFirstSet(root);
    PGCEditor pgc;
    root.FindPGC("pgc5", pgc).SetSrpIDReference("gone");  // tt2's chain, planned after tt1
    const std::string before = script.Text();
    const size_t changes = script.Changes();
    // The failure comes while tt2 is being handled. Yet tt1's parts, the document text and the
    // change count all match their earlier values, so every reference is resolved before anything
    // is written.
    EXPECT_EQ(ThrownText([&] { RebuildFirstSet(root); }),
              "Named item (gone) not found in container");
    EXPECT_EQ(script.Text(), before);
    EXPECT_EQ(script.Changes(), changes);
}

// Two tt1 chains, each with one entry marked as a part. The test puts a real group value in place
// of the GROUP placeholder before parsing.
constexpr char kGroupedChains[] = R"(DVDTitle = {
  VTS = [ vts1 = { VTSTT = [ tt1 = { } ];
    VTS_PGCI_SRP = [ s1 = { bpIDReference = "p1"; }, s2 = { bpIDReference = "p2"; } ]; } ];
  PGC = [
    p1 = { domain = "VTS"; ttIDReference = "tt1"; srpIDReference = "s1"; parentalGroupIDReference = "GROUP";
           entryPoint = [ e1 = { isPTT = 1; } ]; },
    p2 = { domain = "VTS"; ttIDReference = "tt1"; srpIDReference = "s2"; parentalGroupIDReference = "GROUP";
           entryPoint = [ e2 = { isPTT = 1; } ]; } ]; })";

// When both chains share the group "g", only the first one (s1/e1) gives a part. When the group is
// empty, both give parts, s1 first and then s2.
TEST(TitleParts, OneChainOfAParentalRunContributes) {
    const struct {
        const char* group;
        std::vector<Part> parts;
    } cases[] = {{"\"g\"", {{"s1", "e1"}}}, {"\"\"", {{"s1", "e1"}, {"s2", "e2"}}}};
    for (const auto& c : cases) {
        std::string text = kGroupedChains;
        // Replaces every copy of the placeholder. Its length of 7 counts the two quote characters
        // around GROUP.
        for (size_t at; (at = text.find("\"GROUP\"")) != std::string::npos;)
            text.replace(at, 7, c.group);
        Script script(text);
        LMEditor root = script.Editor();
        RebuildFirstSet(root);
        EXPECT_EQ(PartsOf(root, "vts1", "tt1"), c.parts) << c.group;
    }
}

// An empty key appends the new part, and a key inserts it before that part. Here bp6 is appended,
// then bp0 goes in before bp6, so the order is bp0, bp6. An unknown key throws instead.
TEST(TitleParts, AddPTTInsertsBeforeAKey) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    VTSEditor vts;
    TTEditor tt;
    root.GetVTS(1, vts).GetTitle(0, tt);
    const PTTEditor last = tt.AddPTT("srp5", "bp6", "");
    tt.AddPTT("srp5", "bp0", last.GetName());
    EXPECT_EQ(PartsOf(root, "vts2", "tt4"), (std::vector<Part>{{"srp5", "bp0"}, {"srp5", "bp6"}}));
    EXPECT_EQ(ThrownText([&] { tt.AddPTT("srp5", "bp7", "nope"); }),
              "Named item (nope) not found in container");
}

// The title counts as one sequential chain when it has no VTS-domain chain, or exactly one such
// chain with no go-up link, no previous link and a playback mode other than 2. VTSM chains are
// ignored. UpdateTitleTypes then writes type 0 for such a title and 1 for any other.
TEST(TitleTypes, OneSequentialChainGivesType0) {
    const struct {
        const char* name;
        const char* chains;
        bool one;
    } cases[] = {
        {"no chain", "", true},
        {"one plain chain", R"(p1 = { domain = "VTS"; ttIDReference = "tt1"; })", true},
        {"two chains", R"(p1 = { domain = "VTS"; ttIDReference = "tt1"; },
                          p2 = { domain = "VTS"; ttIDReference = "tt1"; })",
         false},
        {"go-up link", R"(p1 = { domain = "VTS"; ttIDReference = "tt1";
                          PGC_NV_CTL = { srpIDReferenceGoUpPGCN = "s9"; }; })",
         false},
        {"previous link", R"(p1 = { domain = "VTS"; ttIDReference = "tt1";
                          PGC_NV_CTL = { srpIDReferencePreviousPGCN = "s9"; }; })",
         false},
        {"random play", R"(p1 = { domain = "VTS"; ttIDReference = "tt1";
                          PGC_NV_CTL = { PGPlaybackMode = 2; }; })",
         false},
        {"menu chains ignored", R"(p1 = { domain = "VTS"; ttIDReference = "tt1"; },
                          p2 = { domain = "VTSM"; ttIDReference = "tt1"; })",
         true},
    };
    for (const auto& c : cases) {
        // Wraps the case's chains in a document holding a single set with a single title, tt1.
        Script script(
            std::string("DVDTitle = { VTS = [ vts1 = { VTSTT = [ tt1 = { } ]; } ]; PGC = [ ") +
            c.chains + " ]; }");
        LMEditor root = script.Editor();
        PGCArray pgcs;
        VTSEditor vts;
        TTEditor tt;
        root.GetVTS(0, vts).GetTitle(0, tt);
        const std::string before = script.Text();
        EXPECT_EQ(tt.IsOneSequentialPGCTitle(root.GetPGCArray(pgcs)), c.one) << c.name;
        EXPECT_EQ(script.Text(), before) << c.name;  // the test creates nothing
        vts.UpdateTitleTypes(pgcs);
        TT_PB_TYEditor type;
        EXPECT_EQ(tt.GetPlaybackType(type).GetTT_TY(), c.one ? 0u : 1u) << c.name;
    }
}

// Valid bit numbers run from 1 to 4. For 0 and 5, reading throws out_of_range and writing throws
// with the message shown, and neither changes the text. Clearing bit 3 leaves bit 4 set, so each
// bit is written on its own.
TEST(TitleTypes, PlaybackTypeBitsOneToFour) {
    Script script(testing::kTwoTitleSets);
    LMEditor root = script.Editor();
    VTSEditor vts;
    TTEditor tt;
    root.GetVTS(0, vts).GetTitle(0, tt);
    const std::string before = script.Text();
    for (uint32_t bit : {0u, 5u}) {
        EXPECT_THROW(tt.GetTT_PB_TYBit(bit), std::out_of_range);
        EXPECT_EQ(ThrownText([&] { tt.SetTT_PB_TYBit(bit, 0); }),
                  "SetTT_PB_TYBit: bit number out of range");
    }
    EXPECT_EQ(script.Text(), before);
    for (uint32_t bit = 1; bit <= 4; ++bit) EXPECT_EQ(tt.GetTT_PB_TYBit(bit), 1u);
    EXPECT_TRUE(tt.HasChild("TT_PB_TY"));
    tt.SetTT_PB_TYBit(3, 0);
    EXPECT_EQ(tt.GetTT_PB_TYBit(3), 0u);
    EXPECT_EQ(tt.GetTT_PB_TYBit(4), 1u);
}

}  // namespace
}  // namespace lumora
