/*
 * Tests CLumoraAccessor, the script-level accessor over an AVTree root. The FreshScript fixture
 * supplies a root already filled with the default skeleton. Each test reads or writes through the
 * accessor and then checks the tree directly by path. The tests pin down several rules: keys equal
 * to their defaults are absent from the tree yet read back as the default, and program-chain
 * numbers and ids only grow. Volume info, the audio manager and the session-file list are created
 * on first use. Errors come from an absent tree, an unknown or empty id, or a domain that needs a
 * title set but gets none.
 */
#include "accessors/lumora_accessor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "accessors/manager_accessors.h"
#include "accessors/pgc_accessor.h"
#include "accessors/vts_accessors.h"
#include "editors/lm_editor.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"
#include "script_fixture.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

/// A fresh script root filled with the default skeleton.
class FreshScript : public ScriptFixture {};

// Serialises a node with WriteAVTree into one string, so a whole tree can be compared against the
// golden text in a single check.
std::string TextOf(const AVTreeNode& node) {
    std::ostringstream text;
    WriteAVTree(text, node);
    return text.str();
}

TEST_F(FreshScript, SkeletonIsTheGoldenText) {
    const std::filesystem::path golden =
        std::filesystem::path(LUMORA_ACCESSORS_GOLDEN) / "default_script.txt";
    std::ifstream in(golden);
    // The ASSERT stops the test with the path printed if the golden file cannot be opened; the
    // folder comes from the LUMORA_ACCESSORS_GOLDEN macro.
    ASSERT_TRUE(in) << golden;
    std::stringstream expected;
    expected << in.rdbuf();
    const std::string actual = TextOf(*root);
    // On a mismatch the actual text is written to the working directory, so it can be diffed
    // against the golden file or copied over it.
    if (actual != expected.str()) std::ofstream("default_script.actual.txt") << actual;
    EXPECT_EQ(actual, expected.str()) << "the new text is in default_script.actual.txt";
}

TEST_F(FreshScript, SkeletonReadsBackItsDefaults) {
    EXPECT_EQ(script.GetDiscSide(), 1u);
    EXPECT_EQ(script.GetDiscSideCount(), 1u);
    EXPECT_EQ(script.GetDiscLayerCount(), 1u);
    EXPECT_EQ(script.GetDiscLayer1Direction(), 0u);
    EXPECT_EQ(script.GetDiscSize(), 2u);
    EXPECT_EQ(script.GetSectorSize(), 2048u);
    EXPECT_EQ(script.GetLayer1StartByte(), 0u);
    EXPECT_EQ(script.GetDiscEncryptionStatus(), 2u);
    EXPECT_EQ(script.GetDiskName(), "DVDVolume");
    EXPECT_FALSE(script.GetBuildJoliet());
    EXPECT_TRUE(script.GetBuildUDF());
    EXPECT_EQ(script.GetAssetCompliance(), 0);
    // The image size has no default, so reading it before any set raises. The value stored next
    // needs more than 32 bits and reads back unchanged.
    EXPECT_THROW(script.GetImageSize(), std::runtime_error);
    script.SetImageSize(4'700'000'000ull);
    EXPECT_EQ(script.GetImageSize(), 4'700'000'000ull);
    // A fresh skeleton holds neither an audio manager nor uniqueCounts; both are only added on
    // demand.
    EXPECT_EQ(root->FindChild("AMG"), nullptr);
    EXPECT_EQ(root->FindChild("uniqueCounts"), nullptr);
    // The skeleton holds 16 register names and 21 autoDVD keys; these counts move whenever the
    // skeleton does.
    EXPECT_EQ(AsArray(root->Get("cmdEditor/gprmNames"))->Count(), 16u);
    EXPECT_EQ(AsTree(root->Get("autoDVD"))->Count(), 21u);
}

// The volume editors store no key at its default value (writing the image results sets
// "sectorSize" 2048 and "layer1StartByte" 0 that way): a missing key reads as its default.
TEST_F(FreshScript, VolumeKeysRemovedAtTheirDefaultsReadAsTheDefault) {
    // Non-default values come first, so every listed key surely exists in volInfo before the loop
    // removes it.
    script.SetSectorSize(2054);
    script.SetLayer1StartByte(4096);
    script.SetDiscSize(1);
    AVTree* volume = AsTree(root->Get("volInfo"));
    for (const char* key : {"discSide", "discSideCount", "discLayerCount", "discLayer1Direction",
                            "discSize", "sectorSize", "layer1StartByte", "discEncryptionStatus"}) {
        volume->Remove(key);
    }
    EXPECT_EQ(script.GetDiscSide(), 1u);
    EXPECT_EQ(script.GetDiscSideCount(), 1u);
    EXPECT_EQ(script.GetDiscLayerCount(), 1u);
    EXPECT_EQ(script.GetDiscLayer1Direction(), 0u);
    EXPECT_EQ(script.GetDiscSize(), 2u);
    EXPECT_EQ(script.GetSectorSize(), 2048u);
    EXPECT_EQ(script.GetLayer1StartByte(), 0u);
    EXPECT_EQ(script.GetDiscEncryptionStatus(), 2u);
    // Removing volInfo itself differs from removing its keys: GetSectorSize then raises instead of
    // reading the default.
    root->Remove("volInfo");
    EXPECT_THROW(script.GetSectorSize(), std::runtime_error) << "a script without a volume";
}

TEST_F(FreshScript, SecondSkeletonOnTheSameTreeIsADuplicate) {
    // The fixture already ran InitDefaultScript on this root, so a second run is refused.
    EXPECT_THROW(script.InitDefaultScript(), std::runtime_error);
}

TEST_F(FreshScript, TemplateKeysAtTheirDefaultsAreNotStored) {
    // BuildUDF false is stored as a key; setting it back to its default true removes the key
    // again. The same holds for disk_name under volInfo.
    script.SetBuildUDF(false);
    EXPECT_NE(root->FindChild("BuildUDF"), nullptr);
    script.SetBuildUDF(true);
    EXPECT_EQ(root->FindChild("BuildUDF"), nullptr);
    script.SetDiskName("MOVIE");
    EXPECT_EQ(script.GetDiskName(), "MOVIE");
    script.SetDiskName("DVDVolume");
    EXPECT_EQ(root->FindPath("volInfo/disk_name"), nullptr);
}

TEST(LumoraAccessor, DiskNameOnABareRootAddsVolInfo) {
    AVTree root("DVDTitle");
    // Unlike the sector size, reading the disk name on a root without volInfo creates volInfo and
    // returns the default name.
    EXPECT_EQ(CLumoraAccessor(&root).GetDiskName(), "DVDVolume");
    EXPECT_NE(root.FindChild("volInfo"), nullptr);
}

TEST_F(FreshScript, PublisherIdentifierIsOneKeyForBothLayers) {
    // Layer 2 writes and layer 1 reads the same single PublisherIdentifier key under the primary
    // volume descriptor.
    script.SetPublisherIdentifier(2, "Studio");
    EXPECT_EQ(script.GetPublisherIdentifier(1), "Studio");
    EXPECT_EQ(root->Get("volInfo/ISO9660/PrimaryVolumeDescripter/PublisherIdentifier")->GetString(),
              "Studio");
}

TEST_F(FreshScript, LayerBreakFileIsCreatedOnRead) {
    std::string file = "x";
    // The read returns 0 and empties the out-parameter, creating the layerBreak tree on the way.
    EXPECT_EQ(script.GetLayerBreakFile(file), 0);
    EXPECT_EQ(file, "");
    script.SetLayerBreak("pgc1", "bp3");
    // ClearLayerBreak keeps pgcRef present but empty rather than removing it.
    script.ClearLayerBreak();
    EXPECT_EQ(root->Get("volInfo/layerBreak/pgcRef")->GetString(), "");
}

TEST_F(FreshScript, ProgramChainNumbersAndIdsOnlyGrow) {
    // The number counter and the id counter are separate: three numbers drawn here do not push the
    // first AddPGC past pgc1.
    EXPECT_EQ(script.GetNextPGCNumber(), 1);
    EXPECT_EQ(script.GetNextPGCNumber(), 2);
    EXPECT_EQ(script.GetNextPGCNumber(), 3);
    CPGCArrayAccessor first = script.AddPGC();
    EXPECT_EQ(first.GetName(), "pgc1");
    // Removing pgc1 does not free its id; the next chain is pgc2, although it now sits at index 0
    // as the only chain.
    first.RemoveCurrent();
    EXPECT_EQ(script.AddPGC().GetName(), "pgc2");
    EXPECT_EQ(script.GetPGCCount(), 1);
    EXPECT_EQ(script.FindPGC("pgc2").GetIndex(), 0);
}

TEST_F(FreshScript, EmptyAndUnknownIdsAreNotFound) {
    script.AddVTS();
    script.AddPGC();
    // An empty id is no wildcard: it raises like an unknown one, for title sets and program chains
    // alike.
    for (const char* id : {"", "vts9"}) EXPECT_THROW(script.FindVTS(id), std::runtime_error);
    for (const char* id : {"", "pgc9"}) EXPECT_THROW(script.FindPGC(id), std::runtime_error);
    EXPECT_EQ(script.FindVTS("vts1").GetName(), "vts1");
    EXPECT_EQ(script.GetVTSID(0), "vts1");
}

TEST_F(FreshScript, TitleNumberIsThePositionInTheTitleSet) {
    CVTSArrayAccessor titleSet = script.AddVTS();
    CTTArrayAccessor titles = titleSet.GetTitleAt(0);
    titles.AppendNamed("tt1");
    titles.AppendNamed("tt2");
    // tt2 is the second entry of the first title array of vts1, so its title number is 2, counted
    // from 1.
    EXPECT_EQ(script.GetTitleNumber("vts1", "tt2"), 2);
    EXPECT_THROW(script.GetTitleNumber("vts1", "tt3"), std::runtime_error);
}

TEST_F(FreshScript, AudioManagerIsMadeOnFirstRequest) {
    EXPECT_FALSE(script.HasAMG());
    // GetAMG creates the AMG tree with a volume count of 1, an empty AMGM_LU array and no title
    // groups.
    CAMGAccessor amg = script.GetAMG();
    EXPECT_TRUE(script.HasAMG());
    EXPECT_EQ(root->Get("AMG/AMGI/VolumeCount")->GetInt(), 1);
    EXPECT_NE(AsArray(root->FindPath("AMG/AMGM_LU")), nullptr);
    EXPECT_EQ(amg.GetATTGroupCount(), 0);
}

TEST_F(FreshScript, RegionMaskOfANewScriptIsRegionsSevenAndEight) {
    uint32_t mask = 0;
    EXPECT_TRUE(script.GetRegionMask(mask));
    // A new script's mask is 0xC0 with a true return; once all eight regions are set, the mask
    // reads 0xFF and the return turns false.
    EXPECT_EQ(mask, 0xC0u);
    CVMGAccessor vmg = script.GetVMG();
    for (uint32_t region = 1; region <= 8; ++region) vmg.SetRegionMask(region, true);
    EXPECT_FALSE(script.GetRegionMask(mask));
    EXPECT_EQ(mask, 0xFFu);
}

TEST_F(FreshScript, StreamAttributesOfEachDomain) {
    script.AddVTS();
    // First play has no stream attributes and yields an invalid editor rather than an exception.
    EXPECT_FALSE(script.GetStreamAttributesEditor(kDomainFirstPlay, "").IsValid());
    // kDomainOther and kDomainAMGMenu both resolve to the title attributes of vts1 here, the
    // latter even with an empty title-set id.
    const struct {
        DomainCode domain;
        const char* vtsID;
        const char* path;
    } cases[] = {
        {kDomainVMGMenu, "", "VMG/MenuStreamAttributes"},
        {kDomainVTSMenu, "vts1", "VTS/vts1/MenuStreamAttributes"},
        {kDomainTitle, "vts1", "VTS/vts1/TitleStreamAttributes"},
        {kDomainOther, "vts1", "VTS/vts1/TitleStreamAttributes"},
        {kDomainAMGMenu, "", "VTS/vts1/TitleStreamAttributes"},
    };
    for (const auto& each : cases) {
        const AVTreeMultiNode* node =
            script.GetStreamAttributesEditor(each.domain, each.vtsID).GetNode();
        EXPECT_EQ(node, root->FindPath(each.path)) << each.path;
    }
    // Reading the audio manager's domain adds no audio manager.
    EXPECT_FALSE(script.HasAMG());
    // The title domain needs a title-set id, so an empty one raises.
    EXPECT_THROW(script.GetStreamAttributesEditor(kDomainTitle, ""), std::runtime_error);
}

TEST_F(FreshScript, CopyrightValuesByDomain) {
    script.AddVTS();
    // Only the title video of vts1 is flagged. The menu domain of set 1 also reads true, while the
    // manager menu reads false.
    AsTree(root->Get("VTS/vts1"))
        ->GetOrAddTree("TitleStreamAttributes")
        ->GetOrAddTree("Video")
        ->SetBool("isCopyrighted", true);
    EXPECT_TRUE(script.GetCopyrightFlag(kDomainTitle, 1));
    EXPECT_TRUE(script.GetCopyrightFlag(kDomainVTSMenu, 1));
    EXPECT_FALSE(script.GetCopyrightFlag(kDomainVMGMenu, 0));
    EXPECT_EQ(script.GetCopyrights(kDomainAMGMenu, 0), 0u);
    EXPECT_FALSE(script.HasAMG());
    // kDomainOther fails an assertion outright; in log mode, unsupported domains give false or 0
    // instead.
    EXPECT_THROW(script.GetCopyrightFlag(kDomainOther, 1), AssertionException);
    // AssertModes with kAssertLog logs failed checks for the rest of this scope, so the code after
    // each check runs and may still raise an error of its own.
    AssertModes logOnly(kAssertLog);
    EXPECT_FALSE(script.GetCopyrightFlag(kDomainFirstPlay, 1));
    EXPECT_EQ(script.GetCopyrights(kDomainOther, 1), 0u);
}

TEST(LumoraAccessor, RegisterNamesGrowToSixteen) {
    AVTree root("DVDTitle");
    CLumoraAccessor script(&root);
    // On a root without cmdEditor, setting index 15 builds the name array at its full length of
    // 16.
    script.SetGPRMName(15, "score");
    const AVTreeArray* names = AsArray(root.Get("cmdEditor/gprmNames"));
    ASSERT_EQ(names->Count(), 16u);
    EXPECT_EQ(names->GetChild(15)->GetString(), "score");
    // Index 16 fails the assertion. In log mode the call still raises, as does -1, and the array
    // keeps 16 entries.
    EXPECT_THROW(script.SetGPRMName(16, "x"), AssertionException);
    AssertModes logOnly(kAssertLog);
    EXPECT_THROW(script.SetGPRMName(16, "x"), std::exception);
    EXPECT_THROW(script.SetGPRMName(-1, "x"), std::exception);
    EXPECT_EQ(names->Count(), 16u);
}

TEST_F(FreshScript, SessionFileEntryHoldsItsReference) {
    // Ids run sf1, sf2 and so on; false asks for the path to be stored as given, true for a
    // reference relative to the script file.
    EXPECT_EQ(script.AddSessionFile(FileSpec("/media/clip.mpv"), false), "sf1");
    EXPECT_EQ(script.GetSessionFileCount(), 1);
    EXPECT_EQ(script.GetSessionFileID(0), "sf1");
    EXPECT_NE(root->FindPath("sessionFiles/sf1/SessionFileRef"), nullptr);
    EXPECT_EQ(AsTree(root->Get("sessionFiles/sf1/streamDescriptions"))->Count(), 0u);
    EXPECT_EQ(script.GetSessionFileRef(0).StoredPath(), "/media/clip.mpv");
}

TEST(LumoraAccessor, SessionFilesOfAScriptWithoutTheListAreAdded) {
    AVTree root("DVDTitle");
    CLumoraAccessor script(&root);
    EXPECT_EQ(script.AddSessionFile(FileSpec("/media/a.ac3"), true), "sf1");
    // With no known location the reference is absolute.
    EXPECT_EQ(script.GetSessionFileRef(0).StoredPath(), "/media/a.ac3");
}

TEST_F(FreshScript, RelativeSessionFileUsesTheRootEditorsLocation) {
    namespace fs = std::filesystem;
    // Real files are created under the temp folder so the paths exist, and the folder is removed
    // at the end.
    const fs::path folder = fs::temp_directory_path() / "lumora_accessors_relative";
    fs::create_directories(folder / "media");
    std::ofstream(folder / "script.lm") << "";
    std::ofstream(folder / "media" / "a.m2v") << "";
    EXPECT_FALSE(script.GetScriptFileSpec().IsValid());
    // An LMEditor on the same root stores the script location in the tree, and the accessor reads
    // it back from there.
    LMEditor editor(root, AVUndo::AVUndoAccessor());
    editor.SetScriptFileSpec(FileSpec((folder / "script.lm").string()));
    EXPECT_EQ(script.GetScriptFileSpec().FullPath(), (folder / "script.lm").string());
    script.AddSessionFile(FileSpec((folder / "media" / "a.m2v").string()), true);
    // Relative to the folder holding script.lm, the media file is stored with a leading ./ prefix.
    EXPECT_EQ(script.GetSessionFileRef(0).StoredPath(), "./media/a.m2v");
    fs::remove_all(folder);
}

TEST(LumoraAccessor, WithoutATreeEveryOperationRaises) {
    // A default-built accessor has no tree. Most calls fail an assertion while HasAMG simply
    // answers false. GetVTSCount raises AssertionException even in log mode.
    CLumoraAccessor script;
    EXPECT_THROW(script.MakePGCID(), AssertionException);
    EXPECT_THROW(script.InitDefaultScript(), AssertionException);
    EXPECT_FALSE(script.HasAMG());
    AssertModes logOnly(kAssertLog);
    EXPECT_THROW(script.GetVTSCount(), AssertionException);
}

TEST_F(FreshScript, PrepareForSaveClearsParentalFieldsOnlyWithoutParentalManagement) {
    CPGCArrayAccessor pgc = script.AddPGC();
    pgc.SetPTLIDField(7);
    pgc.SetPTLCountryCode(0x5553);
    script.GetVMG().SetInitialHasPTL(true);
    // While the manager's initial PTL flag is set, PrepareForSave keeps the chain's parental id
    // and country. Once the flag is cleared, it resets PTL_ID_FLD to 0 and the country to 23130,
    // the value a new chain holds.
    script.PrepareForSave();
    EXPECT_EQ(root->Get("PGC/pgc1/PTL_ID_FLD")->GetInt(), 7);
    EXPECT_EQ(root->Get("PGC/pgc1/overview/ptlCountryCode")->GetInt(), 0x5553);
    script.GetVMG().SetInitialHasPTL(false);
    script.PrepareForSave();
    EXPECT_EQ(root->Get("PGC/pgc1/PTL_ID_FLD")->GetInt(), 0);
    EXPECT_EQ(root->Get("PGC/pgc1/overview/ptlCountryCode")->GetInt(), 23130);
}

}  // namespace
}  // namespace lumora
