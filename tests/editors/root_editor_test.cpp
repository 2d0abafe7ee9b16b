// The root editor: walks of title sets and program chains, unique names, look-up failures,
// register names, volume information, the script location and the output folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "editor_test_support.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

using testing::Script;
using testing::ThrownText;

// A fresh script has no AMG node, and asking about it records no change. Reading the VTS count
// returns 0 yet leaves a "VTS" child behind, while the PGC array, never asked for, stays absent;
// only GetAMG creates the AMG node, after which HasAMG turns true.
TEST(RootEditor, AnEmptyScriptGainsArraysOnlyWhereAsked) {
    Script script;
    LMEditor root = script.Editor();
    EXPECT_FALSE(root.HasAMG());
    EXPECT_FALSE(root.HasChild("AMG"));
    EXPECT_EQ(script.Changes(), 0u);
    EXPECT_EQ(root.GetVTSCount(), 0u);
    EXPECT_TRUE(root.HasChild("VTS"));
    EXPECT_FALSE(root.HasChild("PGC"));
    AMGEditor amg;
    root.GetAMG(amg);
    EXPECT_TRUE(root.HasAMG());
}

// The stored pgc counter is 7, so the next chain is pgc8 although the only chain present is pgc2:
// names come from the counter, not the count or position. pgc8 is appended at index 1; inserting
// at 0 takes pgc9 and pushes pgc2 to index 1.
TEST(RootEditor, NewElementsTakeTheNextCounterValueWhateverTheirPosition) {
    Script script("DVDTitle = { uniqueCounts = { pgc = 7; }; PGC = [ pgc2 = { } ]; }");
    LMEditor root = script.Editor();
    PGCEditor chain;
    EXPECT_EQ(root.AppendPGC(chain).GetName(), "pgc8");
    EXPECT_EQ(root.GetPGCCount(), 2u);
    EXPECT_EQ(root.GetPGC(1, chain).GetName(), "pgc8");
    EXPECT_EQ(root.InsertPGC(0, chain).GetName(), "pgc9");
    EXPECT_EQ(root.GetPGC(0, chain).GetName(), "pgc9");
    EXPECT_EQ(root.GetPGC(1, chain).GetName(), "pgc2");

    VTSEditor set;
    // With no vts counter stored the first title set is vts1, and FindVTS("VTS1") still finds it,
    // so name look-up ignores case.
    EXPECT_EQ(root.AppendVTS(set).GetName(), "vts1");
    EXPECT_EQ(root.FindVTS("VTS1", set).GetName(), "vts1");
}

TEST(RootEditor, UndoingAnInsertKeepsTheCounter) {
    Script script;
    LMEditor root = script.Editor();
    AVUndo::AVUndoAccessor undo = script.Undo();
    PGCEditor chain;
    // Bracketing the append in one action lets UndoLastAction take it back as a single step, which
    // also leaves the chain editor invalid.
    const uint32_t action = undo.BeginAction(1, false);
    root.AppendPGC(chain);
    undo.EndAction(action);
    EXPECT_TRUE(chain.IsValid());
    undo.UndoLastAction(script.Root(), false);
    EXPECT_FALSE(chain.IsValid());
    EXPECT_EQ(root.GetPGCCount(), 0u);
    // The append had moved the counter to 1 and undo does not roll it back, so the next chain is
    // pgc2 rather than pgc1.
    EXPECT_EQ(root.AppendPGC(chain).GetName(), "pgc2");
}

TEST(RootEditor, FailedLookUpsSayWhatWentWrong) {
    // The PGC array holds a chain and a plain value, flag, so FindPGC("flag") reaches a node that
    // is not multi-node and fails differently from a missing key.
    Script script("DVDTitle = { PGC = [ pgc1 = { }, flag = 1 ]; VTS = [ vts1 = { } ]; }");
    LMEditor root = script.Editor();
    PGCEditor chain;
    VTSEditor set;
    LMEditor invalid;
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {"missing key", [&] { root.FindPGC("k", chain); }, "Named item (k) not found in container"},
        {"missing title set", [&] { root.FindVTS("vts9", set); },
         "Named item (vts9) not found in container"},
        {"index past the end", [&] { root.GetPGC(2, chain); }, "index out of range"},
        {"title set index", [&] { root.GetVTS(1, set); }, "index out of range"},
        {"value node", [&] { root.FindPGC("flag", chain); },
         "Use of invalid editor : Not multi-node in container."},
        {"editor without node", [&] { invalid.GetVTSCount(); }, "Use of invalid editor : editor"},
        {"cache without node", [&] { invalid.GetCache(); }, "Use of invalid editor : editor"},
    };
    for (const Case& c : cases) EXPECT_EQ(ThrownText(c.call), c.text) << c.what;
}

TEST(RootEditor, ArraysUsedAsTreesAreRefused) {
    Script script("DVDTitle = { VTS = [ vts1 = { } ]; }");
    LMEditor root = script.Editor();
    VTSEditorArray sets;
    root.GetVTSArray(sets);
    // GetRecord gives the array's own node; the VTSEditor wrapped around it is only refused once a
    // tree operation runs.
    VTSEditor asArray(sets.GetRecord());
    EXPECT_EQ(ThrownText([&] { asArray.GetVTSM(); }),
              "Use of invalid editor : Using an array as a tree.");
}

// Three names are stored; naming register 15 pads the list to 16 and keeps the earlier names,
// while index 16 throws in the editor domain and leaves the script text as it was.
TEST(RootEditor, RegisterNamesGrowToSixteenAndRefuseSeventeen) {
    Script script(R"(DVDTitle = { cmdEditor = { GPRM = [ "a", "b", "c" ]; }; })");
    LMEditor root = script.Editor();
    root.SetGPRMName(15, "last");
    CMDEditor registers;
    root.GetCMD(registers);
    EXPECT_EQ(registers.GetGPRMCount(), 16u);
    EXPECT_EQ(registers.GetGPRM(15), "last");
    EXPECT_EQ(registers.GetGPRM(1), "b");
    const std::string before = script.Text();
    try {
        root.SetGPRMName(16, "x");
        FAIL() << "register 16 accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainED);
        EXPECT_EQ(error.GetCode(), -54000);
        EXPECT_STREQ(error.what(), "SetGPRMName() - illegal index value");
    }
    EXPECT_EQ(script.Text(), before);

    // Even without any cmdEditor node, naming register 0 creates all 16 slots.
    Script fresh;
    LMEditor other = fresh.Editor();
    other.SetGPRMName(0, "first");
    other.GetCMD(registers);
    EXPECT_EQ(registers.GetGPRMCount(), 16u);
    EXPECT_EQ(registers.GetGPRM(0), "first");
}

TEST(RootEditor, VolumeKeysChooseTheLayer) {
    Script script;
    LMEditor root = script.Editor();
    root.SetDiscMasterID(1, "one");
    root.SetDiscMasterID(2, "two");
    root.SetTapeUserInfo(0, "tape two");
    // Layer 1 keeps its own value, while layers 0, 2 and 7 all read what was set for layer 2; tape
    // info set for layer 0 reads back through layer 2, and layer 1 stays empty.
    EXPECT_EQ(root.GetDiscMasterID(1), "one");
    for (uint32_t layer : {0u, 2u, 7u}) EXPECT_EQ(root.GetDiscMasterID(layer), "two") << layer;
    EXPECT_EQ(root.GetTapeUserInfo(2), "tape two");
    EXPECT_EQ(root.GetTapeUserInfo(1), "");
    root.SetLayerBreak("VTS_01_1.VOB", 123456);
    std::string name;
    uint32_t lbn = 0;
    root.GetLayerBreak(name, lbn);
    EXPECT_EQ(name, "VTS_01_1.VOB");
    EXPECT_EQ(lbn, 123456u);
}

TEST(RootEditor, EditorsOverOneTreeShareTheScriptLocation) {
    Script script;
    Script other;
    FileSpec spec;
    // The location set through one editor is seen by a new editor over the same script but not by
    // one over another script.
    script.Editor().SetScriptFileSpec(FileSpec("/tmp/project/script.lum"));
    EXPECT_EQ(script.Editor().GetScriptFileSpec(spec).FullPath(), "/tmp/project/script.lum");
    EXPECT_EQ(other.Editor().GetScriptFileSpec(spec).FullPath(), "");
    // Two separate Editor() calls yield the same cache pointer, so the cache belongs to the tree.
    EXPECT_EQ(script.Editor().GetCache(), script.Editor().GetCache());
}

// Each run gets a temporary folder named after the process id, holding an out folder and two
// scripts; TearDown removes it all.
class OutputFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ =
            std::filesystem::temp_directory_path() / ("lumora_editors_" + std::to_string(getpid()));
        std::filesystem::create_directories(base_ / "out");
        std::ofstream(base_ / "script.lum") << "DVDTitle = { }\n";
        std::ofstream(base_ / "other.lum") << "DVDTitle = { }\n";
    }
    void TearDown() override { std::filesystem::remove_all(base_); }

    std::filesystem::path base_;
};

// With no script location the folder reads as empty, yet the read adds a DirectoryReference child
// and counts as one change.
TEST_F(OutputFolder, WithoutAReferenceTheFolderIsEmpty) {
    Script script;
    LMEditor root = script.Editor();
    EXPECT_EQ(root.GetDirectoryPath(), "");
    EXPECT_TRUE(root.HasChild("DirectoryReference"));
    EXPECT_EQ(script.Changes(), 1u);
}

TEST_F(OutputFolder, AFolderSetIsReadBackCanonical) {
    Script script;
    LMEditor root = script.Editor();
    root.SetScriptFileSpec(FileSpec((base_ / "script.lum").string()));
    // canonical needs the folder to exist, which SetUp ensured; the folder is expected back in
    // that resolved form.
    const std::string folder = std::filesystem::canonical(base_ / "out").string();
    root.SetDirectoryPath((base_ / "out").string());
    EXPECT_EQ(root.GetDirectoryPath(), folder);
    // Moving the script to another file in the same folder leaves the folder resolving to the same
    // path.
    root.SetScriptFileSpec(FileSpec((base_ / "other.lum").string()));
    EXPECT_EQ(script.Editor().GetDirectoryPath(), folder);
}

TEST_F(OutputFolder, ADeviceIsRefused) {
    Script script;
    LMEditor root = script.Editor();
    root.SetDirectoryPath("/dev/null");
    EXPECT_THROW(root.GetDirectoryPath(), BR_X);
}

}  // namespace
}  // namespace lumora
