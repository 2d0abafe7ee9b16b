/*
 * Tests FillAudioTextDataManager by parsing an "AMG" script into an AMGEditor, filling an AMGI,
 * and laying out and writing its first text data manager. The result is then checked byte by byte.
 * Units wraps items in one language unit (code 25966, character set 1) over kGroups. kGroups has
 * two groups: the first has one video-only title and the second one audio-only title.
 */
#include "navigation/audio_text_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_ifo_reader.h"
#include "editor_test_support.h"
#include "editors/element_editors.h"
#include "records/amgi.h"
#include "records/byte_stream.h"

namespace lumora {
namespace {

using audio_ifo::Be;

constexpr char kGroups[] =
    "ATTG = [ { ATT = [ { ATTType = \"AVTT\"; } ]; }, { ATT = [ { ATTType = \"AOTT\"; } ]; } ];";

// The manager filled from the "AMG" element's keys, laid out and written; empty without one.
std::vector<uint8_t> Fill(const std::string& amg) {
    testing::Script script("DVDTitle = { AMG = { " + amg + " }; }");
    AMGEditor editor;
    script.Editor().GetAMG(editor);
    AMGI amgi;
    FillAudioTextDataManager(amgi, editor);
    // No manager is created unless the script asks for one, so callers receive an empty vector.
    if (amgi.ATXTDT_MG.empty()) return {};
    amgi.ATXTDT_MG[0].Layout(0, &amgi);
    MemorySink sink;
    amgi.ATXTDT_MG[0].Write(sink, false);
    return sink.Bytes();
}

std::string Units(const std::string& items) {
    return std::string("hasTextDataManager = 1; ") + kGroups +
           " TXTDT_LU = [ { TXTDT_LCD = 25966; CHRS = 1; TXTDT_LU_SRP = [ " + items + " ]; } ];";
}

TEST(AudioTextDataManager, ItemsPointTheirTextsAndOpenTheirGroups) {
    const std::vector<uint8_t> b =
        Fill(Units("{ IDCD = 1; text = \"Disc.\"; }, { IDCD = 2; text = \"Grp\"; }, { IDCD = 3; },"
                   " { IDCD = 2; text = \"G2\"; }"));
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(audio_ifo::Text(b, 0, 12), "DVDATXTDT-MG");
    EXPECT_EQ(Be(b, 14, 2), 1u);
    EXPECT_EQ(Be(b, 16, 4), b.size() - 1);
    EXPECT_EQ(Be(b, 20, 2), 25966u);
    EXPECT_EQ(b[23], 1u);
    const size_t unit = Be(b, 24, 4);
    EXPECT_EQ(unit, 28u);
    // The unit's last byte is 45 for its 46-byte header, plus four 4-byte item pointers, plus the
    // texts "Disc.\t" (6), "Grp\t" (4) and "G2\t" (3). Item 3 has no text.
    EXPECT_EQ(Be(b, unit + 2, 2), 45u + 16 + 6 + 4 + 3);
    EXPECT_EQ(Be(b, unit + 4, 2), 46u);
    EXPECT_EQ(Be(b, unit + 6, 2), 50u);   // group 1 opens at the second pointer
    EXPECT_EQ(Be(b, unit + 8, 2), 58u);   // group 2 at the fourth
    EXPECT_EQ(Be(b, unit + 24, 2), 0u);   // group 1's first title is video only
    EXPECT_EQ(Be(b, unit + 26, 2), 58u);  // group 2's is audio only
    EXPECT_EQ(Be(b, unit + 42, 2), 4u);
    // Item 3 has no text and gets offset 0. The others pack one after another from offset 20: 20 +
    // 6 = 26 and 26 + 4 = 30.
    const uint32_t codes[] = {1, 2, 3, 2}, offsets[] = {20, 26, 0, 30};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(b[unit + 46 + 4 * k], codes[k]) << k;
        EXPECT_EQ(Be(b, unit + 46 + 4 * k + 2, 2), offsets[k]) << k;
    }
    // Offsets count from byte 42 of the unit.
    EXPECT_EQ(audio_ifo::Text(b, unit + 42 + 20, 6), "Disc.\t");
    EXPECT_EQ(audio_ifo::Text(b, unit + 42 + 30, 3), "G2\t");
}

TEST(AudioTextDataManager, AnEmptyUnitAndAMissingManager) {
    // Without hasTextDataManager, nothing is filled.
    EXPECT_TRUE(Fill(std::string(kGroups)).empty());
    const std::vector<uint8_t> b = Fill(Units(""));
    // An empty unit is the 28-byte manager header plus a 46-byte unit header with no item
    // pointers, and no group is opened.
    ASSERT_EQ(b.size(), 28u + 46);
    EXPECT_EQ(Be(b, 24, 4), 28u);
    EXPECT_EQ(Be(b, 28 + 4, 2), 46u);
    for (size_t at = 28 + 6; at < 28 + 42; ++at) EXPECT_EQ(b[at], 0u) << at;
}

TEST(AudioTextDataManager, RefusesMoreGroupStartsThanGroups) {
    try {
        // Three items open groups, but kGroups has only two.
        Fill(Units("{ IDCD = 2; }, { IDCD = 2; }, { IDCD = 2; }"));
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), "Text Data Manager has too many groups.");
    }
}

}  // namespace
}  // namespace lumora
