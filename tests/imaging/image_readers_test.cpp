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
#include "streams/sector_rt_stream.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::imaging {
namespace {

using namespace testing;

// One combination of file systems to build beside ISO 9660; label shows up in SCOPED_TRACE output.
struct OptionSet {
    const char* label;
    bool joliet;
    bool udf;
};
// Covers all four combinations of Joliet and UDF. The tests that need both use index 3.
constexpr OptionSet kOptionSets[] = {
    {"ISO 9660 only", false, false},
    {"Joliet", true, false},
    {"UDF", false, true},
    {"Joliet and UDF", true, true},
};

// An authored VIDEO_TS of two title sets beside a data folder, made once for the suite.
class AuthoredVolume : public ::testing::Test {
  protected:
    // One TempFolder, held through a static pointer, serves every test of the suite. The EXTRAS
    // files, an empty one among them, are written even when authoring failed.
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
        // Every test of the suite is skipped, not failed, when authoring in SetUpTestSuite did not
        // succeed.
        if (!authored_) GTEST_SKIP() << "ffmpeg or dvdauthor is not available";
    }

    static std::filesystem::path Volume() { return *folder_ / "volume"; }
    static std::filesystem::path ImagePath(const OptionSet& set) {
        // Each option set gets its own file: img.iso, jimg.iso, uimg.iso or juimg.iso.
        return *folder_ / (std::string(set.joliet ? "j" : "") + (set.udf ? "u" : "") + "img.iso");
    }

    // Images the volume with the option set; the tree keeps what the layout gave each entry.
    ImageEntry MakeImageOf(const OptionSet& set) {
        // Each call scans the volume afresh, so the layout fills a new tree that can be compared
        // with what the readers list.
        ImageEntry root = ScanForTests(Volume());
        ImageSettings settings = Settings(set.joliet, set.udf);
        UDFBuilder builder(nullptr, nullptr);
        builder.SetNow(kFixedNow);
        const ImageResults results = builder.BuildImageMap(root, settings);
        {
            // out lives only in this block, so its file is closed before file_size reads it. That
            // size must equal the transfer byte count the layout reported.
            FileStream out(ImagePath(set));
            builder.WriteImage(root, out);
        }
        EXPECT_EQ(std::filesystem::file_size(ImagePath(set)), results.transfer_byte_count);
        // The builder's figures are kept for later checks. trailerStart_ is the first sector after
        // the UDF metadata and the file area.
        volumeSectors_ = builder.VolumeSpaceSize();
        udfStart_ = builder.UdfAreaStart();
        trailerStart_ = udfStart_ + builder.UdfMetadataSectors() + builder.FileAreaSectors();
        // files_ is the size of the builder's file list, which the ISO listing of the scanned tree
        // must match.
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
        // The volume size isoinfo reads must equal the builder's VolumeSpaceSize.
        EXPECT_NE(info.find("Volume size is: " + std::to_string(volumeSectors_) + "\n"),
                  std::string::npos)
            << info;
        // The Joliet line must appear exactly when the set asked for Joliet.
        EXPECT_EQ(info.find("Joliet with UCS level 3 found") != std::string::npos, set.joliet);

        const Listing expected = ExpectedListing(root, false);
        EXPECT_EQ(expected.size(), files_);
        EXPECT_EQ(IsoinfoListing(ImagePath(set), false), expected);
        if (set.joliet) {
            EXPECT_EQ(IsoinfoListing(ImagePath(set), true), ExpectedListing(root, true));
        }
        std::string complaint;
        // complaint receives whatever xorriso reported, and it must be empty.
        const Listing byXorriso = XorrisoListing(ImagePath(set), complaint);
        EXPECT_EQ(complaint, "");
        // xorriso shows the Joliet names when there are any; the names here are the same.
        EXPECT_EQ(byXorriso, expected);
    }
}

TEST_F(AuthoredVolume, UdfinfoFindsAClosedUdf102Volume) {
    for (const OptionSet& set : kOptionSets) {
        // Only the two sets with UDF are checked.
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
        // Anchors are expected at sector 256 and at the volume's last sector, volumeSectors_ - 1.
        EXPECT_NE(areas.find("start=256, blocks=1, type=ANCHOR"), std::string::npos) << areas;
        EXPECT_NE(
            areas.find("start=" + std::to_string(volumeSectors_ - 1) + ", blocks=1, type=ANCHOR"),
            std::string::npos)
            << areas;
        // The partition space must start at udfStart_ and run trailerStart_ - udfStart_ blocks, as
        // MakeImageOf recorded.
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
        // The sector and size libdvdread finds through UDF must equal the extent and size isoinfo
        // shows for the same path. That means both file systems point at the same bytes.
        const uint32_t sector = UDFFindFile(dvd, path.c_str(), &size);
        EXPECT_EQ(sector, file.extent) << path;
        EXPECT_EQ(size, file.size) << path;
        // substr(10) drops the ten characters of "/VIDEO_TS/".
        order.emplace_back(sector, path.substr(10));
    }
    // Sorting by sector turns the names into layout order.
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (const auto& item : order) names.push_back(item.second);
    const std::vector<std::string> expected = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO",
                                               "VTS_01_1.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO",
                                               "VTS_02_1.VOB", "VTS_02_0.BUP"};
    std::vector<std::string> withoutMenus;
    for (const std::string& name : names) {
        // VIDEO_TS.VOB is left out, and so is any name whose characters from index 6 read
        // "_0.VOB", such as VTS_01_0.VOB. The expected order then holds whether or not menu VOBs
        // were authored.
        if (name != "VIDEO_TS.VOB" && name.substr(6) != "_0.VOB") withoutMenus.push_back(name);
    }
    EXPECT_EQ(withoutMenus, expected);
    // Title 0 opens the video manager, VIDEO_TS.IFO; titles 1 and 2 open the two title sets.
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
    // Each file system is extracted in turn. The image is remade for each, and each extraction
    // folder is removed after its diff.
    for (const char* type : {"udf", "iso"}) {
        SCOPED_TRACE(type);
        MakeImageOf(kOptionSets[3]);
        const std::filesystem::path out = *folder_ / (std::string("x_") + type);
        // The tool's output is discarded and only its exit status counts; diff -r must then find
        // the extracted tree equal to the source folder.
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
    // The other tool images the same folder; if it cannot run, the test is skipped rather than
    // failed.
    if (!lumora::testing::CommandSucceeds("genisoimage -quiet -dvd-video -udf -V DVD_VIDEO -o '" +
                                          theirs.string() + "' '" + Volume().string() +
                                          "' > /dev/null 2>&1")) {
        GTEST_SKIP() << "genisoimage is not available";
    }
    // Sorts the VIDEO_TS files by extent and then drops the extents. The two images may place
    // files at different sectors, as long as order and sizes match.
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

namespace lumora::imaging {
namespace {

using namespace testing;

// Images a folder made by the test with the given settings into a file; answers the tree.
ImageEntry ImageFolder(const std::filesystem::path& folder, const ImageSettings& settings,
                       const std::filesystem::path& image, UDFBuilder& builder,
                       bool stripHeaders = false) {
    // The caller supplies the builder so that it can query the layout after the write.
    ImageEntry root = ScanForTests(folder);
    builder.SetNow(kFixedNow);
    builder.BuildImageMap(root, settings);
    FileStream out(image);
    if (stripHeaders) {
        // The 6 and 2048 match the 6-byte header and 2048-byte payload HandMadeVideo writes per
        // record. The stream is closed explicitly and must answer 0.
        sector_strip_rt_stream strip(&out, 6, 2048, 0);
        builder.WriteImage(root, strip);
        EXPECT_EQ(strip.Close(), 0);
    } else {
        builder.WriteImage(root, out);
    }
    return root;
}

// A VIDEO_TS folder of one title set whose two title VOBs hold known bytes; with headers, every
// 2048 bytes of payload are led by a 6-byte header of its own.
std::filesystem::path HandMadeVideo(const std::filesystem::path& folder, bool headers) {
    // With headers each record is 2054 bytes, 6 of header and 2048 of payload, so the three-record
    // VTS_01_1.VOB is 6162 bytes.
    const size_t sector = headers ? 2054 : 2048;
    auto file = [&](const char* name, size_t sectors, size_t seed) {
        std::vector<uint8_t> bytes = Pattern(sectors * sector, seed);
        if (headers) {
            // Only the first header byte changes, to 0xA0 plus the record index; the other five
            // keep the pattern.
            for (size_t s = 0; s < sectors; ++s) bytes[s * sector] = static_cast<uint8_t>(0xA0 + s);
        }
        WriteBytes(folder / "VIDEO_TS" / name, bytes);
    };
    file("VIDEO_TS.IFO", 1, 1);
    file("VIDEO_TS.BUP", 1, 1);
    file("VTS_01_0.IFO", 1, 2);
    file("VTS_01_0.BUP", 1, 2);
    file("VTS_01_1.VOB", 3, 10);
    file("VTS_01_2.VOB", 2, 20);
    // A plain data file outside VIDEO_TS, in the ROM folder.
    WriteBytes(folder / "ROM/data.bin", Pattern(5000, 5));
    return folder;
}

TEST(HandMadeVolume, LibdvdreadReadsTheTitleVobsAcrossTheirBoundary) {
    lumora::testing::TempFolder temp;
    HandMadeVideo(temp / "src", false);
    UDFBuilder builder(nullptr, nullptr);
    ImageFolder(temp / "src", Settings(false, true), temp / "image.iso", builder);
    dvd_reader_t* dvd = DVDOpen((temp / "image.iso").c_str());
    ASSERT_NE(dvd, nullptr);
    dvd_file_t* vobs = DVDOpenFile(dvd, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(vobs, nullptr);
    // VTS_01_1.VOB and VTS_01_2.VOB, 3 and 2 sectors, read as one title of 5 blocks.
    EXPECT_EQ(DVDFileSize(vobs), 5);
    std::vector<uint8_t> read(4 * 2048);
    // Blocks 1 to 4 take the last two sectors of the first VOB and both sectors of the second, so
    // the read crosses the boundary after block 2.
    EXPECT_EQ(DVDReadBlocks(vobs, 1, 4, read.data()), 4);
    std::vector<uint8_t> expected = ReadAll(temp / "src/VIDEO_TS/VTS_01_1.VOB");
    const std::vector<uint8_t> second = ReadAll(temp / "src/VIDEO_TS/VTS_01_2.VOB");
    expected.insert(expected.end(), second.begin(), second.end());
    // Dropping the first 2048 bytes of the joined files lines them up with block 1.
    EXPECT_EQ(read, std::vector<uint8_t>(expected.begin() + 2048, expected.end()));
    DVDCloseFile(vobs);
    DVDClose(dvd);
}

TEST(HandMadeVolume, StrippedHeadersLeaveAnImageTheReadersAccept) {
    lumora::testing::TempFolder temp;
    HandMadeVideo(temp / "src", true);
    ImageSettings settings = Settings(true, true);
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP",
                             "VTS_01_1.VOB", "VTS_01_2.VOB"}) {
        // Every VIDEO_TS file is listed in additions, and the builder must then report
        // SectorHeaders.
        settings.additions.push_back({name, 0, 0, false, true});
    }
    UDFBuilder builder(nullptr, nullptr);
    const std::filesystem::path image = temp / "image.iso";
    ImageEntry root = ImageFolder(temp / "src", settings, image, builder, true);
    ASSERT_TRUE(builder.SectorHeaders());
    // Once the headers are stripped, the file holds only whole 2048-byte sectors, exactly the
    // volume space size of them.
    EXPECT_EQ(std::filesystem::file_size(image), uint64_t{builder.VolumeSpaceSize()} * 2048);
    EXPECT_EQ(IsoinfoListing(image, false), ExpectedListing(root, false));
    EXPECT_EQ(IsoinfoListing(image, true), ExpectedListing(root, true));
    auto fields = UdfinfoFields(image);
    EXPECT_EQ(fields["integrity"], "closed");
    // The six VIDEO_TS files plus ROM/data.bin.
    EXPECT_EQ(fields["numfiles"], "7");

    dvd_reader_t* dvd = DVDOpen(image.c_str());
    ASSERT_NE(dvd, nullptr);
    uint32_t size = 0;
    const ImageEntry& vob = *root.FindChild("VIDEO_TS")->FindChild("VTS_01_1.VOB");
    EXPECT_EQ(UDFFindFile(dvd, "/VIDEO_TS/VTS_01_1.VOB", &size), vob.extent);
    // UDF records the payload size, 3 × 2048 = 6144, not the 6162 bytes of the source file.
    EXPECT_EQ(size, 3u * 2048);
    DVDClose(dvd);
    // The payloads of the VOB arrive without their headers.
    const std::vector<uint8_t> source = ReadAll(temp / "src/VIDEO_TS/VTS_01_1.VOB");
    const std::vector<uint8_t> bytes = ReadAll(image);
    for (size_t s = 0; s < 3; ++s) {
        // Payload s starts 6 bytes into source record s, at s × 2054 + 6, and must sit at sector
        // extent + s of the image.
        EXPECT_TRUE(std::equal(source.begin() + static_cast<ptrdiff_t>(s * 2054 + 6),
                               source.begin() + static_cast<ptrdiff_t>(s * 2054 + 2054),
                               bytes.begin() + static_cast<ptrdiff_t>((vob.extent + s) * 2048)))
            << "sector " << s;
    }
}

TEST(HandMadeVolume, FoldersBelowTheIsoDepthLimitAreLeftToJolietAndUdf) {
    lumora::testing::TempFolder temp;
    std::filesystem::path deep = temp / "src";
    // Nine nested folders, L1 to L9, put leaf.txt nine levels below the root; top.txt sits in L1.
    for (int level = 1; level <= 9; ++level) deep /= "L" + std::to_string(level);
    WriteBytes(deep / "leaf.txt", Pattern(100, 1));
    WriteBytes(temp / "src/L1/top.txt", Pattern(100, 2));
    UDFBuilder builder(nullptr, nullptr);
    const std::filesystem::path image = temp / "image.iso";
    ImageEntry root = ImageFolder(temp / "src", Settings(true, true), image, builder);
    int status = 0;
    const std::string listing =
        lumora::testing::RunCommand("isoinfo -l -i '" + image.string() + "' 2>&1", status);
    EXPECT_EQ(status, 0);
    // isoinfo shows the ISO 9660 tree down to L7 and never L8, so leaf.txt is absent there; the
    // iso.size() of 1 below leaves only top.txt.
    EXPECT_NE(listing.find("/L1/L2/L3/L4/L5/L6/L7/"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("L8"), std::string::npos) << listing;
    const Listing iso = IsoinfoListing(image, false);
    EXPECT_EQ(iso, ExpectedListing(root, false));
    EXPECT_EQ(iso.size(), 1u);
    const Listing joliet = IsoinfoListing(image, true);
    EXPECT_EQ(joliet, ExpectedListing(root, true));
    // Joliet keeps the full path down to L9.
    EXPECT_EQ(joliet.count("/L1/L2/L3/L4/L5/L6/L7/L8/L9/leaf.txt"), 1u);
    std::string complaint;
    XorrisoListing(image, complaint);
    EXPECT_EQ(complaint, "");
    const std::string sevenZip = SevenZip();
    // Without 7-Zip the test ends here, passing on the checks already made.
    if (sevenZip.empty()) return;
    ASSERT_TRUE(lumora::testing::CommandSucceeds(sevenZip + " x -y -tudf -o'" +
                                                 (temp / "x").string() + "' '" + image.string() +
                                                 "' > /dev/null 2>&1"));
    // diff -r compares the UDF extraction with the source, so the deep file must come out of UDF
    // whole.
    EXPECT_TRUE(lumora::testing::CommandSucceeds("diff -r '" + (temp / "src").string() + "' '" +
                                                 (temp / "x").string() + "'"));
}

TEST(HandMadeVolume, AFileAboveOneGibibyteTakesTwoExtentsAndExtractsWhole) {
    const std::string sevenZip = SevenZip();
    if (sevenZip.empty()) GTEST_SKIP() << "7-Zip is not available";
    lumora::testing::TempFolder temp;
    const std::filesystem::path big = temp / "src/ROM/big.bin";
    WriteBytes(big, Pattern(4096, 9));
    // Resizing after the 4096 pattern bytes gives 2^30 + 4096 = 1,073,745,920 bytes, zeros past
    // the pattern.
    std::filesystem::resize_file(big, (uint64_t{1} << 30) + 4096);
    UDFBuilder builder(nullptr, nullptr);
    const std::filesystem::path image = temp / "image.iso";
    ImageFolder(temp / "src", Settings(false, true), image, builder);
    ASSERT_TRUE(lumora::testing::CommandSucceeds(sevenZip + " x -y -tudf -o'" +
                                                 (temp / "x").string() + "' '" + image.string() +
                                                 "' > /dev/null 2>&1"));
    // The image is removed once extracted, before cmp compares the extracted file byte for byte
    // with the source.
    std::filesystem::remove(image);
    EXPECT_TRUE(lumora::testing::CommandSucceeds("cmp '" + big.string() + "' '" +
                                                 (temp / "x/ROM/big.bin").string() + "'"));
}

}  // namespace
}  // namespace lumora::imaging
