// Images of volumes made in the test, judged by independent readers: isoinfo, udfinfo,
// xorriso, libdvdread, 7-Zip and a second imaging tool.
#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "image_fixtures.h"
#include "reader_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::imaging {
namespace {

using namespace testing;

struct OptionSet {
    const char* label;
    bool joliet;
    bool udf;
};
constexpr OptionSet kOptionSets[] = {
    {"ISO 9660 only", false, false},
    {"Joliet", true, false},
    {"UDF", false, true},
    {"Joliet and UDF", true, true},
};

// An authored VIDEO_TS of two title sets beside a data folder, made once for the suite.
class AuthoredVolume : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new lumora::testing::TempFolder();
        const std::filesystem::path volume = *folder_ / "volume";
        authored_ = AuthorTwoTitleSets(volume);
        WriteBytes(volume / "EXTRAS/readme.txt", Pattern(5000, 1));
        WriteBytes(volume / "EXTRAS/empty", {});
        WriteBytes(volume / "EXTRAS/SUB/deep.bin", Pattern(3000, 7));
        WriteBytes(volume / "notes.txt", Pattern(10, 3));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (!authored_) GTEST_SKIP() << "ffmpeg or dvdauthor is not available";
    }

    static std::filesystem::path Volume() { return *folder_ / "volume"; }
    static std::filesystem::path ImagePath(const OptionSet& set) {
        return *folder_ / (std::string(set.joliet ? "j" : "") + (set.udf ? "u" : "") + "img.iso");
    }

    // Images the volume with the option set; the tree keeps what the layout gave each entry.
    ImageEntry MakeImageOf(const OptionSet& set) {
        ImageEntry root = ScanForTests(Volume());
        ImageSettings settings = Settings(set.joliet, set.udf);
        UDFBuilder builder(nullptr, nullptr);
        builder.SetNow(kFixedNow);
        const ImageResults results = builder.BuildImageMap(root, settings);
        {
            FileStream out(ImagePath(set));
            builder.WriteImage(root, out);
        }
        EXPECT_EQ(std::filesystem::file_size(ImagePath(set)), results.transfer_byte_count);
        volumeSectors_ = builder.VolumeSpaceSize();
        udfStart_ = builder.UdfAreaStart();
        trailerStart_ = udfStart_ + builder.UdfMetadataSectors() + builder.FileAreaSectors();
        files_ = builder.FileList().size();
        return root;
    }

    static lumora::testing::TempFolder* folder_;
    static bool authored_;
    uint32_t volumeSectors_ = 0;
    uint32_t udfStart_ = 0;
    uint32_t trailerStart_ = 0;
    size_t files_ = 0;
};

lumora::testing::TempFolder* AuthoredVolume::folder_ = nullptr;
bool AuthoredVolume::authored_ = false;

TEST_F(AuthoredVolume, IsoinfoAndXorrisoListEveryFileWhereWePutIt) {
    for (const OptionSet& set : kOptionSets) {
        SCOPED_TRACE(set.label);
        ImageEntry root = MakeImageOf(set);
        int status = 0;
        const std::string info = lumora::testing::RunCommand(
            "isoinfo -d -i '" + ImagePath(set).string() + "' 2>&1", status);
        EXPECT_NE(info.find("Volume id: DVD_VIDEO\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Volume size is: " + std::to_string(volumeSectors_) + "\n"),
                  std::string::npos)
            << info;
        EXPECT_EQ(info.find("Joliet with UCS level 3 found") != std::string::npos, set.joliet);

        const Listing expected = ExpectedListing(root, false);
        EXPECT_EQ(expected.size(), files_);
        EXPECT_EQ(IsoinfoListing(ImagePath(set), false), expected);
        if (set.joliet) {
            EXPECT_EQ(IsoinfoListing(ImagePath(set), true), ExpectedListing(root, true));
        }
        std::string complaint;
        const Listing byXorriso = XorrisoListing(ImagePath(set), complaint);
        EXPECT_EQ(complaint, "");
        // xorriso shows the Joliet names when there are any; the names here are the same.
        EXPECT_EQ(byXorriso, expected);
    }
}

TEST_F(AuthoredVolume, UdfinfoFindsAClosedUdf102Volume) {
    for (const OptionSet& set : kOptionSets) {
        if (!set.udf) continue;
        SCOPED_TRACE(set.label);
        MakeImageOf(set);
        auto fields = UdfinfoFields(ImagePath(set));
        EXPECT_EQ(fields["udfrev"], "1.02");
        EXPECT_EQ(fields["integrity"], "closed");
        EXPECT_EQ(fields["blocksize"], "2048");
        EXPECT_EQ(fields["vid"], "DVD_VIDEO");
        // Files: 8 of VIDEO_TS, 3 of EXTRAS, notes.txt; folders: root, AUDIO_TS, VIDEO_TS,
        // EXTRAS, SUB.
        EXPECT_EQ(fields["numfiles"], "12");
        EXPECT_EQ(fields["numdirs"], "5");
        const std::string& areas = fields["areas"];
        EXPECT_NE(areas.find("start=256, blocks=1, type=ANCHOR"), std::string::npos) << areas;
        EXPECT_NE(
            areas.find("start=" + std::to_string(volumeSectors_ - 1) + ", blocks=1, type=ANCHOR"),
            std::string::npos)
            << areas;
        EXPECT_NE(areas.find("start=" + std::to_string(udfStart_) + ", blocks=" +
                             std::to_string(trailerStart_ - udfStart_) + ", type=PSPACE"),
                  std::string::npos)
            << areas;
    }
}

TEST_F(AuthoredVolume, LibdvdreadFindsTheSameSectorsInUdfAndReadsTheInformationFiles) {
    const OptionSet set = kOptionSets[3];
    ImageEntry root = MakeImageOf(set);
    const Listing iso = ExpectedListing(root, false);
    dvd_reader_t* dvd = DVDOpen(ImagePath(set).c_str());
    ASSERT_NE(dvd, nullptr);
    std::vector<std::pair<uint32_t, std::string>> order;
    for (const auto& [path, file] : iso) {
        if (path.rfind("/VIDEO_TS/", 0) != 0) continue;
        uint32_t size = 0;
        const uint32_t sector = UDFFindFile(dvd, path.c_str(), &size);
        EXPECT_EQ(sector, file.extent) << path;
        EXPECT_EQ(size, file.size) << path;
        order.emplace_back(sector, path.substr(10));
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (const auto& item : order) names.push_back(item.second);
    const std::vector<std::string> expected = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO",
                                               "VTS_01_1.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO",
                                               "VTS_02_1.VOB", "VTS_02_0.BUP"};
    std::vector<std::string> withoutMenus;
    for (const std::string& name : names) {
        if (name != "VIDEO_TS.VOB" && name.substr(6) != "_0.VOB") withoutMenus.push_back(name);
    }
    EXPECT_EQ(withoutMenus, expected);
    for (int title = 0; title <= 2; ++title) {
        ifo_handle_t* ifo = ifoOpen(dvd, title);
        EXPECT_NE(ifo, nullptr) << "title set " << title;
        if (ifo != nullptr) ifoClose(ifo);
    }
    DVDClose(dvd);
}

TEST_F(AuthoredVolume, SevenZipExtractsTheSourceTreeFromBothFileSystems) {
    const std::string sevenZip = SevenZip();
    if (sevenZip.empty()) GTEST_SKIP() << "7-Zip is not available";
    for (const char* type : {"udf", "iso"}) {
        SCOPED_TRACE(type);
        MakeImageOf(kOptionSets[3]);
        const std::filesystem::path out = *folder_ / (std::string("x_") + type);
        ASSERT_TRUE(lumora::testing::CommandSucceeds(
            sevenZip + " x -y -t" + type + " -o'" + out.string() + "' '" +
            ImagePath(kOptionSets[3]).string() + "' > /dev/null 2>&1"));
        EXPECT_TRUE(lumora::testing::CommandSucceeds("diff -r '" + Volume().string() + "' '" +
                                                     out.string() + "' > /dev/null 2>&1"));
        std::filesystem::remove_all(out);
    }
}

TEST_F(AuthoredVolume, AnotherImagingToolOrdersTheVideoFilesAsWeDo) {
    MakeImageOf(kOptionSets[3]);
    const std::filesystem::path theirs = *folder_ / "theirs.iso";
    if (!lumora::testing::CommandSucceeds("genisoimage -quiet -dvd-video -udf -V DVD_VIDEO -o '" +
                                          theirs.string() + "' '" + Volume().string() +
                                          "' > /dev/null 2>&1")) {
        GTEST_SKIP() << "genisoimage is not available";
    }
    auto videoFilesInOrder = [](const Listing& listing) {
        std::vector<std::pair<uint32_t, std::pair<std::string, uint64_t>>> files;
        for (const auto& [path, file] : listing) {
            if (path.rfind("/VIDEO_TS/", 0) == 0) files.push_back({file.extent, {path, file.size}});
        }
        std::sort(files.begin(), files.end());
        std::vector<std::pair<std::string, uint64_t>> result;
        for (const auto& item : files) result.push_back(item.second);
        return result;
    };
    EXPECT_EQ(videoFilesInOrder(IsoinfoListing(ImagePath(kOptionSets[3]), false)),
              videoFilesInOrder(IsoinfoListing(theirs, false)));
    std::filesystem::remove(theirs);
}

}  // namespace
}  // namespace lumora::imaging
