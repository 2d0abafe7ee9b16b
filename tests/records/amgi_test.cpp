/*
 * Tests the AMGI audio manager record. Its 2048-byte management table is followed by the title and
 * audio-only search tables, then the optional menu and text tables, each on 2048-byte boundaries.
 * Layout fills counts and start addresses from the vectors and returns the end offset, which Size
 * must match. Written serializes the record, and Attach over bytes rebuilds the vectors. Setters
 * and Layout throw rather than cut values, and tables whose vectors disagree throw BR_X naming the
 * record.
 */
#include "records/amgi.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "record_builders.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

using testing::Add;
using testing::AddMany;
using testing::Written;

// Each test starts from an empty root that is attached and cleared to its defaults; the builders
// take the owning record as parent.
class AudioManager : public ::testing::Test {
  protected:
    AudioManager() {
        amgi.Attach();
        amgi.Clear();
    }

    // Both search tables get the same count, because Layout refuses a root where they differ.
    void AddTitles(std::size_t count) {
        AddMany(amgi.ATT_SRPT.ATT_SRP, count, &amgi.ATT_SRPT);
        AddMany(amgi.AOTT_SRPT.AOTT_SRP, count, &amgi.AOTT_SRPT);
    }

    AMGI amgi;
    const AMGI_MAT& mat = amgi.AMGI_MAT;
};

TEST_F(AudioManager, FreshRootIsThreeBlocksWithoutOptionalTables) {
    // Three blocks: the management table at 0, the title table at 2048 and the audio-only table at
    // 4096.
    EXPECT_EQ(amgi.Size(0), 6144u);
    EXPECT_EQ(amgi.Layout(0, nullptr), 6144u);
    EXPECT_EQ(mat.AMGM_PGCI_UT_SA.Get(), 0u);
    EXPECT_EQ(mat.ATXTDT_MG_SA.Get(), 0u);
    const std::vector<Byte> bytes = Written(amgi);
    ASSERT_EQ(bytes.size(), 6144u);
    // Only the empty headers' zero counts stand at 2048 and 4096, so the whole file past the
    // management table is zero.
    for (std::size_t i = AMGI_MAT::kSize; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(AudioManager, LayoutRoundsTheOffsetBeforeTheManagementTable) {
    // From offset 1 the management table fills 2048..4095, so the title table starts at 4096
    // and the audio-only table at 6144.
    EXPECT_EQ(amgi.Layout(1, nullptr), 8192u);
    EXPECT_EQ(amgi.Size(1), 8192u);
    // Offset 2048 already lies on a boundary, so it ends at the same 8192 as offset 1.
    EXPECT_EQ(amgi.Layout(2048, nullptr), 8192u);
}

TEST_F(AudioManager, ThreeTitlesMakeA46ByteTitleTableAndLeaveTheAudioOnlyTableAt4096) {
    AddTitles(3);
    // 46 bytes is a 4-byte header plus 14 bytes per title, which still fits the block at 2048.
    ASSERT_EQ(amgi.ATT_SRPT.Size(0), 46u);
    ASSERT_EQ(amgi.Layout(0, nullptr), 6144u);
    amgi.ATT_SRPT.ATT_SRP[2].titleSetStartSector.Set(0xA1B2C3D4);
    amgi.AOTT_SRPT.AOTT_SRP[0].titleNumber.Set(7);
    const std::vector<Byte> bytes = Written(amgi);
    EXPECT_EQ(bytes[2048 + 1], 3);               // title count
    EXPECT_EQ(bytes[2048 + 4], 0x80);            // first ATT_CAT: audio title flag
    // Pointers lie 14 bytes apart, so the third begins at 4 + 28, and its start sector is
    // big-endian in its bytes 10 to 13.
    EXPECT_EQ(bytes[2048 + 4 + 28 + 10], 0xA1);  // third pointer's start sector
    EXPECT_EQ(bytes[2048 + 4 + 28 + 13], 0xD4);
    EXPECT_EQ(bytes[4096 + 1], 3);      // audio-only count
    EXPECT_EQ(bytes[4096 + 4], 0x80);   // AOTT_CAT audio title flag
    EXPECT_EQ(bytes[4096 + 4 + 9], 7);  // first pointer's title number
}

TEST_F(AudioManager, ClearedManagementTableHoldsOnlyItsDefaults) {
    const std::vector<Byte> bytes = Written(amgi);
    for (std::size_t i = 0; i < AMGI_MAT::kSize; ++i) {
        Byte expected = 0;
        if (i == 33) expected = 0x10;   // VERN
        if (i == 42) expected = 0x01;   // VLMS_ID side
        if (i == 256) expected = 0x43;  // AMGM_V_ATR: MPEG-2, display mode 3
        if (i == 350) expected = 0x80;  // AMGM_AST_ATR: coding mode 4
        ASSERT_EQ(bytes[i], expected) << "byte " << i;
    }
}

TEST_F(AudioManager, ManagementTableFieldsLieAtTheirOffsets) {
    AMGI_MAT& table = amgi.AMGI_MAT;
    table.HGR_INF.SetDigits(1234);
    table.TS_Ns.SetVideoTitleSets(2);
    table.TS_Ns.SetAudioTitleSets(5);
    table.ASVS_SA.Set(0x01020304);
    table.AMGM_SPST_Ns.SetCount(1);
    table.AMGM_AST_Ns.SetCount(1);
    table.AOTT_SRPT_SA.Set(9);
    const std::vector<Byte> bytes = Written(amgi);
    // HGR_INF holds decimal digits, one per nibble, so 1234 becomes 0x12 0x34. ASVS_SA is
    // big-endian over bytes 48 to 51.
    EXPECT_EQ(bytes[52], 0x12);
    EXPECT_EQ(bytes[53], 0x34);
    EXPECT_EQ(bytes[62], 2);
    EXPECT_EQ(bytes[63], 5);
    EXPECT_EQ(bytes[48], 1);
    EXPECT_EQ(bytes[51], 4);
    EXPECT_EQ(bytes[341], 1);
    EXPECT_EQ(bytes[349], 1);
    EXPECT_EQ(bytes[203], 9);
    table.HGR_INF.SetDigits(56789);  // a larger value keeps its lowest four digits
    EXPECT_EQ(Written(amgi)[52], 0x67);
}

TEST_F(AudioManager, CountSettersRefuseWhatTheFieldsCannotHold) {
    EXPECT_THROW(amgi.AMGI_MAT.TS_Ns.SetAudioTitleSets(100), std::runtime_error);
    EXPECT_THROW(amgi.AMGI_MAT.TS_Ns.SetVideoTitleSets(128), std::runtime_error);
    EXPECT_THROW(amgi.AMGI_MAT.AMGM_AST_Ns.SetCount(2), std::runtime_error);
    // A refused setter leaves the field as it was.
    EXPECT_EQ(amgi.AMGI_MAT.TS_Ns.ATS_Ns.Get(), 0u);
}

TEST_F(AudioManager, OptionalTablesFollowOnBlockBoundaries) {
    AddTitles(1);
    AMGM_PGCI_UT& menus = Add(amgi.AMGM_PGCI_UT, &amgi);
    Add(menus.AMGM_LU_SRP, &menus);
    AMGM_LU& unit = Add(menus.AMGM_LU, &menus);
    Add(unit.AMGM_PGCI_SRP, &unit);
    Add(unit.PGCI, &unit);
    ATXTDT_MG& text = Add(amgi.ATXTDT_MG, &amgi);
    Add(text.ATXTDT_LU_SRP, &text);
    Add(text.ATXTDT_LU, &text);

    const std::uint32_t size = amgi.Layout(0, nullptr);
    // Each optional table starts on the next 2048-byte boundary after what precedes it: menus at
    // 6144, text at 8192, end at 10240.
    EXPECT_EQ(mat.AMGM_PGCI_UT_SA.Get(), 6144u);
    EXPECT_EQ(mat.ATXTDT_MG_SA.Get(), 8192u);
    EXPECT_EQ(size, 10240u);
    EXPECT_EQ(amgi.Size(0), size);
    // Layout fills in these counts from the vectors and marks the language unit's menu as present.
    EXPECT_EQ(menus.AMGM_PGCI_UTI.LU_Ns.Get(), 1u);
    EXPECT_EQ(unit.AMGM_LUI.PGCI_SRP_Ns.Get(), 1u);
    EXPECT_EQ(menus.AMGM_LU_SRP[0].AMGM_EXST.menuExists.Get(), 1u);
    EXPECT_EQ(text.ATXTDT_MGI.ATXTDT_LU_Ns.Get(), 1u);
    const std::vector<Byte> bytes = Written(amgi);
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes[6144 + 1], 1);  // language units
    EXPECT_EQ(bytes[8192 + 15], 1);

    // A root attached again over the laid-out management table finds both optional tables.
    AMGI again;
    std::vector<Byte> copy(bytes);
    Byte* cursor = copy.data();
    again.Attach(&cursor, nullptr);
    // Attach consumes only the management table; the optional tables are reached through their
    // start addresses.
    EXPECT_EQ(cursor, copy.data() + AMGI_MAT::kSize);
    EXPECT_EQ(again.AMGM_PGCI_UT.size(), 1u);
    EXPECT_EQ(again.ATXTDT_MG.size(), 1u);
}

TEST_F(AudioManager, SecondAttachChangesNothing) {
    AddTitles(2);
    amgi.AMGI_MAT.APFlag.Set(3);
    amgi.Attach();
    EXPECT_EQ(amgi.ATT_SRPT.ATT_SRP.size(), 2u);
    EXPECT_EQ(amgi.AMGI_MAT.APFlag.Get(), 3u);
}

TEST_F(AudioManager, TextLanguageUnitStoresItsCountsAndSizesBackFromThem) {
    ATXTDT_LU unit = testing::Fresh<ATXTDT_LU>();
    AddMany(unit.IT_ATXT_SRP, 2, &unit);
    AddMany(unit.IT_ATXT, 5, &unit);
    // 46 header bytes, two 4-byte pointers and five one-byte items make 59. The end address is the
    // last byte, 46 + 8 + 5 - 1 = 58.
    EXPECT_EQ(unit.Layout(100, nullptr), 100u + 46 + 8 + 5);
    EXPECT_EQ(unit.ATXTDTI.IT_ATXT_SRP_Ns.Get(), 2u);
    EXPECT_EQ(unit.ATXTDT_LUI.ATXTDT_LU_EA.Get(), 58u);

    std::vector<Byte> bytes = Written(unit);
    ASSERT_EQ(bytes.size(), 59u);
    ATXTDT_LU parsed;
    Byte* cursor = bytes.data();
    parsed.Attach(&cursor, nullptr);
    EXPECT_EQ(parsed.IT_ATXT_SRP.size(), 2u);
    EXPECT_EQ(parsed.IT_ATXT.size(), 5u);

    // The end address 58 fits in this low byte, so zeroing it makes the address 0.
    bytes[3] = 0;  // end address 0: no text, whatever the item count
    ATXTDT_LU no_end;
    cursor = bytes.data();
    no_end.Attach(&cursor, nullptr);
    EXPECT_EQ(no_end.IT_ATXT_SRP.size(), 2u);
    EXPECT_TRUE(no_end.IT_ATXT.empty());
}

TEST_F(AudioManager, WideValuesAreRefusedNotCut) {
    ATXTDT_LU unit = testing::Fresh<ATXTDT_LU>();
    // With no pointers the end address is 45 plus the item count, so 65491 items give 65536, one
    // past 65535.
    AddMany(unit.IT_ATXT, 65535 - 45 + 1, &unit);
    EXPECT_THROW(unit.Layout(0, nullptr), std::runtime_error);

    AddTitles(4681);  // end address 3 + 14 x 4681 = 65537
    EXPECT_THROW(amgi.Layout(0, nullptr), std::runtime_error);
    // 4680 titles give an end address of 3 + 14 x 4680 = 65523, which fits.
    amgi.ATT_SRPT.ATT_SRP.pop_back();
    amgi.AOTT_SRPT.AOTT_SRP.pop_back();
    EXPECT_NO_THROW(amgi.Layout(0, nullptr));
    EXPECT_LE(amgi.ATT_SRPT.Size(0) - 1, 65535u);
}

TEST_F(AudioManager, TablesWhoseVectorsDisagreeAreInconsistent) {
    const auto expect_failure = [&](const char* record) {
        try {
            amgi.Layout(0, nullptr);
            ADD_FAILURE() << record;
        } catch (const BR_X& error) {
            EXPECT_EQ(std::string(error.what()).rfind(std::string(record) + " self-consistancy", 0),
                      0u)
                << error.what();
        }
    };
    // Each step makes one table inconsistent, checks that the error names it, then repairs it
    // before the next step.
    AddMany(amgi.ATT_SRPT.ATT_SRP, 2, &amgi.ATT_SRPT);
    Add(amgi.AOTT_SRPT.AOTT_SRP, &amgi.AOTT_SRPT);
    expect_failure("AMGI");
    Add(amgi.AOTT_SRPT.AOTT_SRP, &amgi.AOTT_SRPT);

    AMGM_PGCI_UT& menus = Add(amgi.AMGM_PGCI_UT, &amgi);
    Add(menus.AMGM_LU, &menus);
    expect_failure("AMGM_PGCI_UT");
    Add(menus.AMGM_LU_SRP, &menus);
    // The language unit now has a program chain but no pointer to it, so the failure moves down to
    // AMGM_LU.
    Add(menus.AMGM_LU[0].PGCI, &menus.AMGM_LU[0]);
    expect_failure("AMGM_LU");
    amgi.AMGM_PGCI_UT.clear();

    ATXTDT_MG& text = Add(amgi.ATXTDT_MG, &amgi);
    Add(text.ATXTDT_LU_SRP, &text);
    // A text pointer without a language unit.
    expect_failure("ATXTDT_MG");
}

TEST_F(AudioManager, DumpNamesEveryTable) {
    AddTitles(1);
    std::ostringstream out;
    // Dump labels every table and every vector element with its index.
    amgi.Dump(out);
    for (const char* name : {"AMGI_MAT:", "ATT_SRPT:", "AOTT_SRPT:", "HGR_INF:", "ATT_SRP[0]:"})
        EXPECT_NE(out.str().find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace lumora
