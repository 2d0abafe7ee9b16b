/*
 * Checks the ISO 9660 and Joliet structures the builder writes. MemoryImage builds the map, Write
 * lays out the image, and Sector reads back a sector at a position the builder reports. Record and
 * path-table lengths, sector counts of directories and files, and the refusal of a part-sector
 * video file are traced with their numbers. So are the 7-byte recording date, the protection bytes
 * at the end of each record, and the VOB table built from the protection settings.
 */
#include <gtest/gtest.h>

#include <string>

#include "image_fixtures.h"
#include "imaging/iso_records.h"
#include "runtime/diagnostics_sink.h"

namespace lumora::imaging {
namespace {

using namespace testing;

TEST(IsoDirectories, RecordLengthsFollowTheNameAndItsVersionSuffix) {
    struct Case {
        const char* name;
        bool joliet;
        uint8_t n;
        uint8_t r;
    } cases[] = {
        {"ABCDEFGH.TXT", false, 14, 54},
        {"ABCDEFG.TXT", false, 13, 52},
        {"ab.cd", true, 14, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryImage image(Folder("", {File(c.name, 10)}), Settings(c.joliet, false));
        image.Write();
        const uint32_t directory =
            c.joliet ? image.builder.JolietDirectoryStart() : image.builder.IsoDirectoryStart();
        const std::vector<uint8_t> sector = image.Sector(directory);
        // Records start at 80, after the 40-byte "." and ".." records; the length byte is at 0 and
        // the name length at 32. "ABCDEFGH.TXT;1" is 14 bytes: 33 + 14 + 1 pad + 6 system use =
        // 54. With 13 no pad is needed, so 52. Joliet "ab.cd;1" is 7 UCS-2 units, 14 bytes, so 54
        // again.
        EXPECT_EQ(sector[80], c.r);
        EXPECT_EQ(sector[80 + 32], c.n);
    }
}

TEST(IsoDirectories, AnEmptyRootIsOneSectorAndATenBytePathTable) {
    MemoryImage image(Folder(""), Settings(false, false));
    EXPECT_EQ(image.builder.IsoPathTableBytes(), 10u);
    EXPECT_EQ(image.root.sectors, 1u);
    image.Write();
    const std::vector<uint8_t> root = image.Sector(image.builder.IsoDirectoryStart());
    // "." and ".." are 40 bytes each (33 + 1 name byte + 6), and a zero length byte at 80 ends the
    // records.
    EXPECT_EQ(root[0], 40);
    EXPECT_EQ(root[40], 40);
    EXPECT_EQ(root[80], 0);
    // The path table is 10 bytes: 8 fixed bytes, the one-byte root name and a pad byte. Byte 0 is
    // the name length 1, bytes 2 to 5 the root's little-endian location and bytes 6 to 7 parent 1;
    // the last two bytes compared lie past the table.
    const std::vector<uint8_t> table = image.Sector(image.builder.IsoPathTableStart());
    EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.begin() + 12),
              (std::vector<uint8_t>{1, 0, 20, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST(IsoDirectories, RecordsFillingASectorExactlyTakeOneSector) {
    // 80 + 15 × 52 + 22 × 54 = 2048.
    std::vector<ImageEntry> files;
    // "A1000000.TX;1" is 13 bytes, a 52-byte record; "B1000000.TXT;1" is 14, a 54-byte record.
    for (int i = 0; i < 15; ++i) files.push_back(File("A" + std::to_string(1000000 + i) + ".TX"));
    for (int i = 0; i < 22; ++i) files.push_back(File("B" + std::to_string(1000000 + i) + ".TXT"));
    MemoryImage full(Folder("", files), Settings(false, false));
    EXPECT_EQ(full.root.sectors, 1u);
    // Trading one 52-byte record for a 54-byte one makes 2050 bytes, which no longer fits one
    // sector.
    files[0] = File("C1000000.TXT");
    MemoryImage over(Folder("", files), Settings(false, false));
    EXPECT_EQ(over.root.sectors, 2u);
    over.Write();
    // The record that does not fit starts the second sector.
    EXPECT_EQ(over.Sector(over.builder.IsoDirectoryStart() + 1)[0], 54);
}

TEST(IsoDirectories, FileSizesInSectorsAndBytes) {
    ImageSettings headers = Settings(false, false);
    headers.additions.push_back({"VIDEO_TS.IFO", 0, 0, false, true});
    struct Case {
        const char* label;
        ImageEntry root;
        ImageSettings settings;
        uint32_t sectors;
        uint64_t cooked;
    } cases[] = {
        {"empty file", Folder("", {File("EMPTY", 0)}), Settings(false, false), 1, 0},
        {"5000 bytes", Folder("", {File("DATA", 5000)}), Settings(false, false), 3, 5000},
        {"headers", Folder("", {Folder("VIDEO_TS", {File("VIDEO_TS.IFO", 2054 * 10)})}), headers,
         10, 20480},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.label);
        MemoryImage image(std::move(c.root), c.settings);
        const ImageEntry* file = image.builder.FileList().front();
        EXPECT_EQ(file->sectors, c.sectors);
        EXPECT_EQ(file->cooked_size, c.cooked);
    }
}

TEST(IsoDirectories, AVideoFileOfPartSectorsIsRefusedWithALine) {
    std::string lines;
    // Swaps in a sink that gathers the lines; the previous sink is put back afterwards.
    DiagnosticsSink previous = SetDiagnosticsSink([&](std::string_view text) { lines += text; });
    std::string message;
    const int32_t code = CodeOf(
        [] {
            // 6145 bytes is not a whole number of 2048-byte sectors (3 × 2048 = 6144), so building
            // the image throws while it is being constructed.
            MemoryImage image(Folder("", {Folder("VIDEO_TS", {File("VIDEO_TS.IFO", 6145)})}),
                              Settings(false, false));
        },
        &message);
    SetDiagnosticsSink(previous);
    EXPECT_EQ(code, -27303);
    EXPECT_EQ(lines,
              "Found file \"VIDEO_TS.IFO\" in VIDEO_TS with a length that is not an integer "
              "number of sectors!\n");
}

TEST(IsoDirectories, RecordingDatesCarryTheSignedZoneOffset) {
    // The bytes are year since 1900 (2026 gives 126), month, day, hour, minute, second, then the
    // zone offset as a signed byte: -12 is 0xF4 and +12 is 0x0C. A string that does not parse
    // gives seven zeros.
    EXPECT_EQ(IsoRecordingDate("2026030405060700-12"),
              (std::array<uint8_t, 7>{126, 3, 4, 5, 6, 7, 0xF4}));
    EXPECT_EQ(IsoRecordingDate("2026030405060700+12"),
              (std::array<uint8_t, 7>{126, 3, 4, 5, 6, 7, 0x0C}));
    EXPECT_EQ(IsoRecordingDate("not a date"), (std::array<uint8_t, 7>{}));
}

TEST(IsoDirectories, ProtectedFilesCarryTheirCopyGenerationInTheSystemUseField) {
    ImageSettings settings = Settings(true, false);
    settings.additions.push_back({"VTS_01_1.VOB", 2, 1, true, false});
    MemoryImage image(Folder("", {Folder("VIDEO_TS", {File("VIDEO_TS.IFO"), File("VTS_01_0.IFO"),
                                                      File("VTS_01_1.VOB")})}),
                      settings);
    image.Write();
    // One past each directory start is the VIDEO_TS folder's sector, in both the ISO 9660 and the
    // Joliet trees.
    for (uint32_t directory :
         {image.builder.IsoDirectoryStart() + 1, image.builder.JolietDirectoryStart() + 1}) {
        const std::vector<uint8_t> sector = image.Sector(directory);
        // ".", "..", then the three files; the VOB's system use ends its record.
        size_t at = 80;
        // These two steps pass VIDEO_TS.IFO and VTS_01_0.IFO, leaving at on VTS_01_1.VOB's record.
        at += sector[at];
        at += sector[at];
        const size_t end = at + sector[at];
        EXPECT_EQ(std::vector<uint8_t>(sector.begin() + static_cast<ptrdiff_t>(end - 6),
                                       sector.begin() + static_cast<ptrdiff_t>(end)),
                  (std::vector<uint8_t>{0xA0, 0, 1, 0, 0, 0}));
        // The first record after "." and ".." is VIDEO_TS.IFO, and its system use starts with
        // zero.
        EXPECT_EQ(sector[80 + sector[80] - 6], 0);  // VIDEO_TS.IFO: no protection
    }
}

TEST(IsoDirectories, TheProtectedFileTable) {
    ImageSettings settings = Settings(false, true);
    settings.additions = {{"VTS_01_1.VOB", 2, 1, true, false},
                          {"VTS_1_1.VOB", 0, 1, false, false},
                          {"ATS_02_1.AOB", 0, 2, false, false},
                          {"AUDIO_SV.VOB", 0, 2, false, false}};
    ImageEntry root = Folder("", {Folder("AUDIO_TS", {File("ATS_02_1.AOB"), File("AUDIO_SV.VOB")}),
                                  Folder("VIDEO_TS", {File("VTS_01_1.VOB"), File("VTS_1_1.VOB")})});
    UDFBuilder builder(nullptr, nullptr);
    builder.AddSecurityInformation(root, settings);
    // BuildVobTable reads the tree after AddSecurityInformation has applied the additions; four
    // additions give four rows.
    const std::vector<VobRow> rows = builder.BuildVobTable(root);
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        const char* name;
        uint32_t number;
        uint32_t vcpr;
    } expected[] = {{"VTS_01_1.VOB", 1, 0xA8},
                    {"VTS_1_1.VOB", 0, 0x88},
                    {"ATS_02_1.AOB", 102, 0x89},
                    {"AUDIO_SV.VOB", 200, 0x89}};
    // The rows list the video files before the audio ones, though AUDIO_TS comes first in the
    // tree.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].file_name, expected[i].name);
        EXPECT_EQ(rows[i].VTS_Number, expected[i].number);
        EXPECT_EQ(rows[i].VCPR_MAI, expected[i].vcpr);
    }
}

}  // namespace
}  // namespace lumora::imaging
