/*
 * Checks the bytes the builder writes for a file tree. MemoryImage builds the image map from a
 * folder tree and settings, and Write streams the image into memory. Each file holds the pattern
 * PatternFrom predicts, so its bytes can be compared at extent times sector size. The tests cover
 * zero gaps, added sector headers, title VOBs read as one run, coded failures, files changed after
 * the scan, and repeated builds giving equal bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "image_fixtures.h"
#include "reader_fixtures.h"
#include "runtime/errors.h"
#include "runtime/status.h"
#include "support/temp_folder.h"

namespace lumora::imaging {
namespace {

using namespace testing;

// Copies count bytes starting at offset at. at + count must not pass the end of image, or the
// iterators run past it.
std::vector<uint8_t> Bytes(const std::vector<uint8_t>& image, uint64_t at, size_t count) {
    return {image.begin() + static_cast<ptrdiff_t>(at),
            image.begin() + static_cast<ptrdiff_t>(at + count)};
}

// Byte i is (start + i) mod 251: start 20 gives 20, 21, and so on, wrapping to 0 at i = 231. Since
// 2048 mod 251 is 40, a sector written to the wrong place does not match. The header test passes
// rom.extent + 2048 for a second sector, so start is the extent plus the offset in the file.
std::vector<uint8_t> PatternFrom(uint32_t extent, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((extent + i) % 251);
    return bytes;
}

TEST(ImageWriter, FilesLieAtTheirExtentsWithZerosInBetween) {
    MemoryImage image(Folder("", {File("A", 5000), File("B", 2048)}), Settings(false, true));
    ImageEntry& a = image.root.entries[0];
    ImageEntry& b = image.root.entries[1];
    // Moves B three sectors on, leaving a gap after A.
    b.extent += 3;
    image.Write();
    const auto& out = image.out.bytes;
    // A's 5000 bytes take three 2048-byte sectors, 6144 bytes, so 1144 zero bytes follow them. The
    // three sectors from a.extent + 3 are the zero gap before B.
    EXPECT_EQ(Bytes(out, uint64_t{a.extent} * 2048, 5000), PatternFrom(a.extent, 5000));
    EXPECT_EQ(Bytes(out, uint64_t{a.extent} * 2048 + 5000, 1144), std::vector<uint8_t>(1144));
    EXPECT_EQ(Bytes(out, uint64_t{a.extent + 3} * 2048, 3 * 2048), std::vector<uint8_t>(3 * 2048));
    EXPECT_EQ(Bytes(out, uint64_t{b.extent} * 2048, 2048), PatternFrom(b.extent, 2048));
}

TEST(ImageWriter, SectorHeadersComeWithTheVideoFilesAndAreAddedToTheRest) {
    ImageSettings settings = Settings(true, true);
    settings.additions.push_back({"VIDEO_TS.IFO", 0, 0, false, true});
    MemoryImage image(
        Folder("", {Folder("VIDEO_TS", {File("VIDEO_TS.IFO", 2054 * 2), File("VIDEO_TS.VOB", 0),
                                        File("VIDEO_TS.BUP", 2054 * 2)}),
                    File("ROM", 3000)}),
        settings);
    // The VIDEO_TS.IFO addition switches the whole image to 2054-byte sectors.
    EXPECT_EQ(image.results.sector_size, 2054u);
    image.Write();
    const auto& out = image.out.bytes;
    // An empty video file still takes one whole recorded sector, so nothing after it shifts.
    EXPECT_EQ(out.size(), image.results.transfer_byte_count);
    // The video files, whose sizes are whole 2054-byte sectors, are copied unchanged at extent ×
    // 2054.
    for (const ImageEntry& file : image.root.entries[0].entries) {
        const uint64_t at = uint64_t{file.extent} * 2054;
        EXPECT_EQ(Bytes(out, at, file.raw_size), PatternFrom(file.extent, file.raw_size))
            << file.name;
    }
    const ImageEntry& rom = image.root.entries[1];
    const uint64_t at = uint64_t{rom.extent} * 2054;
    // The 3000-byte ROM file gets a 6-byte zero header before each 2048 data bytes: 6 bytes, 2048
    // bytes, 6 bytes, then the remaining 952.
    EXPECT_EQ(Bytes(out, at, 6), std::vector<uint8_t>(6));
    EXPECT_EQ(Bytes(out, at + 6, 2048), PatternFrom(rom.extent, 2048));
    EXPECT_EQ(Bytes(out, at + 2054, 6), std::vector<uint8_t>(6));
    EXPECT_EQ(Bytes(out, at + 2060, 952), PatternFrom(rom.extent + 2048, 952));
}

TEST(ImageWriter, TitleVobStreamsOfOneSetGoOutAsOneRun) {
    MemoryImage image(
        Folder("", {Folder("VIDEO_TS", {File("VIDEO_TS.IFO"), File("VTS_01_0.IFO"),
                                        File("VTS_01_0.VOB", 4096), File("VTS_01_1.VOB", 4096),
                                        File("VTS_01_2.VOB", 2048), File("VTS_01_3.VOB", 6144)})}),
        Settings(false, true));
    image.Write();
    // Only the set's first title VOB is opened; VTS_01_2 and VTS_01_3 never are, yet their bytes
    // still follow.
    EXPECT_EQ(image.source.opened, (std::vector<std::string>{"VIDEO_TS.IFO", "VTS_01_0.IFO",
                                                             "VTS_01_0.VOB", "VTS_01_1.VOB"}));
    EXPECT_EQ(image.out.bytes.size(), image.results.transfer_byte_count);
    const ImageEntry* first = image.root.entries[0].FindChild("VTS_01_1.VOB");
    // 12288 = 4096 + 2048 + 6144: the three title VOBs read as one unbroken pattern from the first
    // one's extent.
    EXPECT_EQ(Bytes(image.out.bytes, uint64_t{first->extent} * 2048, 12288),
              PatternFrom(first->extent, 12288));
}

TEST(ImageWriter, FailuresStopTheWriteWithTheirCodes) {
    // Cancels when message 964 arrives and throws -19012 at the next cancel check. Writing stops
    // once files begin, so the output is shorter than planned.
    class CancelWhenFilesBegin : public CorvoStatus {
      public:
        void SetMessage(const CorvoMessage& message) override {
            if (message.GetCode() == 964) SetCancel(true);
        }
        void CheckCancel() override {
            if (IsCancelled()) ThrowDVDErr(-19012);
        }
    };
    CancelWhenFilesBegin status;
    MemoryImage cancelled(Folder("", {File("A", 5000)}), Settings(false, true), &status);
    EXPECT_EQ(CodeOf([&] { cancelled.Write(); }), -19012);
    EXPECT_LT(cancelled.out.bytes.size(), cancelled.results.transfer_byte_count);

    MemoryImage overlap(Folder("", {File("A", 5000), File("B", 2048)}), Settings(false, false));
    // B is placed one sector into A's three sectors, and the overlap stops the write with -19024.
    overlap.root.entries[1].extent = overlap.root.entries[0].extent + 1;
    EXPECT_EQ(CodeOf([&] { overlap.Write(); }), -19024);

    ImageEntry root = Folder("", {File("S", 10)});
    NameAsIs(root);
    root.entries[0].IsStream = true;
    // A builder with no source cannot open a stream entry. It raises -27312, with a message ending
    // in the entry's name.
    UDFBuilder noSource(nullptr, nullptr);
    noSource.BuildImageMap(root, Settings(false, true));
    VectorStream out;
    std::string message;
    EXPECT_EQ(CodeOf([&] { noSource.WriteImage(root, out); }, &message), -27312);
    EXPECT_TRUE(message.ends_with(": S")) << message;

    MemoryImage failing(Folder("", {File("A", 5000)}), Settings(false, true));
    // The output stream fails once 200 sectors' worth of bytes are written, and the write stops
    // with -36.
    failing.out.failAfter = 200 * 2048;
    EXPECT_EQ(CodeOf([&] { failing.Write(); }), -36);
}

TEST(ImageWriter, FilesThatChangedSinceTheScan) {
    lumora::testing::TempFolder temp;
    // Both files are scanned at 3000 bytes; then GROWN grows to 9000 and SHRUNK shrinks to 1000
    // before the write.
    WriteBytes(temp / "src/GROWN", Pattern(3000, 0));
    WriteBytes(temp / "src/SHRUNK", Pattern(3000, 0));
    ImageEntry root = ScanForTests(temp / "src");
    UDFBuilder builder(nullptr, nullptr);
    builder.SetNow(kFixedNow);
    const ImageResults results = builder.BuildImageMap(root, Settings(false, true));
    WriteBytes(temp / "src/GROWN", Pattern(9000, 0));
    VectorStream grownOnly;
    WriteBytes(temp / "src/SHRUNK", Pattern(1000, 0));
    std::string message;
    // Only the shorter file stops the write, with -19024 and its name in the message.
    EXPECT_EQ(CodeOf([&] { builder.WriteImage(root, grownOnly); }, &message), -19024);
    EXPECT_NE(message.find("SHRUNK"), std::string::npos) << message;
    // The longer file went out at its scanned size.
    const ImageEntry& grown = *root.FindChild("GROWN");
    // GROWN's two sectors hold its first 3000 bytes, then zeros up to 4096.
    EXPECT_EQ(Bytes(grownOnly.bytes, uint64_t{grown.extent} * 2048, 4096), [] {
        std::vector<uint8_t> bytes = Pattern(3000, 0);
        bytes.resize(4096, 0);
        return bytes;
    }());

    // With SHRUNK back at its scanned size, the same map writes the whole image, though GROWN is
    // still 9000 bytes.
    WriteBytes(temp / "src/SHRUNK", Pattern(3000, 0));
    VectorStream whole;
    builder.WriteImage(root, whole);
    EXPECT_EQ(whole.bytes.size(), results.transfer_byte_count);
}

// Two separate builds of the same tree must give byte-equal output, so no value that varies
// between runs may reach the image.
TEST(ImageWriter, TheSameTreeImagedTwiceGivesTheSameBytes) {
    std::vector<uint8_t> first;
    for (int run = 0; run < 2; ++run) {
        MemoryImage image(Folder("", {Folder("VIDEO_TS", {File("VIDEO_TS.IFO")}), File("A", 10)}),
                          Settings(true, true));
        image.Write();
        if (run == 0)
            first = image.out.bytes;
        else
            EXPECT_EQ(image.out.bytes, first);
    }
}

}  // namespace
}  // namespace lumora::imaging
