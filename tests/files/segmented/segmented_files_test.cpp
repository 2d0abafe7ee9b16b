/*
 * Checks how segment names are made and parsed, then how a SegmentedFileLayer joins a file with
 * its numbered parts. The naming table runs MakeSegmentName over both conventions and parses each
 * accepted name back with SegmentNameHeads. The fixture installs a layer for each test and
 * uninstalls it in TearDown. Built with false, the layer keeps a 1 GiB file and its part apart;
 * built with true, they read, list, resize and delete as one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "files/model/fs_types.h"
#include "files/paths/file_channel.h"
#include "files/paths/file_location.h"
#include "files/segmented/segment_names.h"
#include "files/segmented/segmented_file_layer.h"
#include "temp_folder.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kGiB = 1073741824;

TEST(SegmentNames, NamesOfBothConventions) {
    // Maker names pad the base with underscores to 29 characters, using at least one, then add the
    // index as two uppercase hex digits: movie.vob (9 characters) gets 20 underscores and index 10
    // gives 0A, while the 36-character base gets a single underscore. Index 0 keeps the base
    // unchanged. Indices past the two-digit range (256 for Maker, 100 for NumberedSuffix, which
    // writes plain decimal) answer -16037 with no name.
    struct Case {
        SegmentConvention convention;
        const char* base;
        int32_t index;
        int32_t code;
        std::string name;
    } cases[] = {
        {SegmentConvention::Maker, "movie.vob", 10, 0, "movie.vob" + std::string(20, '_') + "0A"},
        {SegmentConvention::Maker, "movie.vob", 0, 0, "movie.vob"},
        {SegmentConvention::Maker, "movie.vob", 255, 0, "movie.vob" + std::string(20, '_') + "FF"},
        {SegmentConvention::Maker, "movie.vob", 256, -16037, ""},
        {SegmentConvention::Maker, "a_very_long_name_of_a_movie_file.vob", 1, 0,
         "a_very_long_name_of_a_movie_file.vob_01"},
        {SegmentConvention::NumberedSuffix, "movie.vob", 3, 0, "movie.vob.3"},
        {SegmentConvention::NumberedSuffix, "movie.vob", 99, 0, "movie.vob.99"},
        {SegmentConvention::NumberedSuffix, "movie.vob", 100, -16037, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.index));
        std::string name;
        EXPECT_EQ(MakeSegmentName(c.convention, c.base, c.index, name), c.code);
        if (c.code == 0) {
            EXPECT_EQ(name, c.name);
            // Index 0 names the base file itself, so only later parts are parsed back, and the
            // case need only be one of the pairs returned.
            if (c.index > 0) {
                const auto heads = SegmentNameHeads(c.convention, name);
                EXPECT_NE(std::find(heads.begin(), heads.end(),
                                    std::make_pair(std::string(c.base), c.index)),
                          heads.end());
            }
        }
    }
    // NumberedSuffix accepts only the plain decimal it writes, so a non-digit suffix or a leading
    // zero gives no heads.
    EXPECT_TRUE(SegmentNameHeads(SegmentConvention::NumberedSuffix, "clip.x1").empty());
    EXPECT_TRUE(SegmentNameHeads(SegmentConvention::NumberedSuffix, "clip.01").empty());
    // A 5-character base would need 24 underscores, so short_01 parses as no Maker part.
    EXPECT_TRUE(SegmentNameHeads(SegmentConvention::Maker, "short_01").empty());
}

/// Installs a segment layer for the test and puts the plain one back afterwards.
class SegmentedFilesTest : public testing::TempFolderTest {
  protected:
    // InstallSegmentLayer takes a raw pointer, so layer_ keeps the layer alive until TearDown
    // installs nullptr.
    void install(bool anyVolume) {
        layer_ = std::make_unique<SegmentedFileLayer>(anyVolume);
        InstallSegmentLayer(layer_.get());
    }
    // The layer is uninstalled before the folder is removed, so the next test starts with the
    // plain layer.
    void TearDown() override {
        InstallSegmentLayer(nullptr);
        testing::TempFolderTest::TearDown();
    }
    /// A sparse file of the size whose last bytes are the tail text.
    void makeSized(const std::string& name, uint64_t size, const std::string& tail) {
        makeFile(name);
        fs::resize_file(root_ / name, size);
        // Opening with both in and out keeps the resized contents instead of truncating them; the
        // tail must not be longer than size, so kGiB with "end" writes at offset 1073741821.
        std::fstream out(root_ / name, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(size - tail.size()));
        out << tail;
    }
    std::set<std::string> listed() const {
        int32_t start = 0;
        int32_t count = 64;
        std::set<std::string> names;
        // A set makes the comparison ignore listing order; one call from index 0 with count 64
        // covers the few files these tests make.
        for (const FileSpec& entry : FileSpec(root_.string()).ListEntries(start, count)) {
            names.insert(entry.Name());
        }
        return names;
    }

    std::unique_ptr<SegmentedFileLayer> layer_;
};

TEST_F(SegmentedFilesTest, OnTheHostVolumeEveryFileIsOneFile) {
    // Built with false, the layer keeps the 1 GiB file and its correctly named 29-character part
    // as two files, each with its own size, and lists both.
    install(false);
    makeSized("clip", kGiB, "end");
    const std::string part = "clip" + std::string(25, '_') + "01";
    makeFile(part, "more");
    const FileSpec clip(pathOf("clip"));
    EXPECT_FALSE(clip.IsSegmented());
    EXPECT_EQ(clip.Size(), kGiB);
    EXPECT_EQ(listed(), (std::set<std::string>{"clip", part}));
}

TEST_F(SegmentedFilesTest, SplitFileReadsAsOneFile) {
    install(true);
    // The part holds 50 'b' bytes plus rest, so the joined size is kGiB + 54, and the part is
    // hidden from the listing behind its head.
    makeSized("clip", kGiB, std::string(50, 'a'));
    const std::string part = "clip" + std::string(25, '_') + "01";
    makeFile(part, std::string(50, 'b') + "rest");
    const FileSpec clip(pathOf("clip"));
    EXPECT_TRUE(clip.IsSegmented());
    EXPECT_TRUE(FileSpec(pathOf(part)).IsSegmentPart());
    EXPECT_EQ(clip.Size(), kGiB + 54);
    EXPECT_EQ(listed(), (std::set<std::string>{"clip"}));

    uint32_t permission = permission::kRead;
    const FileChannel channel = clip.Open(permission);
    EXPECT_EQ(channel.Eof(), static_cast<int64_t>(kGiB + 54));
    // Starting 50 bytes before the 1 GiB boundary, one 100-byte read returns the head's last 50
    // bytes followed by the part's first 50.
    channel.SetPosition(static_cast<int64_t>(kGiB - 50));
    char buffer[100];
    uint32_t done = 0;
    channel.Read(buffer, sizeof buffer, done);
    EXPECT_EQ(std::string(buffer, done), std::string(50, 'a') + std::string(50, 'b'));
    channel.Close();

    // Deleting the head also removes its part.
    clip.Delete();
    EXPECT_TRUE(listed().empty());
}

TEST_F(SegmentedFilesTest, OrdinaryFilesAreNoSegmentParts) {
    install(true);
    // A file of exactly 1 GiB with no part is not segmented, and none of the other four names is
    // hidden, so five entries are listed.
    makeSized("one-gib", kGiB, "x");
    for (const char* name : {"take.1", "clip.x1", "take",
                             "short"
                             "________________________01"}) {
        makeFile(name, "data");
    }
    EXPECT_FALSE(FileSpec(pathOf("one-gib")).IsSegmented());
    EXPECT_EQ(FileSpec(pathOf("one-gib")).Size(), kGiB);
    EXPECT_EQ(listed().size(), 5u);
}

TEST_F(SegmentedFilesTest, SizesGrowAndShrinkInSegments) {
    install(true);
    makeSized("big", kGiB, "x");
    const FileSpec big(pathOf("big"));
    // Growing to 2 GiB fills part 01 to a full GiB and creates part 02 with zero bytes.
    big.SetSize(2 * kGiB);
    const std::string first = "big" + std::string(26, '_') + "01";
    const std::string second = "big" + std::string(26, '_') + "02";
    EXPECT_EQ(fs::file_size(root_ / first), kGiB);
    EXPECT_EQ(fs::file_size(root_ / second), 0u);
    EXPECT_EQ(big.Size(), 2 * kGiB);
    uint32_t permission = permission::kRead | permission::kWrite;
    const FileChannel channel = big.Open(permission);
    // The 4-byte write at kGiB - 2 crosses the boundary: wx ends the head and yz starts part 01.
    channel.SetPosition(static_cast<int64_t>(kGiB - 2));
    channel.Write("wxyz", 4);
    channel.Close();
    std::ifstream in(root_ / first, std::ios::binary);
    char start[2] = {};
    in.read(start, 2);
    EXPECT_EQ(std::string(start, 2), "yz");
    // Shrinking to kGiB + 10 cuts part 01 to 10 bytes and removes part 02.
    big.SetSize(kGiB + 10);
    EXPECT_EQ(fs::file_size(root_ / first), 10u);
    EXPECT_FALSE(fs::exists(root_ / second));
}

}  // namespace
}  // namespace lumora
