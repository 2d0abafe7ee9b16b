// The second half of the schema: the script root, volume, managers, title sets, the image
// script and the menu-session schema, through their bases and the helpers beside them.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "files/references/file_reference_schema.h"
#include "schema/generated/element_bases.h"
#include "schema/image_editors.h"
#include "schema/image_sizes.h"
#include "schema/menu_session_resolver.h"
#include "schema/region_flags.h"
#include "schema/title_playback_bits.h"
#include "schema_test_support.h"

namespace lumora {
namespace {

using namespace AuthorCore;
using testing::Document;
using testing::Editor;

// CreateChildren on an empty root must add seven tree children, three array children and
// sessionFiles.
TEST(ScriptRoot, CreateChildrenOnAnEmptyRootMakesTheSkeletonShapes) {
    Document doc("DVDTitle = { }");
    Editor<LumoraEditorBase> root(doc.RootHandle());
    root.CreateChildren();
    const AVTree* tree = doc.Root();
    size_t elements = 0;
    for (const char* name :
         {"AMG", "autoDVD", "cmdEditor", "DirectoryReference", "ToDo", "VMG", "volInfo"}) {
        ASSERT_NE(tree->FindChild(name), nullptr) << name;
        EXPECT_EQ(tree->FindChild(name)->NodeType(), tTree) << name;
        ++elements;
    }
    EXPECT_EQ(elements, 7u);
    for (const char* name : {"PGC", "VTS", "FEVersions"}) {
        ASSERT_NE(tree->FindChild(name), nullptr) << name;
        EXPECT_EQ(tree->FindChild(name)->NodeType(), tArray) << name;
    }
    EXPECT_EQ(tree->FindChild("sessionFiles")->NodeType(), tTree);
    // 7 trees + 3 arrays + sessionFiles = 11, so no other child may be created.
    EXPECT_EQ(tree->Count(), 11u);
    // The sessionFiles child is typed by a class key whose tag is "sf".
    EXPECT_EQ(root.GetSessionFiles().GetClassKey()->GetTag(), "sf");

    // The skeleton's "FEversions" is the array the count operations and CreateChildren meet.
    Document skeleton("DVDTitle = { FEversions = [ \"20583\" ]; }");
    Editor<LumoraEditorBase> other(skeleton.RootHandle());
    // The stored entry is spelled "FEversions" and is counted by the accessor.
    EXPECT_EQ(other.GetFEversionsCount(), 1u);
    other.CreateChildren();
    // The count staying 1 shows CreateChildren neither clears nor duplicates the existing entry.
    EXPECT_EQ(other.GetFEversionsCount(), 1u);
    // The presence check compares names exactly, so "FEversions" does not count as "FEVersions".
    EXPECT_FALSE(LumoraEditorBase::HasFEVersions(ChildNames{"FEversions"}));
}

// Every case reads through a different editor class over an empty element "e = { }". Each getter
// must return its schema default without writing anything.
TEST(ScriptRoot, DefaultsThatAreNotZero) {
    struct Case {
        const char* key;
        std::function<void(const EditorHandle&)> check;
    } cases[] = {
        {"BuildUDF",
         [](const EditorHandle& h) { EXPECT_TRUE(Editor<LumoraEditorBase>(h).GetBuildUDF()); }},
        {"VMG id",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<VMGEditorBase>(h).GetId(), "            ");
         }},
        {"AMG id",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<AMGEditorBase>(h).GetId(), std::string(12, ' '));
         }},
        {"sectorSize",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<VolumeInformationEditorBase>(h).GetSectorSize(), 2048u);
         }},
        {"discEncryptionStatus",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<VolumeInformationEditorBase>(h).GetDiscEncryptionStatus(), 2u);
         }},
        {"discSide",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<VolumeInformationEditorBase>(h).GetDiscSide(), 1u);
         }},
        {"disk_name",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<VolumeInformationEditorBase>(h).GetDisk_name(), "DVDVolume");
         }},
        {"AGL_Ns",
         [](const EditorHandle& h) { EXPECT_EQ(Editor<TTEditorBase>(h).GetAGL_Ns(), 1u); }},
        {"TT_PB_TY1..4",
         [](const EditorHandle& h) {
             Editor<TT_PB_TYEditorBase> type(h);
             // Bits 1 to 4 each default to 1 when read through GetTT_PB_TYBit.
             for (uint32_t bit = 1; bit <= 4; ++bit)
                 EXPECT_EQ(GetTT_PB_TYBit(type, bit), 1u) << bit;
         }},
        {"CHRS",
         [](const EditorHandle& h) { EXPECT_EQ(Editor<TextDataEditorBase>(h).GetCHRS(), 1u); }},
        {"ptlCountryCode",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<OverviewEditorBase>(h).GetPtlCountryCode(), 23130u);
         }},
        {"initialVTSCount",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<VMGOverviewEditorBase>(h).GetInitialVTSCount(), 1u);
         }},
        {"MasterOptions",
         [](const EditorHandle& h) {
             Image::MasterOptions master(h);
             EXPECT_EQ(master.GetDiscSide(), 1u);
             EXPECT_EQ(master.GetDiscSize(), 2u);
             EXPECT_EQ(master.GetLayerCount(), 1u);
             // 192 is bits 7 and 8 (64 + 128), the same mask the Regions test builds from RMA7 and
             // RMA8 both set.
             EXPECT_EQ(master.GetPlayableRegions(), 192u);
             EXPECT_EQ(master.GetProtocolVersion(), 1u);
             EXPECT_EQ(master.GetSideCount(), 1u);
             EXPECT_FALSE(master.GetHasT5Text());
         }},
        {"ImageInfo",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<Image::ImageInfoEditorBase>(h).GetSectorSize(), 2048u);
         }},
        {"build_udf",
         [](const EditorHandle& h) {
             EXPECT_TRUE(Editor<Image::ImageOptionsEditorBase>(h).GetBuildUdf());
         }},
        {"menu session",
         [](const EditorHandle& h) {
             EXPECT_EQ(Editor<MenuSession::FontEditorBase>(h).GetFace(), "Arial");
             EXPECT_EQ(Editor<MenuSession::FontEditorBase>(h).GetScript(), "Western");
             EXPECT_EQ(Editor<MenuSession::FontEditorBase>(h).GetSize(), 12u);
             EXPECT_EQ(Editor<MenuSession::ShadowEditorBase>(h).GetDistance(), 12);
             EXPECT_EQ(Editor<MenuSession::ProjectPrefEditorBase>(h).GetMonitorZoom(), 1.0);
             EXPECT_EQ(Editor<MenuSession::ProjectPrefEditorBase>(h).GetProjectName(),
                       "Unnamed Project");
             EXPECT_TRUE(Editor<MenuSession::ProjectPrefEditorBase>(h).GetIsNTSC());
             EXPECT_EQ(Editor<MenuSession::MenuEditorBase>(h).GetName(), "Menu");
             EXPECT_EQ(Editor<MenuSession::ButtonEditorBase>(h).GetText(), "Text");
         }},
    };
    // Each case gets a fresh document so that a stray write by one check cannot satisfy or spoil
    // the next.
    for (const Case& c : cases) {
        Document doc("e = { }");
        c.check(doc.RootHandle());
        EXPECT_EQ(doc.Root()->Count(), 0u) << c.key << ": reading stores nothing";
    }

    Document doc("DVDTitle = { BuildUDF = false; }");
    Editor<LumoraEditorBase> root(doc.RootHandle());
    // Writing a value equal to the default removes the stored key rather than storing true over
    // the false.
    root.SetBuildUDF(true);
    EXPECT_EQ(doc.Root()->FindChild("BuildUDF"), nullptr) << "writing the default removes it";
    Editor<VolumeInformationEditorBase> volume(doc.RootHandle());
    // Disc side 1 is the default, so the read gives 1 whether or not a value was stored.
    volume.SetDiscSide(1);
    EXPECT_EQ(volume.GetDiscSide(), 1u) << "the getter falls back to the schema default";
}

TEST(ScriptRoot, PlaybackTypeBitsOutsideOneToFourAreRefused) {
    // TT_PB_TY3 is stored as 0, a non-default value.
    Document doc("TT_PB_TY = { TT_PB_TY3 = 0; }");
    Editor<TT_PB_TYEditorBase> type(doc.RootHandle());
    EXPECT_EQ(GetTT_PB_TYBit(type, 3), 0u);
    // Setting bit 3 to its default 1 removes the key, leaving the element empty.
    SetTT_PB_TYBit(type, 3, 1);
    EXPECT_EQ(doc.Root()->Count(), 0u);
    // Bit numbers 0 and 5 lie just outside 1..4. The getter must throw out_of_range with the
    // quoted message, and the setter must throw too.
    for (uint32_t bit : {0u, 5u}) {
        try {
            GetTT_PB_TYBit(type, bit);
            ADD_FAILURE() << bit;
        } catch (const std::out_of_range& error) {
            EXPECT_EQ(std::string(error.what()), "GetTT_PB_TYBit: bit number out of range");
        }
        EXPECT_THROW(SetTT_PB_TYBit(type, bit, 0), std::out_of_range);
    }
}

TEST(ImageEntries, CountDescendantsCountsEveryEntryBelowAFolder) {
    Document doc(R"(root = { is_directory = true; entries = [
        { name = "a"; }, { name = "b"; },
        { name = "sub"; is_directory = true; entries = [ { name = "c"; }, { name = "d"; }, { name = "e"; } ]; }
    ]; })");
    Image::DirEntry root(doc.RootHandle());
    uint32_t folders = 0;
    // The root holds a, b and sub, and sub holds c, d and e, giving 6 entries. Only sub counts as
    // a folder; the root itself does not.
    EXPECT_EQ(root.CountDescendants(&folders), 6u);
    EXPECT_EQ(folders, 1u);
    // Passing nullptr skips the folder count but not the entry count.
    EXPECT_EQ(root.CountDescendants(nullptr), 6u);

    Image::DirEntry file(root.Entries().At(0).GetRecord());
    EXPECT_EQ(file.CountDescendants(&folders), 0u);
    // folders keeps its earlier 1, so a call on a plain file does not reset the counter.
    EXPECT_EQ(folders, 1u);

    Document empty("folder = { is_directory = true; }");
    Image::DirEntry folder(empty.RootHandle());
    EXPECT_EQ(folder.CountDescendants(nullptr), 0u);
    // A folder without entries counts 0, but counting creates an "entries" child.
    EXPECT_NE(empty.Root()->FindChild("entries"), nullptr);
}

TEST(ImageEntries, AppendedEntriesAreEmptyAndCodesAreStoredInHexadecimal) {
    Document doc("root = { is_directory = true; }");
    Image::DirEntry root(doc.RootHandle());
    Image::DirEntry entry = root.Entries().Append();
    // An appended entry reads as empty: no name, not a folder, zero sectors.
    EXPECT_EQ(entry.GetName(), "");
    EXPECT_FALSE(entry.GetIsDirectory());
    EXPECT_EQ(entry.GetSectors(), 0u);
    entry.SetFileType(0x49464F20);
    // Codes are written as lowercase hexadecimal behind a "$" prefix.
    EXPECT_NE(testing::Text(*doc.Root()).find("file_type = $49464f20;"), std::string::npos)
        << testing::Text(*doc.Root());

    Document master("master = { }");
    Image::MasterOptions options(master.RootHandle());
    options.SetPlayableRegions(255);
    // 255 is stored as "$ff".
    EXPECT_NE(testing::Text(*master.Root()).find("playable_regions = $ff;"), std::string::npos);
    // 192 is the default, so setting it removes the stored key and leaves the element empty.
    options.SetPlayableRegions(192);
    EXPECT_EQ(master.Root()->Count(), 0u);
}

TEST(ImageEntries, LookUpsByNameAreExactAndTheFirstMatchWins) {
    Document doc(R"(root = { is_directory = true; entries = [
        { name = "VIDEO_TS"; sectors = 1; }, { name = "VIDEO_TS"; sectors = 2; }, { name = "ab"; }
    ]; })");
    Image::DirEntryArray entries = Image::DirEntry(doc.RootHandle()).Entries();
    // Two entries are both named VIDEO_TS, and the one with 1 sector wins, so the search takes the
    // first match.
    EXPECT_EQ(entries.FindByName("VIDEO_TS").GetSectors(), 1u);
    EXPECT_TRUE(entries.Contains("ab"));
    // Different case, a prefix, a longer name and the empty name all miss. Contains answers false
    // and FindByName throws runtime_error with "Entry Not Found".
    for (const char* miss : {"video_ts", "a", "abc", ""}) {
        EXPECT_FALSE(entries.Contains(miss)) << miss;
        try {
            entries.FindByName(miss);
            ADD_FAILURE() << miss;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Entry Not Found");
        }
    }
}

TEST(ImageEntries, AFolderItemIsUsableOnlyWithAReferenceAndNotForTheScript) {
    Document doc("folder = { }");
    Image::FileDescriptor folder(doc.RootHandle());
    EXPECT_FALSE(folder.IsUsable());
    // IsUsable creates an empty file_ref when none exists, and that empty reference still makes
    // the item unusable.
    EXPECT_NE(doc.Root()->FindChild("file_ref"), nullptr) << "asking creates an empty reference";

    Document stored("folder = { file_ref = { Path = \"./media/\"; version = 2; }; }");
    Image::FileDescriptor with_path(stored.RootHandle());
    EXPECT_TRUE(with_path.IsUsable());
    with_path.SetIsAuthoringScript(true);
    // Marking the item as the authoring script makes it unusable even though it has a path.
    EXPECT_FALSE(with_path.IsUsable());
}

TEST(ImageEntries, WidenIdentifierTakesUtf8AndElseEveryByte) {
    EXPECT_EQ(WidenIdentifier(""), u"");
    EXPECT_EQ(WidenIdentifier("DISC_1"), u"DISC_1");
    // Valid UTF-8 is decoded: each two-byte sequence becomes U+00E9, as the expected value shows.
    EXPECT_EQ(WidenIdentifier("\xC3\xA9t\xC3\xA9"), u"\u00e9t\u00e9");
    // The lone byte 0xE9 is not valid UTF-8, so every byte is widened as is, including the plain
    // ASCII ones.
    EXPECT_EQ(WidenIdentifier("caf\xE9"), std::u16string(u"caf\u00e9"));
    EXPECT_EQ(WidenIdentifier("\xFF\x41"), std::u16string(u"\u00ff\u0041"));
}

TEST(Regions, TheFourEncodingsAgree) {
    // Region r (1..8): VMG_CAT bit r-1, "RMA" item r-1 named "RMA<r>", playable_regions bit r-1.
    for (uint32_t region = 1; region <= 8; ++region) {
        SCOPED_TRACE(region);
        Document doc("VMGI = { }");
        Editor<VMGIEditorBase> vmgi(doc.RootHandle());
        // Example for region 3: the mask is 4, and only RMA3 in VMG_CAT may become true.
        SetRegionExclusionMask(vmgi, 1u << (region - 1));
        const AVTreeArray* flags = AsArray(doc.Root()->FindChild("VMG_CAT"));
        ASSERT_NE(flags, nullptr);
        // Setting the mask always writes all eight flags, false ones included.
        ASSERT_EQ(flags->Count(), 8u);
        for (uint32_t n = 1; n <= 8; ++n) {
            EXPECT_EQ(flags->GetChild(n - 1)->Name(), "RMA" + std::to_string(n));
            EXPECT_EQ(flags->GetChild(n - 1)->GetBool(), n == region);
            EXPECT_EQ(vmgi.GetRMA(n - 1), n == region);
        }
        EXPECT_EQ(RegionExclusionMask(vmgi), 1u << (region - 1));
        Document master("master = { }");
        Image::MasterOptions options(master.RootHandle());
        options.SetPlayableRegions(RegionExclusionMask(vmgi));
        // Shifting by region-1 leaves exactly 1, so playable_regions holds the same single bit as
        // the exclusion mask.
        EXPECT_EQ(options.GetPlayableRegions() >> (region - 1), 1u);
    }
    Document accessors(
        "VMGI = { VMG_CAT = [ RMA1 = false, RMA2 = false, RMA3 = false, RMA4 = false, "
        "RMA5 = false, RMA6 = false, RMA7 = true, RMA8 = true ]; }");
    Editor<VMGIEditorBase> written(accessors.RootHandle());
    EXPECT_EQ(written.GetRMACount(), 8u);
    // RMA7 and RMA8 set give 64 + 128 = 192. That equals both kDefaultRegionExclusions and the
    // playable-regions key default, which is also MasterOptions' default of 192.
    EXPECT_EQ(RegionExclusionMask(written), kDefaultRegionExclusions);
    EXPECT_EQ(RegionExclusionMask(written),
              Image::MasterOptionsEditorBase::kPlayableRegions.KeyDefault());
}

TEST(ImageSizes, SectorSizesFollowTheHeadersAndNothingElse) {
    struct Case {
        const char* what;
        std::string volume;
        uint64_t fallback;
        bool file_headers;
        uint32_t sector_size;
    } cases[] = {
        {"no size, plain sectors, fallback 0", "volInfo = { }", 0, false, 2048},
        {"fallback a multiple of 2054", "volInfo = { }", 2 * 2054, false, 2048},
        {"encrypted disc", "volInfo = { discEncryptionStatus = 1; }", 0, false, 2054},
        {"a file with headers", "volInfo = { }", 4096, true, 2054},
        {"size already known",
         "volInfo = { imageSize = 4096000ULL; sectorSize = 2054; layer1StartByte = 2054000ULL; }",
         7, false, 2054},
    };
    // In every case the sector size chosen is written to both the volume and the image info. The
    // image's transfer byte count must equal the volume's imageSize.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document volume(c.volume);
        Document image("info = { }");
        Editor<VolumeInformationEditorBase> info_volume(volume.RootHandle());
        Editor<Image::ImageInfoEditorBase> info(image.RootHandle());
        WriteImageResults(info_volume, info, c.fallback, c.file_headers);
        EXPECT_EQ(info.GetSectorSize(), c.sector_size);
        EXPECT_EQ(info_volume.GetSectorSize(), c.sector_size);
        ASSERT_NE(volume.Root()->FindChild("imageSize"), nullptr);
        EXPECT_EQ(info.GetTransferByteCount(), volume.Root()->FindChild("imageSize")->GetUInt64());
    }
    // 4294967296 / 2048 = 2097152.
    EXPECT_EQ(FirstLayerSectorCount(4294967296ull, 2048), 2097152u);
    // 4096 is not an accepted sector size.
    EXPECT_THROW(CheckedSectorSize(4096), std::runtime_error);
    // 2^50 / 2048 = 2^39 sectors, which is more than 32 bits can hold, so out_of_range is thrown.
    EXPECT_THROW(FirstLayerSectorCount(1ull << 50, 2048), std::out_of_range);
    Document bad("volInfo = { imageSize = 1ULL; sectorSize = 512; }");
    Document image("info = { }");
    Editor<VolumeInformationEditorBase> bad_volume(bad.RootHandle());
    Editor<Image::ImageInfoEditorBase> info(image.RootHandle());
    // A stored sectorSize of 512 is refused.
    EXPECT_THROW(WriteImageResults(bad_volume, info, 0, false), std::runtime_error);
    // The refused size is checked before anything is written to the image info.
    EXPECT_EQ(image.Root()->Count(), 0u) << "nothing is written after a refused size";
}

TEST(MenuSession, EveryResolverAnswersNone) {
    for (const char* path : {"", "DefaultFont", "DefaultFont/Face", "Buttons", "Buttons/0/Bounds",
                             "buttons/0", "ArtSize"}) {
        // Every listed menu path resolves to nullptr, whatever its case or depth.
        EXPECT_EQ(ResolveMenuElementPath(path), nullptr) << path;
    }
    // File references belong to the file layer, which registers its own prototypes.
    EXPECT_EQ(ResolveMenuElementPath("Buttons/3/ButtonFileRef/alias"),
              FileReference::FileReferenceEditorBase::ChildSchema("alias"));
    EXPECT_EQ(ResolveButtonElementPath("ButtonFont"), nullptr);
    EXPECT_EQ(ResolveLeafElementPath(""), nullptr);
    // The tags are singular ("Button", "Menu") while the key accessors are named in the plural.
    EXPECT_EQ(MenuSession::MenuEditorBase::ButtonsKey().GetTag(), "Button");
    EXPECT_EQ(MenuSession::MenuCoreEditorBase::MenusKey().GetTag(), "Menu");
}

}  // namespace
}  // namespace lumora
