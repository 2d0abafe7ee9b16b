/*
 * Tests that the imager builds an image map from a hand-made DVD volume and an optional extras
 * folder, then writes an image file that outside listing tools can read. The fixture fills a
 * temporary folder with the volume's IFO, BUP and VOB files and a small extras tree. For the
 * length of each test it also sends diagnostics lines into lines_. Image() fixes the imager's
 * clock before building the map, so two imagers fed the same input can be compared byte for byte.
 * Failures are checked through the code CodeOf reports for each refused call.
 */
#include "imaging/dvd_imager.h"

#include <gtest/gtest.h>

#include "image_fixtures.h"
#include "reader_fixtures.h"
#include "runtime/diagnostics_sink.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"

namespace lumora::imaging {
namespace {

using namespace testing;

class Imager : public ::testing::Test {
  protected:
    Imager() {
        script_.InitDefaultScript();
        // The previous sink is kept so the destructor can restore it; otherwise the lambda would
        // go on writing into a destroyed fixture's string.
        old_sink_ = SetDiagnosticsSink([this](std::string_view text) { lines_ += text; });
        HandMade(temp_ / "volume");
        WriteBytes(temp_ / "Extras/readme.txt", Pattern(5000, 3));
        WriteBytes(temp_ / "Extras/SUB/deep.bin", Pattern(100, 4));
    }
    ~Imager() override { SetDiagnosticsSink(old_sink_); }

    static void HandMade(const std::filesystem::path& volume) {
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"}) {
            WriteBytes(volume / "VIDEO_TS" / name, Pattern(2048, 1));
        }
        WriteBytes(volume / "VIDEO_TS/VTS_01_1.VOB", Pattern(3 * 2048, 2));
    }

    // Builds the map and writes the image into a file; answers the image size.
    uint64_t Image(DVDImager& imager, const std::filesystem::path& image,
                   const FileSpec* romFolder = nullptr) {
        const FileSpec volume((temp_ / "volume").string());
        uint64_t size = 0;
        // A fixed clock keeps the written image independent of the time of the run, which the byte
        // comparison of two images in the first test relies on.
        imager.SetNow(kFixedNow);
        imager.BuildImageMap(script_, &volume, romFolder, size);
        FileStream out(image);
        imager.WriteImage(out);
        return size;
    }

    lumora::testing::TempFolder temp_;
    AVTreeNodeRef script_tree_{new AVTree("DVDTitle")};
    CLumoraAccessor script_{script_tree_.AsTree()};
    std::string lines_;
    DiagnosticsSink old_sink_;
};

TEST_F(Imager, ImagesTheVolumeAndTheRomFolderOnceEach) {
    script_.SetDvdROMPath(temp_.File("Extras"));
    script_.SetBuildJoliet(true);
    DVDImager imager;
    const FileSpec rom(temp_.File("Extras"));
    const uint64_t size = Image(imager, temp_ / "image.iso", &rom);
    EXPECT_EQ(std::filesystem::file_size(temp_ / "image.iso"), size);
    const Listing listing = IsoinfoListing(temp_ / "image.iso", true);
    EXPECT_EQ(listing.count("/VIDEO_TS/VTS_01_1.VOB"), 1u);
    EXPECT_EQ(listing.count("/readme.txt"), 1u);
    EXPECT_EQ(listing.count("/SUB/deep.bin"), 1u);
    EXPECT_EQ(
        listing.at("/VIDEO_TS/VTS_01_1.VOB").extent,
        imager.RootEntry().FindByPathname(temp_.File("volume/VIDEO_TS/VTS_01_1.VOB")).GetExtent());
    auto fields = UdfinfoFields(temp_ / "image.iso");
    // Seven files are counted once each: the five under VIDEO_TS, plus readme.txt and deep.bin
    // from the extras folder, even though that folder is given both in the script and as an
    // argument.
    EXPECT_EQ(fields["numfiles"], "7");
    EXPECT_NE(lines_.find("Building the disc image map\n"), std::string::npos) << lines_;
    EXPECT_NE(lines_.find("Writing the image file\n"), std::string::npos) << lines_;

    DVDImager again;
    Image(again, temp_ / "again.iso", &rom);
    EXPECT_EQ(ReadAll(temp_ / "again.iso"), ReadAll(temp_ / "image.iso"));
}

TEST_F(Imager, RefusesWhatItCannotImage) {
    DVDImager imager;
    uint64_t size = 1;
    // With no volume the build is refused with -27301, and the size, passed in as 1, is reset to
    // 0.
    EXPECT_EQ(CodeOf([&] { imager.BuildImageMap(script_, nullptr, nullptr, size); }), -27301);
    EXPECT_EQ(size, 0u);

    const FileSpec missing(temp_.File("Nowhere"));
    const FileSpec volume(temp_.File("volume"));
    // A missing extras folder is refused with the same code whether it comes as an argument or
    // from the script's ROM path.
    EXPECT_EQ(CodeOf([&] { imager.BuildImageMap(script_, &volume, &missing, size); }), -27320);
    script_.SetDvdROMPath(temp_.File("Nowhere"));
    EXPECT_EQ(CodeOf([&] { imager.BuildImageMap(script_, &volume, nullptr, size); }), -27320);
}

TEST_F(Imager, AStopEndsTheWriteWithUserCancel) {
    DVDImager imager;
    const FileSpec volume(temp_.File("volume"));
    uint64_t size = 0;
    imager.BuildImageMap(script_, &volume, nullptr, size);
    imager.SetCancel(true);
    VectorStream out;
    // A cancel set before writing ends the write with -19012, so fewer bytes than the map's size
    // reach the stream.
    EXPECT_EQ(CodeOf([&] { imager.WriteImage(out); }), -19012);
    EXPECT_LT(out.bytes.size(), size);
}

}  // namespace
}  // namespace lumora::imaging
