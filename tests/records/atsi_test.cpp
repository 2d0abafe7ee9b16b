/*
 * Tests the ATSI audio title set record and its program chains. The root is a 2048-byte management
 * table followed by the program chain table. A chain holds a 16-byte header, 20-byte program
 * entries and 12-byte cell entries, plus optional still tables of 6-byte pointers and 10-byte
 * stills. Layout sets counts and start addresses from the vectors and returns the end offset. It
 * throws when a value overflows its field, or when related vectors disagree, with a BR_X message
 * that begins with the record name. Copies rebuild every element in their own buffers.
 */
#include "records/atsi.h"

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

// Each test starts from an empty root that is attached and reset to its defaults.
class AudioTitleSet : public ::testing::Test {
  protected:
    AudioTitleSet() {
        atsi.Attach();
        atsi.Clear();
    }

    // Adds one search pointer and one program chain together so the table stays consistent, then
    // fills the chain.
    ATS_PGC& AddProgramChain(std::size_t programs, std::size_t cells) {
        Add(atsi.ATS_PGCIT.ATS_PGCI_SRP, &atsi.ATS_PGCIT);
        ATS_PGC& pgc = Add(atsi.ATS_PGCIT.ATS_PGC, &atsi.ATS_PGCIT);
        AddMany(pgc.ATS_PGIT.ATS_PGI, programs, &pgc.ATS_PGIT);
        AddMany(pgc.ATS_C_PBIT.ATS_C_PBI, cells, &pgc.ATS_C_PBIT);
        return pgc;
    }

    ATSI atsi;
};

TEST_F(AudioTitleSet, FreshRootIsTwoBlocks) {
    EXPECT_EQ(atsi.Size(0), 4096u);
    EXPECT_EQ(atsi.Layout(0, nullptr), 4096u);
    const std::vector<Byte> bytes = Written(atsi);
    ASSERT_EQ(bytes.size(), 4096u);
    // Only byte 33 holds a default; the rest, including the empty program chain table at 2048, is
    // zero.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], i == 33 ? 0x10 : 0x00) << "byte " << i;
}

TEST_F(AudioTitleSet, LayoutLeavesTheManagementTableAlone) {
    AddProgramChain(2, 2);
    const std::vector<Byte> before = Written(atsi);
    EXPECT_EQ(atsi.Layout(0, nullptr), 4096u);
    const std::vector<Byte> after = Written(atsi);
    // Layout leaves the management table unchanged; only the program chain table past 2048
    // changes.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 2048, after.begin()));
    EXPECT_EQ(atsi.ATS_PGCIT.ATS_PGCITI.ATS_PGCI_SRP_Ns.Get(), 1u);
    EXPECT_EQ(after[2048 + 1], 1);
}

TEST_F(AudioTitleSet, CodingModeAttributesTakeTheDvdAudioCodes) {
    const struct {
        const char* name;
        unsigned assignment;
        std::uint16_t bits1, bits2;
        std::uint32_t rate1, rate2;
        bool mlp;
        Byte byte0, byte2, byte3, byte4;
    } cases[] = {
        {"16/48 stereo", 1, 16, 16, 48000, 48000, false, 0x00, 0x0F, 0x0F, 1},
        {"24/96 over 16/48", 8, 24, 16, 96000, 48000, true, 0x01, 0x20, 0x10, 8},
        {"20/44.1 mono", 0, 20, 16, 44100, 44100, false, 0x00, 0x1F, 0x8F, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        PCMCodingMode mode;
        mode.SetAudioType(c.mlp ? kAudioTypeMLP48 : kAudioTypeAPCM48);
        mode.SetSamplingRate(c.rate1, 1);
        mode.SetSamplingRate(c.rate2, 2);
        mode.SetBitsPerSample(c.bits1, 1);
        mode.SetBitsPerSample(c.bits2, 2);
        mode.SetChannelAssignment(c.assignment);
        // Coding mode records are 16 bytes each from byte 256. The expected bytes are what the
        // setters produce for each case.
        atsi.ATSI_MAT.CodingModeAttributes(i).Store(mode);
        const std::vector<Byte> bytes = Written(atsi);
        const std::size_t at = 256 + 16 * i;
        EXPECT_EQ(bytes[at + 0], c.byte0) << c.name;
        EXPECT_EQ(bytes[at + 2], c.byte2) << c.name;
        EXPECT_EQ(bytes[at + 3], c.byte3) << c.name;
        EXPECT_EQ(bytes[at + 4], c.byte4) << c.name;
    }
}

TEST_F(AudioTitleSet, DownMixPhaseFlagsExistForTenCoefficients) {
    const std::vector<Byte> cleared = Written(atsi);
    const struct {
        int position;
        std::size_t byte;
        Byte value;
    } cases[] = {{1, 0, 0x40}, {5, 0, 0x04}, {6, 1, 0x80}, {8, 1, 0x20}, {11, 1, 0x04}};
    for (const auto& c : cases) {
        PCMDownMix mix;
        mix.SetCoefficientIndex(c.position, 0, true);
        ATS_DM_COEFT& table = atsi.ATSI_MAT.DownMixTable(15);
        // Clearing between cases keeps the earlier case's flag out of this one.
        table.Clear();
        table.Store(mix);
        const std::vector<Byte> bytes = Written(atsi);
        // Down-mix tables are 18 bytes each from byte 384.
        const std::size_t at = 384 + 18 * 15;
        EXPECT_EQ(bytes[at + c.byte], c.value) << c.position;
        EXPECT_EQ(bytes[at + 1 - c.byte], 0) << c.position;
    }
    // Positions 0 and 7 have no phase flag, so asking for one leaves the written bytes as they
    // are.
    for (int position : {0, 7}) {
        PCMDownMix mix;
        mix.SetCoefficientIndex(position, 0, true);
        PCMDownMix plain;
        plain.SetCoefficientIndex(position, 0, false);
        ATS_DM_COEFT& table = atsi.ATSI_MAT.DownMixTable(0);
        table.Store(plain);
        const std::vector<Byte> normal = Written(atsi);
        table.Store(mix);
        EXPECT_EQ(Written(atsi), normal) << position;
    }
    EXPECT_FALSE(ATS_DM_COEFT::HasPhaseFlag(0));
    EXPECT_TRUE(ATS_DM_COEFT::HasPhaseFlag(6));
    EXPECT_FALSE(ATS_DM_COEFT::HasPhaseFlag(7));
}

TEST_F(AudioTitleSet, DownMixCoefficientsAreInterleavedLeftAndRight) {
    PCMDownMix mix;
    for (int k = 0; k < PCMDownMix::kPositions; ++k)
        mix.SetCoefficientIndex(k, static_cast<std::uint8_t>(10 + k), false);
    atsi.ATSI_MAT.DownMixTable(1).Store(mix);
    const std::vector<Byte> bytes = Written(atsi);
    const std::size_t at = 384 + 18;
    // Position k goes to byte 2 + 2k and position k + 6 to the byte after it, so positions 0 and 6
    // fill bytes 2 and 3.
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(bytes[at + 2 + 2 * k], 10 + k);
        EXPECT_EQ(bytes[at + 3 + 2 * k], 16 + k);
    }
}

TEST_F(AudioTitleSet, NinthCodingModeAndSeventeenthDownMixAreRefused) {
    // There are eight coding mode records (0 to 7) and sixteen down-mix tables (0 to 15); an index
    // past them throws.
    EXPECT_NO_THROW(atsi.ATSI_MAT.CodingModeAttributes(7));
    EXPECT_THROW(atsi.ATSI_MAT.CodingModeAttributes(8), std::runtime_error);
    EXPECT_NO_THROW(atsi.ATSI_MAT.DownMixTable(15));
    EXPECT_THROW(atsi.ATSI_MAT.DownMixTable(16), std::runtime_error);
}

TEST_F(AudioTitleSet, CopyHoldsItsElementsInItsOwnStorage) {
    atsi.ATSI_MAT.ATS_EA.Set(777);
    atsi.ATSI_MAT.CodingModeAttributes(3).channelAssignment.Set(12);
    ATS_PGC& pgc = AddProgramChain(2, 3);
    pgc.ATS_PGIT.ATS_PGI[1].length.Set(5555);
    ATS_ASV_PBIT& stills = Add(pgc.ATS_ASV_PBIT, &pgc);
    AddMany(stills.ATS_PG_ASV_PBI_SRP, 2, &stills);
    Add(stills.ATS_ASV_PBI, &stills).displayTime.Set(42);
    atsi.Layout(0, nullptr);

    // The copy is taken after Layout, so its bytes must match now and must stay unchanged when the
    // original is edited.
    ATSI copy(atsi);
    const std::vector<Byte> written = Written(atsi);
    EXPECT_EQ(Written(copy), written);
    atsi.ATSI_MAT.ATS_EA.Set(1);
    pgc.ATS_PGIT.ATS_PGI[1].length.Set(1);
    stills.ATS_ASV_PBI[0].displayTime.Set(1);
    EXPECT_EQ(Written(copy), written);
    const ATS_PGC& copied = copy.ATS_PGCIT.ATS_PGC.at(0);
    // Different buffers at each level show that the copy owns its storage.
    EXPECT_NE(copied.buffer, pgc.buffer);
    EXPECT_NE(copied.ATS_PGIT.ATS_PGI[1].buffer, pgc.ATS_PGIT.ATS_PGI[1].buffer);
    EXPECT_NE(copy.ATSI_MAT.buffer, atsi.ATSI_MAT.buffer);
    EXPECT_EQ(copied.ATS_ASV_PBIT.at(0).ATS_ASV_PBI.at(0).displayTime.Get(), 42u);

    ATSI unattached;
    ATSI empty_copy(unattached);
    // Copying a root that was never attached gives a copy that is not attached either.
    EXPECT_FALSE(empty_copy.attached);
}

TEST_F(AudioTitleSet, SecondAttachChangesNothing) {
    AddProgramChain(1, 1);
    atsi.ATSI_MAT.ATSI_EA.Set(5);
    // Attach on a root that is already attached keeps its vectors and field values.
    atsi.Attach();
    EXPECT_EQ(atsi.ATS_PGCIT.ATS_PGC.size(), 1u);
    EXPECT_EQ(atsi.ATSI_MAT.ATSI_EA.Get(), 5u);
}

TEST_F(AudioTitleSet, ProgramChainCategoryAndSearchPointersDisagreeingAreRefused) {
    ATS_PGC& pgc = AddProgramChain(1, 1);
    (void)pgc;
    ATS_PGCI_SRP& pointer = atsi.ATS_PGCIT.ATS_PGCI_SRP[0];
    pointer.ATS_PGC_CAT.entry.Set(1);
    pointer.ATS_PGC_CAT.titleNumber.Set(3);
    pointer.ATS_PGC_CAT.blockMode.Set(3);
    pointer.ATS_PGC_CAT.blockType.Set(2);
    pointer.ATS_PGC_CAT.channelClass.Set(1);
    pointer.ATS_PGC_CAT.codingMode.Set(1);
    atsi.Layout(0, nullptr);
    const std::vector<Byte> bytes = Written(atsi);
    // The first pointer's category lies at 2048 + 8 to 10, holding the values set above.
    EXPECT_EQ(bytes[2048 + 8], 0x83);
    EXPECT_EQ(bytes[2048 + 9], 0xE1);
    EXPECT_EQ(bytes[2048 + 10], 0x01);

    // A second pointer with only one program chain makes the table disagree with itself.
    Add(atsi.ATS_PGCIT.ATS_PGCI_SRP, &atsi.ATS_PGCIT);
    try {
        atsi.Layout(0, nullptr);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(std::string(error.what()).rfind("ATS_PGCIT self-consistancy", 0), 0u);
    }
}

// Each test works on a lone program chain that has been attached and cleared.
class AudioProgramChain : public ::testing::Test {
  protected:
    AudioProgramChain() {
        pgc.Attach();
        pgc.Clear();
    }

    void Fill(std::size_t programs, std::size_t cells) {
        AddMany(pgc.ATS_PGIT.ATS_PGI, programs, &pgc.ATS_PGIT);
        AddMany(pgc.ATS_C_PBIT.ATS_C_PBI, cells, &pgc.ATS_C_PBIT);
    }

    // Adds one still table to the chain with the given numbers of search pointers and stills.
    ATS_ASV_PBIT& AddStills(std::size_t pointers, std::size_t stills) {
        ATS_ASV_PBIT& table = Add(pgc.ATS_ASV_PBIT, &pgc);
        AddMany(table.ATS_PG_ASV_PBI_SRP, pointers, &table);
        AddMany(table.ATS_ASV_PBI, stills, &table);
        return table;
    }

    ATS_PGC pgc;
    const ATS_PGC_GI& gi = pgc.ATS_PGC_GI;
};

TEST_F(AudioProgramChain, ThreeProgramsAndFiveCellsMake136Bytes) {
    Fill(3, 5);
    // 16 header bytes + 3 x 20 for programs + 5 x 12 for cells = 136.
    EXPECT_EQ(pgc.Size(0), 136u);
    EXPECT_EQ(pgc.Layout(0, nullptr), 136u);
    EXPECT_EQ(gi.ATS_PGC_CNT.programs.Get(), 3u);
    EXPECT_EQ(gi.ATS_PGC_CNT.cells.Get(), 5u);
    // With no still table the stills start address stays 0.
    EXPECT_EQ(gi.stillsStart.Get(), 0u);
    const std::vector<Byte> bytes = Written(pgc);
    ASSERT_EQ(bytes.size(), 136u);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 5);
}

TEST_F(AudioProgramChain, StillsStartIsCountedFromTheProgramChainsFirstByte) {
    Fill(2, 2);
    AddStills(2, 3);
    // Wherever the program chain lies, the still table follows its 16 + 40 + 24 bytes.
    for (std::uint32_t offset : {0u, 2056u, 65536u - 80u, 70000u}) {
        const std::uint32_t end = pgc.Layout(offset, nullptr);
        EXPECT_EQ(gi.stillsStart.Get(), 80u) << offset;
        // The still table sits 16 + 40 + 24 = 80 bytes in, followed by two 6-byte pointers and
        // three 10-byte stills.
        EXPECT_EQ(end, offset + 80 + 12 + 30) << offset;
        EXPECT_EQ(pgc.Size(offset), end) << offset;
    }
    const std::vector<Byte> bytes = Written(pgc);
    EXPECT_EQ(bytes.size(), 122u);
    // Written alone from offset 0, the stills start address ends at byte 15.
    EXPECT_EQ(bytes[15], 80);
}

TEST_F(AudioProgramChain, StillCountFollowsTheSpanOfTheSearchPointers) {
    Fill(2, 2);
    ATS_ASV_PBIT& table = AddStills(2, 0);
    table.ATS_PG_ASV_PBI_SRP[0].firstStill.Set(12);
    table.ATS_PG_ASV_PBI_SRP[0].lastStillEnd.Set(41);
    table.ATS_PG_ASV_PBI_SRP[1].firstStill.Set(42);
    table.ATS_PG_ASV_PBI_SRP[1].lastStillEnd.Set(61);
    pgc.Layout(0, nullptr);
    // Each pointer's span from firstStill to lastStillEnd counts 10-byte stills: (41 - 12 + 1) /
    // 10 = 3 and (61 - 42 + 1) / 10 = 2, so 5 in all.
    EXPECT_EQ(AsvStillCount(table.ATS_PG_ASV_PBI_SRP), 5u);
    table.AttachElements();  // sizes again from the pointers it holds
    EXPECT_EQ(table.ATS_PG_ASV_PBI_SRP.size(), 2u);
    EXPECT_EQ(table.ATS_ASV_PBI.size(), 5u);

    ATS_ASV_PBIT zeros;
    // With no bytes, the pointer count comes from the parent chain's two programs, and the zeroed
    // pointers span no stills.
    zeros.Attach(nullptr, &pgc);
    EXPECT_EQ(zeros.ATS_PG_ASV_PBI_SRP.size(), 2u);
    EXPECT_TRUE(zeros.ATS_ASV_PBI.empty());
}

TEST_F(AudioProgramChain, ProgramChainAttachedOverItsBytesSizesItsTables) {
    Fill(2, 4);
    AddStills(2, 0);
    pgc.Layout(0, nullptr);
    std::vector<Byte> bytes = Written(pgc);
    ATS_PGC parsed;
    Byte* cursor = bytes.data();
    // Attach sizes each table from the counts written into the bytes.
    parsed.Attach(&cursor, nullptr);
    EXPECT_EQ(parsed.ATS_PGIT.ATS_PGI.size(), 2u);
    EXPECT_EQ(parsed.ATS_C_PBIT.ATS_C_PBI.size(), 4u);
    ASSERT_EQ(parsed.ATS_ASV_PBIT.size(), 1u);
    EXPECT_EQ(parsed.ATS_ASV_PBIT[0].ATS_PG_ASV_PBI_SRP.size(), 2u);
}

TEST_F(AudioProgramChain, StillSearchPointersMustMatchThePrograms) {
    Fill(3, 3);
    // Two still pointers for three programs.
    AddStills(2, 1);
    try {
        pgc.Layout(0, nullptr);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(std::string(error.what()).rfind("ATS_PGC self-consistancy failure", 0), 0u)
            << error.what();
    }
}

TEST_F(AudioProgramChain, WideCountsAndOffsetsAreRefused) {
    const struct {
        const char* name;
        std::size_t programs, cells, pointers, stills;
        bool fits;
    } cases[] = {
        {"127 programs", 127, 1, 0, 0, true},
        {"128 programs", 128, 1, 0, 0, false},
        {"255 cells", 1, 255, 0, 0, true},
        {"256 cells", 1, 256, 0, 0, false},
        {"still table of 65536 bytes", 1, 1, 1, 6553, true},
        {"still table of 65546 bytes", 1, 1, 1, 6554, false},
        {"stills after 65535 bytes", 127, 255, 127, 1, true},
    };
    for (const auto& c : cases) {
        ATS_PGC one = testing::Fresh<ATS_PGC>();
        AddMany(one.ATS_PGIT.ATS_PGI, c.programs, &one.ATS_PGIT);
        AddMany(one.ATS_C_PBIT.ATS_C_PBI, c.cells, &one.ATS_C_PBIT);
        // The pointer count follows c.programs; c.pointers only decides whether a still table
        // exists.
        if (c.pointers > 0) {
            ATS_ASV_PBIT& table = Add(one.ATS_ASV_PBIT, &one);
            AddMany(table.ATS_PG_ASV_PBI_SRP, c.programs, &table);
            AddMany(table.ATS_ASV_PBI, c.stills, &table);
        }
        // 127 programs and 255 cells are the largest counts accepted. A still table of 6 + 10 x
        // 6553 = 65536 bytes fits, but 6554 stills make 65546 and throw.
        if (c.fits)
            EXPECT_NO_THROW(one.Layout(0, nullptr)) << c.name;
        else
            EXPECT_THROW(one.Layout(0, nullptr), std::runtime_error) << c.name;
    }
}

TEST_F(AudioProgramChain, RecordFieldsLieAtTheirOffsets) {
    Fill(1, 1);
    ATS_ASV_PBIT& table = AddStills(1, 1);
    ATS_PGI& program = pgc.ATS_PGIT.ATS_PGI[0];
    program.ATS_PG_CNT.discontinuity1.Set(1);
    program.ATS_PG_CNT.field2.Set(0x1234);
    program.entryCell.Set(1);
    program.thirdValue.Set(0xCAFEF00D);
    ATS_C_PBI& cell = pgc.ATS_C_PBIT.ATS_C_PBI[0];
    cell.ATS_C_TY.cellType.Set(2);
    cell.lastSector.Set(0x01020304);
    table.ATS_PG_ASV_PBI_SRP[0].ASV_DMOD.displayMode.Set(1);
    table.ATS_PG_ASV_PBI_SRP[0].lastStillEnd.Set(15);
    ATS_ASV_PBI& still = table.ATS_ASV_PBI[0];
    still.startEffectMode.Set(3);
    still.endEffectTime.Set(9);
    pgc.Layout(0, nullptr);
    const std::vector<Byte> bytes = Written(pgc);
    // 16 + 20 + 12 + 6 + 10 = 64 bytes: the program starts at 16, the cell at 36, the pointer at
    // 48 and the still at 54.
    ASSERT_EQ(bytes.size(), 16u + 20 + 12 + 6 + 10);
    EXPECT_EQ(bytes[16], 0x80);
    EXPECT_EQ(bytes[18], 0x12);
    EXPECT_EQ(bytes[20], 1);
    EXPECT_EQ(bytes[30], 0xCA);
    EXPECT_EQ(bytes[37], 0x80);
    EXPECT_EQ(bytes[47], 0x04);
    EXPECT_EQ(bytes[49], 0x01);
    EXPECT_EQ(bytes[53], 15);
    EXPECT_EQ(bytes[62], 0x30);
    EXPECT_EQ(bytes[63], 0x09);
    std::ostringstream out;
    pgc.Dump(out);
    EXPECT_NE(out.str().find("ATS_ASV_PBI[0]:"), std::string::npos);
}

// Counts read from damaged bytes never size vectors past the bytes that are there.
TEST(AudioProgramChainBytes, AttachWithinRefusesCountsPastTheBytesThere) {
    ATS_PGC pgc = testing::Fresh<ATS_PGC>();
    AddMany(pgc.ATS_PGIT.ATS_PGI, 2, &pgc.ATS_PGIT);
    AddMany(pgc.ATS_C_PBIT.ATS_C_PBI, 3, &pgc.ATS_C_PBIT);
    pgc.Layout(0, nullptr);
    std::vector<Byte> bytes = Written(pgc);
    // 16 + 2 x 20 + 3 x 12 = 92 bytes.
    ASSERT_EQ(bytes.size(), 16u + 40 + 36);

    ATS_PGC whole;
    Byte* cursor = bytes.data();
    whole.AttachWithin(&cursor, bytes.size());
    EXPECT_EQ(whole.ATS_C_PBIT.ATS_C_PBI.size(), 3u);

    // 127 programs would need 16 + 127 x 20 = 2556 bytes, far past the 92 there.
    bytes[2] = 127;  // programs
    ATS_PGC damaged;
    cursor = bytes.data();
    EXPECT_THROW(damaged.AttachWithin(&cursor, bytes.size()), std::runtime_error);
}

}  // namespace
}  // namespace lumora
