// Read-only editors: absent branches read as defaults over the shared empty nodes without
// touching the script, children of the wrong kind read as absent, invalid readers fail, and a
// reader keeps the node it reads alive.
#include "editors/generated/const_editors.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_test_support.h"
#include "editors/element_editors.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Script;
using testing::ThrownText;

// The default of the Id keys read below is twelve blanks.
const std::string kTwelveBlanks(12, ' ');

TEST(ConstEditors, AnEmptyRootReadsDefaultsAndStaysUntouched) {
    Script script;
    // Cleared so that the final checks see only what reading did.
    script.Root()->ClearModified();
    const ConstLumoraEditor root(script.Root());

    // Each getter answers its key's default, and nested getters chain on through absent children.
    // For example, GetAMG().GetAMGI() reads over empty prototypes.
    EXPECT_TRUE(root.GetBuildUDF());
    EXPECT_FALSE(root.GetBuildJoliet());
    EXPECT_EQ(root.GetVersionNumber(), 0u);
    EXPECT_EQ(root.GetFEversionsCount(), 0u);
    EXPECT_EQ(root.GetFEversions(0), "");
    EXPECT_EQ(root.GetAMG().GetAMGI().GetVolumeCount(), 0u);
    EXPECT_EQ(root.GetAMG().GetId(), kTwelveBlanks);
    EXPECT_EQ(root.GetVMG().GetId(), kTwelveBlanks);
    // An absent array child reads as the shared empty array, with count 0.
    EXPECT_EQ(root.GetVTS().GetNode(), EmptyArrayPrototype());
    EXPECT_EQ(root.GetVTS().GetCount(), 0u);
    EXPECT_EQ(root.GetSessionFiles().GetNode(), EmptyTreePrototype());
    EXPECT_EQ(root.GetSessionFiles().GetCount(), 0u);
    EXPECT_TRUE(root.GetVMG().GetOverview().GetInitialHasFP());
    EXPECT_EQ(root.GetVMG().GetOverview().GetInitialVTSCount(), 1u);
    EXPECT_EQ(root.GetVMG().GetVMGI().GetRMACount(), 0u);
    // Index 3 lies past the zero-length array, so it reads the default false rather than failing.
    EXPECT_FALSE(root.GetVMG().GetVMGI().GetRMA(3));
    EXPECT_EQ(root.GetVMG().GetMenuStreamAttributes().GetAudio().GetStreams().GetCount(), 0u);

    // Defaults differ from key to key, so each one comes from its key rather than from a common
    // zero.
    const ConstVolumeInformationEditor volume = root.GetVolInfo();
    EXPECT_EQ(volume.GetDisk_name(), "DVDVolume");
    EXPECT_EQ(volume.GetSectorSize(), 2048u);
    EXPECT_EQ(volume.GetDiscEncryptionStatus(), 2u);
    EXPECT_EQ(volume.GetDiscSize(), 2u);
    EXPECT_EQ(volume.GetDiscLayerCount(), 1u);
    EXPECT_EQ(volume.GetDiscSide(), 1u);
    EXPECT_EQ(volume.GetDiscSideCount(), 1u);
    EXPECT_EQ(volume.GetDivxPlaytime(), 0u);
    EXPECT_EQ(volume.GetDvdROMbudget(), 0u);
    EXPECT_EQ(volume.GetDvdROMPath(), "");
    EXPECT_EQ(volume.GetISO9660().GetNode(), EmptyTreePrototype());
    EXPECT_EQ(volume.GetLayerBreak().GetLBN(), 0u);

    // Reading through absent children created nothing, flagged nothing and recorded no undo step.
    // The shared prototypes also stay empty.
    EXPECT_EQ(script.Root()->Count(), 0u) << "no child was created";
    EXPECT_FALSE(script.Root()->IsModified());
    EXPECT_EQ(script.Changes(), 0u);
    EXPECT_EQ(EmptyTreePrototype()->Count(), 0u);
    EXPECT_EQ(EmptyArrayPrototype()->Count(), 0u);
}

// Elements held in arrays are read through the containers' element access; each one here has
// no children, so every key answers its default.
TEST(ConstEditors, ElementsWithoutChildrenAnswerTheirDefaults) {
    // In the script syntax, = [ ] makes an array and = { } a tree. Each element named here has no
    // children.
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { entryPoint = [ bp1 = { } ]; } ];"
        " VTS = [ vts1 = { VTSTT = [ tt1 = { } ]; } ];"
        " VMG = { TXTDT_LU = [ td1 = { } ]; }; }");
    script.Root()->ClearModified();
    const ConstLumoraEditor root(script.Root());

    const ConstPGCEditor pgc = root.GetPGC().At(0);
    // The overview child is absent, yet its keys still answer their defaults.
    EXPECT_EQ(pgc.GetOverview().GetNode(), EmptyTreePrototype());
    EXPECT_EQ(pgc.GetOverview().GetPtlCountryCode(), 23130u);
    const ConstLocationEditor location = pgc.GetOverview().GetLocation();
    // All four location keys are checked through one sum.
    EXPECT_EQ(location.GetHeight() + location.GetLeft() + location.GetTop() + location.GetWidth(),
              0u);
    EXPECT_EQ(pgc.GetUOPCount(), 0u);
    EXPECT_FALSE(pgc.GetUOP(0));
    const ConstEntryPointEditor entry = pgc.GetEntryPoint().At(0);
    EXPECT_TRUE(entry.GetIsValidBP());
    EXPECT_EQ(entry.GetCellCommand().GetNode(), EmptyArrayPrototype());

    // This chains through two arrays. The TT_PB_TY keys default to 1, while TT_TY defaults to 0.
    const ConstTTEditor title = root.GetVTS().At(0).GetVTSTT().At(0);
    EXPECT_EQ(title.GetAGL_Ns(), 1u);
    const ConstTT_PB_TYEditor playback = title.GetTT_PB_TY();
    EXPECT_EQ(playback.GetTT_PB_TY1(), 1u);
    EXPECT_EQ(playback.GetTT_PB_TY2(), 1u);
    EXPECT_EQ(playback.GetTT_PB_TY3(), 1u);
    EXPECT_EQ(playback.GetTT_PB_TY4(), 1u);
    EXPECT_EQ(playback.GetTT_TY(), 0u);
    EXPECT_FALSE(playback.GetUOP0() || playback.GetUOP1());

    EXPECT_EQ(root.GetVMG().GetTXTDT_LU().At(0).GetCHRS(), 1u);

    // Reading elements held in arrays also left the script unmodified.
    EXPECT_FALSE(script.Root()->IsModified());
    EXPECT_EQ(script.Changes(), 0u);
}

TEST(ConstEditors, ChildrenOfTheWrongKindReadAsAbsent) {
    // overview is an array where a tree is expected and buttons a tree where an array is.
    // sessionFiles is an array where a set is, and VTS a tree where an array is.
    Script script(
        "DVDTitle = { PGC = [ pgc1 = { overview = [ ]; track = [ trk1 = { Stream = [ strm1 = {"
        " buttons = { }; } ]; } ]; } ]; sessionFiles = [ ]; VTS = { }; }");
    const ConstLumoraEditor root(script.Root());
    const ConstPGCEditor pgc = root.GetPGC().At(0);

    const ConstStreamEditor stream = pgc.GetTrack().At(0).GetStream().At(0);
    EXPECT_EQ(stream.GetButtons().GetNode(), EmptyArrayPrototype())
        << "a tree under an array's name";
    EXPECT_EQ(stream.GetButtons().GetCount(), 0u);
    EXPECT_EQ(pgc.GetOverview().GetNode(), EmptyTreePrototype())
        << "an array under an element's name";
    // Even over a wrongly kinded child, keys fall back to their defaults.
    EXPECT_EQ(pgc.GetOverview().GetPtlCountryCode(), 23130u);
    EXPECT_EQ(root.GetSessionFiles().GetNode(), EmptyTreePrototype())
        << "an array under a set's name";
    EXPECT_EQ(root.GetVTS().GetNode(), EmptyArrayPrototype());
}

TEST(ConstEditors, KeysReadConvertedOrRaiseTheTreesBadCast) {
    // streamType holds a double and streamID a string. FEversions is a tree and UOP a plain value,
    // each under a name whose key expects another form.
    Script script(
        "DVDTitle = { FEversions = { a = \"1\"; }; PGC = [ pgc1 = { UOP = 1; track = [ trk1 = {"
        " Stream = [ strm1 = { streamType = 3.0; streamID = \"x\"; } ]; } ]; } ]; }");
    const ConstLumoraEditor root(script.Root());
    const ConstStreamEditor stream = root.GetPGC().At(0).GetTrack().At(0).GetStream().At(0);

    // 3.0 converts to the integer 3. The string under streamID cannot convert and raises the
    // tree's AVTreeBadCast.
    EXPECT_EQ(stream.GetStreamType(), 3);
    EXPECT_THROW(stream.GetStreamID(), AVTreeBadCast);
    EXPECT_EQ(root.GetFEversionsCount(), 0u) << "a tree under an array key's name counts nothing";
    EXPECT_EQ(root.GetFEversions(0), "");
    EXPECT_EQ(root.GetPGC().At(0).GetUOPCount(), 0u) << "a value under an array key's name";
    EXPECT_FALSE(root.GetPGC().At(0).GetUOP(0));
}

TEST(ConstEditors, ReadersWithoutATreeFail) {
    // A default-constructed reader and its copy hold no node, and any getter raises with the
    // message below.
    const ConstCommandEditor none;
    const ConstCommandEditor copy(none);
    EXPECT_EQ(ThrownText([&] { copy.GetIsCompiled(); }), "Use of invalid editor : editor");
    EXPECT_EQ(ThrownText([&] { ConstCommandEditor(nullptr).GetComponents(); }),
              "Use of invalid editor : editor");

    Script script("DVDTitle = { PGC = [ ]; }");
    AVTreeArray* array = script.Root()->FindChild("PGC")->AsArray();
    // Passing the PGC array where a tree is wanted fails with a message naming that misuse, for
    // both getters tried.
    EXPECT_EQ(ThrownText([&] { ConstCommandEditor(array).GetCommand(); }),
              "Use of invalid editor : Using an array as a tree.");
    EXPECT_EQ(ThrownText([&] { ConstCommandEditor(array).GetComponents(); }),
              "Use of invalid editor : Using an array as a tree.");

    // The lambda only constructs. Converting from an empty mutable editor, or from one on an
    // array, already throws.
    EXPECT_EQ(ThrownText([] { ConstCommandEditor{CommandEditor()}; }),
              "Use of invalid editor : editor");
    const CommandEditor on_array(EditorRecord(array, script.Root(), script.Undo()));
    EXPECT_EQ(ThrownText([&] { ConstCommandEditor{on_array}; }),
              "Use of invalid editor : Using an array as a tree.");
}

TEST(ConstEditors, ReadersMadeFromAMutableEditorFollowItsNode) {
    Script script("DVDTitle = { PGC = [ pgc1 = { } ]; }");
    ConstPGCEditor first;
    ConstPGCEditor second;
    {
        // The mutable editors live only in this block, and the readers made from them outlive
        // them.
        LMEditor root = script.Editor();
        PGCEditor pgc;
        root.GetPGC(0, pgc);
        first = ConstPGCEditor(pgc);
        second = ConstPGCEditor(pgc);
    }
    // Two readers made from the same editor read the same node.
    EXPECT_EQ(first.GetNode(), second.GetNode());
    EXPECT_EQ(first.GetTimeInterval(), 0u);

    // A second mutable editor on the same PGC element, reached by path rather than through the
    // first.
    PGCEditor other(EditorRecord(script.Root()->FindPath("PGC")->AsArray()->GetChild(0)->AsTree(),
                                 script.Root(), script.Undo()));
    other.SetTimeInterval(9);
    // The mutable getter creates the PreCommand child, and the reader made earlier then finds it.
    other.GetPreCommand();
    // The reader sees the later write, so it follows the node rather than holding a snapshot.
    EXPECT_EQ(first.GetTimeInterval(), 9u);
    EXPECT_EQ(second.GetPreCommand().GetNode(), other.GetNode()->FindPath("PreCommand"));
}

TEST(ConstEditors, AReaderKeepsItsNodeAlive) {
    ConstPGCEditor pgc;
    ConstCommandEditor command;
    {
        Script script(
            "DVDTitle = { PGC = [ pgc1 = { timeInterval = 4; PreCommand = [ preCommand1 = {"
            " command = 7; } ]; } ]; }");
        // The readers are taken inside the block, and the script is destroyed at its end.
        pgc = ConstLumoraEditor(script.Root()).GetPGC().At(0);
        command = pgc.GetPreCommand().At(0);
    }
    // Values still read after the script is gone, because the readers hold their nodes.
    EXPECT_EQ(pgc.GetTimeInterval(), 4u);
    EXPECT_EQ(command.GetCommand(), 7u);
    EXPECT_EQ(pgc.GetNode()->GetParent(), nullptr) << "the released array forgot its element";
}

// A node on the stack carries no count, so a reader over it must only point at it.
TEST(ConstEditors, AReaderOfAnUncountedNodeOnlyPointsAtIt) {
    AVTree own("own");
    own.SetInt("timeInterval", 5);
    {
        const ConstPGCEditor pgc(&own);
        EXPECT_EQ(pgc.GetTimeInterval(), 5u);
    }
    EXPECT_EQ(own.RefCount(), 0) << "no handle took the caller's own object";
}

// The shared empty nodes serve every document, on any thread: readers leave their counts alone.
TEST(ConstEditors, ReadersOfTheSharedEmptyNodesDoNotCountThem) {
    Script script;
    const int32_t tree_count = EmptyTreePrototype()->RefCount();
    const int32_t array_count = EmptyArrayPrototype()->RefCount();
    // The document has no VMG or VTS, so manager and title_sets rest on the shared prototypes.
    const ConstLumoraEditor root(script.Root());
    const ConstVMGEditor manager = root.GetVMG();
    const ConstEditorArray<ConstVTSEditor> title_sets = root.GetVTS();
    EXPECT_EQ(EmptyTreePrototype()->RefCount(), tree_count);
    EXPECT_EQ(EmptyArrayPrototype()->RefCount(), array_count);
    // Only the root's count grows, by the one handle the root reader holds.
    EXPECT_EQ(script.Root()->RefCount(), 2) << "the document's own handle and the reader's";
}

// Sets, unlike arrays, look up their elements by name with Find.
TEST(ConstEditors, SetsFindTheirElementsByName) {
    Script script(
        "DVDTitle = { sessionFiles = { sf1 = { streamDescriptions = { ID_3 = { id = 3; }; }; }; }; "
        "}");
    const ConstSFEditor file = ConstLumoraEditor(script.Root()).GetSessionFiles().Find("sf1");
    EXPECT_EQ(file.GetStreamDescriptions().Find("ID_3").GetId(), 3);
    // A missing name gives a reader that reports itself invalid.
    EXPECT_FALSE(file.GetStreamDescriptions().Find("ID_4").IsValid());
    // An absent child of a found element again reads as the shared empty tree.
    EXPECT_EQ(file.GetStreamDescriptions().Find("ID_3").GetDescription().GetStreamTree().GetNode(),
              EmptyTreePrototype());
}

}  // namespace
}  // namespace lumora
