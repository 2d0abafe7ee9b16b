// The image script filled from authoring scripts made in the test: protection records, the
// volume name and the ROM data folder, master and layer options, regions and image results.
#include "imaging/image_script_fill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accessors/manager_accessors.h"
#include "accessors/vts_accessors.h"
#include "editors/element_editors.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"

namespace lumora::imaging {
namespace {

class ImageScriptFill : public ::testing::Test {
  protected:
    // Each test starts from the default authoring script on a fresh tree, with an empty image
    // script tree that Fill writes into.
    ImageScriptFill() { script_.InitDefaultScript(); }

    void Fill() { ImageScriptFromAuthoringScript(image_, script_, 0); }

    // Gives the script's "volInfo" subtree; the tests use it to remove "disk_name" between cases
    // and to read back the volume fields that the fill writes into the script.
    AVTree* VolInfo() { return script_tree_.AsTree()->GetOrAddTree("volInfo"); }

    VideoAttributeEditor TitleVideo(int set) {
        StreamAttributesEditor attributes = script_.GetVTSAt(set).GetTitleStreamAttributes();
        VideoAttributeEditor video;
        attributes.GetVideoAttributes(video);
        return video;
    }

    // Collects the image's addition names in record order, so comparisons check the order as well
    // as which files are there.
    std::vector<std::string> AdditionNames() {
        std::vector<std::string> names;
        Image::ImageAdditions additions = image_.Additions();
        for (size_t i = 0; i < additions.GetCount(); ++i)
            names.push_back(additions.At(i).GetName());
        return names;
    }

    // Runs the fill and gives the coded error it raised, or fails.
    BR_X FillError() {
        try {
            Fill();
        } catch (const BR_X& error) {
            return error;
        }
        // Returning a default BR_X after ADD_FAILURE lets the caller's checks still run while the
        // test is already marked failed.
        ADD_FAILURE() << "the fill raised nothing";
        return BR_X();
    }

    // Members are built in declaration order, and each editor takes AsTree() of the tree member
    // declared before it. So script_tree_ must stay ahead of script_, and image_tree_ ahead of
    // image_.
    AVTreeNodeRef script_tree_{new AVTree("DVDTitle")};
    CLumoraAccessor script_{script_tree_.AsTree()};
    AVTreeNodeRef image_tree_{new AVTree("ImageScript")};
    Image::ImageScript image_{EditorRecord(image_tree_.AsTree(), image_tree_.AsTree(), {})};
};

TEST_F(ImageScriptFill, ProtectionRecordsFollowTheEncryptionStatusAndTheOwnersKeys) {
    script_.AddVTS();
    Fill();
    EXPECT_EQ(image_.Additions().GetCount(), 0u);  // status 2 by default

    script_.SetDiscEncryptionStatus(1);
    TitleVideo(0).SetIsCopyrighted(true);
    TitleVideo(0).SetCopyrights(3);
    // A new image tree and script before each later fill, so the counts and indices below see only
    // that fill's records.
    image_tree_ = new AVTree("ImageScript");
    image_ = Image::ImageScript(EditorRecord(image_tree_.AsTree(), image_tree_.AsTree(), {}));
    Fill();
    // The three VIDEO_TS files come first, then the one title set's IFO, BUP and VOBs 0 through 9:
    // 15 records in this order.
    const std::vector<std::string> expected{
        "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP",
        "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB", "VTS_01_4.VOB",
        "VTS_01_5.VOB", "VTS_01_6.VOB", "VTS_01_7.VOB", "VTS_01_8.VOB", "VTS_01_9.VOB"};
    EXPECT_EQ(AdditionNames(), expected);
    Image::ImageAdditions additions = image_.Additions();
    for (size_t i = 0; i < additions.GetCount(); ++i) {
        Image::FileInfo record = additions.At(i);
        SCOPED_TRACE(record.GetName());
        EXPECT_TRUE(record.GetHasSectorHeaders());
        EXPECT_FALSE(record.GetIsCopyright());  // copyrighted without "css"
        EXPECT_EQ(record.GetCssType(), 0u);
        // The three VIDEO_TS records keep CGMS 0; each title-set file takes the 3 given to
        // SetCopyrights.
        EXPECT_EQ(record.GetCgms(), i < 3 ? 0u : 3u);
    }

    TitleVideo(0).SetCss(true);
    image_tree_ = new AVTree("ImageScript");
    image_ = Image::ImageScript(EditorRecord(image_tree_.AsTree(), image_tree_.AsTree(), {}));
    Fill();
    additions = image_.Additions();
    // Starts at 3 to pass over the VIDEO_TS records.
    for (size_t i = 3; i < additions.GetCount(); ++i) {
        Image::FileInfo record = additions.At(i);
        SCOPED_TRACE(record.GetName());
        const bool vob = record.GetName().ends_with(".VOB");
        EXPECT_EQ(record.GetIsCopyright(), vob);
        EXPECT_EQ(record.GetCssType(), vob ? 1u : 0u);
    }
}

TEST_F(ImageScriptFill, AnAudioZoneWithoutCopyrightStillEndsWithSectorHeaders) {
    script_.SetDiscEncryptionStatus(1);
    // An "AudioZone" child alone brings audio records: ten names, the three VIDEO_TS ones first,
    // then the audio files from index 3 on.
    script_tree_.AsTree()->AddTree("AudioZone");
    Fill();
    const std::vector<std::string> names = AdditionNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[3], "AUDIO_TS.IFO");
    EXPECT_EQ(names[6], "AUDIO_PP.IFO");
    EXPECT_EQ(names[9], "AUDIO_SV.VOB");
    Image::ImageAdditions additions = image_.Additions();
    for (size_t i = 0; i < additions.GetCount(); ++i)
        EXPECT_TRUE(additions.At(i).GetHasSectorHeaders()) << names[i];
}

TEST_F(ImageScriptFill, VolumeNameComesFromTheRomFolderOnlyForTheDefaultName) {
    testing::TempFolder temp;
    // The ROM folder is named "Extras" so that a volume name taken from it can be told apart from
    // any disk name.
    std::filesystem::create_directory(temp / "Extras");
    struct Case {
        const char* disk_name;  // null: absent
        bool rom_folder;
        std::u16string expected;
    };
    // An absent or "DVDVolume" disk name gives way to the ROM folder's name. Without a ROM folder
    // "DVDVolume" stays, and any other disk name wins over the folder.
    const Case cases[] = {
        {nullptr, true, u"Extras"},
        {"DVDVolume", true, u"Extras"},
        {"DVDVolume", false, u"DVDVolume"},
        {"HOLIDAY", true, u"HOLIDAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk_name == nullptr ? "absent" : c.disk_name);
        AVTreeNodeRef image_tree(new AVTree("ImageScript"));
        Image::ImageScript image(EditorRecord(image_tree.AsTree(), image_tree.AsTree(), {}));
        // Each case fills its own image, but script_ is shared, so a disk name left by an earlier
        // case is removed first.
        if (VolInfo()->FindChild("disk_name") != nullptr) VolInfo()->Remove("disk_name");
        if (c.disk_name != nullptr) script_.SetDiskName(c.disk_name);
        // An empty path gives no source folder, and the volume name stays the disk name.
        script_.SetDvdROMPath(c.rom_folder ? temp.File("Extras") : "");
        ImageScriptFromAuthoringScript(image, script_, 0);
        EXPECT_EQ(image.Options().GetVolumeId(), c.expected);
        EXPECT_EQ(image.Options().GetVolumeSetId(), c.expected);
        EXPECT_EQ(image.Source().Folders().GetCount(), c.rom_folder ? 1u : 0u);
    }
}

TEST_F(ImageScriptFill, RefusesWhatNoDiscCanHold) {
    testing::TempFolder temp;
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int32_t code;
    };
    const Case cases[] = {
        {"missing ROM folder", [&] { script_.SetDvdROMPath(temp.File("absent")); }, -27320},
        {"sector size 0",
         [&] {
             // A 4096-byte image with sector size 0 is refused with the sector-size code.
             script_.SetImageSize(4096);
             script_.SetSectorSize(0);
         },
         -27207},
        // Last, so that the script after the loop still excludes every region.
        {"every region excluded",
         [&] {
             // Marks every region from 1 to 8 in the VMG's region mask.
             for (uint32_t region = 1; region <= 8; ++region)
                 script_.GetVMG().SetRegionMask(region, true);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new default script on a new tree, so one case's change never
        // reaches the next. SetTree repoints script_ before the defaults are written.
        script_tree_ = new AVTree("DVDTitle");
        script_.SetTree(script_tree_.AsTree());
        script_.InitDefaultScript();
        c.spoil();
        const BR_X error = FillError();
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), c.code);
    }
    // The region case is still in force here, so one more fill raises again, and its text names
    // VMG_CAT.
    EXPECT_NE(std::string(FillError().what()).find("VMG_CAT"), std::string::npos);
}

TEST_F(ImageScriptFill, MasterLayerAndImageResults) {
    Fill();
    Image::MasterOptions master = image_.Options().Master();
    // These are the master values a default script leaves: regions, protocol, one layer and no
    // layer-break file.
    EXPECT_EQ(master.GetPlayableRegions(), 0xC0u);
    EXPECT_EQ(master.GetProtocolVersion(), 3u);
    EXPECT_EQ(master.GetLayerCount(), 1u);
    EXPECT_EQ(master.Layers().GetLayerBreakFileName(), "");
    EXPECT_TRUE(image_.Options().GetBuildUdf());
    // No "imageSize": the fallback size, start 0 and the plain sector size are written back
    // (the last two are the schema's defaults, which leave no child).
    const VolumeInformationEditor volume(EditorRecord(VolInfo(), script_tree_.AsTree(), {}));
    EXPECT_EQ(script_.GetImageSize(), 0u);
    EXPECT_EQ(volume.GetLayer1StartByte(), 0u);
    EXPECT_EQ(volume.GetSectorSize(), 2048u);
    EXPECT_EQ(image_.Info().GetSectorSize(), 2048u);

    struct Case {
        uint32_t direction;
        bool opposite;
    };
    // With two layers, direction 0 gives an opposite track path and 1 does not. The same image_ is
    // filled on both passes.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.direction);
        script_.SetDiscLayerCount(2);
        script_.SetDiscLayer1Direction(static_cast<int32_t>(c.direction));
        // 3 << 31 is 6442450944 bytes. Layer 1 starts at 1 << 31 = 2147483648 bytes, which over
        // 2048-byte sectors is 1048576 first-layer sectors; the whole image size becomes the
        // transfer byte count.
        script_.SetImageSize(uint64_t{3} << 31);
        script_.SetLayer1StartByte(uint64_t{1} << 31);
        script_.SetSectorSize(2048);
        Fill();
        EXPECT_EQ(image_.Options().Master().Layers().GetIsOppositeTrackPath(), c.opposite);
        EXPECT_EQ(image_.Info().GetFirstLayerSectorCount(), 1048576u);
        EXPECT_EQ(image_.Info().GetTransferByteCount(), uint64_t{3} << 31);
    }
}

TEST_F(ImageScriptFill, AnEncryptedScriptWithoutImageSizeGetsHeaderSectors) {
    script_.SetDiscEncryptionStatus(1);
    Fill();
    // Encryption without an image size writes back 2054, which is 2048 data bytes plus 6 header
    // bytes, into the script as well as into the image info.
    EXPECT_EQ(script_.GetSectorSize(), 2054u);
    EXPECT_EQ(image_.Info().GetSectorSize(), 2054u);
}

}  // namespace
}  // namespace lumora::imaging
