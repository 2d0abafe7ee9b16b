/*
 * Tests the helpers behind the audio zone files: the play-pointer table file, with sector
 * addresses shifted by an estimated base sector; ATS and AOB file names, with their limit of nine
 * AOB files; and the check on the audio title set numbers given by video title sets. MessageOf
 * turns a thrown exception into its message so the error cases compare as strings.
 */
#include "mux/audio_zone_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/sappt.h"

namespace lumora {
namespace {

// Returns the exception's message, or an empty string when nothing is thrown.
std::string MessageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(AudioZoneFiles, PlayPointerFileHoldsEightCopiesWithAbsoluteAddresses) {
    SAPPT table;
    table.Attach();
    table.Clear();
    for (uint32_t i = 0; i < 3; ++i) {
        table.SAPP.emplace_back();
        SAPP& entry = table.SAPP.back();
        entry.Attach(nullptr, &table);
        entry.Clear();
        // Entry i gets sectors 10i, 10i + 4 and 10i + 9; for example, entry 2 gets 20, 24 and 29.
        entry.firstSector.Set(10 * i);
        entry.secondSector.Set(10 * i + 4);
        entry.lastSector.Set(10 * i + 9);
    }
    const uint32_t base = EstimateSAMGBaseSector(12 + 2, 2);
    // With 12 + 2 and 2 as inputs, the estimate comes to 282.
    EXPECT_EQ(base, 282u);
    // Adds the base to each entry's sector addresses, so the file holds absolute addresses.
    OffsetSAPPAddresses(table, base);
    const std::vector<Byte> file = PlayPointerFileBytes(table);
    // The file is eight identical 16384-byte copies; each copy is compared with the first.
    ASSERT_EQ(file.size(), 8u * 16384);
    for (int copy = 1; copy < 8; ++copy) {
        ASSERT_TRUE(std::equal(file.begin(), file.begin() + 16384, file.begin() + copy * 16384))
            << copy;
    }
    // Entry 2 ends with its three big-endian sector addresses at bytes 38..49 of the entry (two
    // zero bytes end it).
    const Byte* entry = file.data() + 18 + 52 * 2;
    auto u32 = [](const Byte* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    };
    // Entry 2 begins at byte 18 + 52 * 2 = 122, and its addresses are its sectors plus 282.
    EXPECT_EQ(u32(entry + 38), 282u + 20);
    EXPECT_EQ(u32(entry + 42), 282u + 24);
    EXPECT_EQ(u32(entry + 46), 282u + 29);
}

TEST(AudioZoneFiles, NamesStopAtTheNinthAOB) {
    EXPECT_EQ(AudioTitleSetFileName(3, "0.IFO"), "ATS_03_0.IFO");
    EXPECT_EQ(AOBFileName(1, 1), "ATS_01_1.AOB");
    EXPECT_EQ(AOBFileName(9, 9), "ATS_09_9.AOB");
    // Asking for a tenth AOB file throws instead of returning a name.
    EXPECT_EQ(MessageOf([] { AOBFileName(1, 10); }),
              "Audio title set 1 needs more than 9 AOB files.");
}

TEST(AudioZoneFiles, VideoSetATSNumbersAreCheckedBeforeWriting) {
    struct Case {
        uint32_t audioSets;
        std::vector<uint32_t> numbers;
        std::string error;  // empty: accepted
    };
    // Zero entries pass and may repeat without error. Numbers above the audio set count and no
    // higher than 99 are accepted. A number the audio sets already use, a shared nonzero number,
    // or one over 99 gets its own message.
    const Case cases[] = {
        {2, {0, 3, 0, 4}, ""},
        {0, {}, ""},
        {2,
         {2},
         "A video title set's audio title set number 2 is taken by an audio title set "
         "(there are 2)."},
        {2, {3, 3}, "Two video title sets share the audio title set number 3."},
        {1, {100}, "A video title set's audio title set number 100 is over 99."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf([&] { CheckVideoSetATSNumbers(c.audioSets, c.numbers); }), c.error);
    }
}

}  // namespace
}  // namespace lumora
