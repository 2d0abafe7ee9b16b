/*
 * Checks the SAPPT table: one 16384-byte block holding at most 314 entries, which EightCopies
 * writes eight times to make a 131072-byte file. The fixture attaches and clears the table once.
 * Each copy is written with relayout, so the stored count always follows the entry vector. The
 * tests pin the byte offsets of the header and entry fields and check that an entry copy owns its
 * bytes.
 */
#include "records/sappt.h"

#include <gtest/gtest.h>

#include "record_builders.h"

namespace lumora {
namespace {

using testing::AddMany;

class PlayPointers : public ::testing::Test {
  protected:
    PlayPointers() {
        table.Attach();
        table.Clear();
    }

    // Each write lays the table out again, so entries added after an earlier Layout are counted.
    std::vector<Byte> EightCopies() {
        MemorySink sink;
        for (int copy = 0; copy < 8; ++copy) table.Write(sink, true);
        return sink.Bytes();
    }

    SAPPT table;
};

TEST_F(PlayPointers, EmptyTableFillsOneBlockAndEightCopiesFillTheFile) {
    EXPECT_EQ(table.Size(0), 16384u);
    EXPECT_EQ(table.Layout(0, nullptr), 16384u);
    const std::vector<Byte> file = EightCopies();
    ASSERT_EQ(file.size(), 131072u);
    for (std::size_t i = 0; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;
}

TEST_F(PlayPointers, BlockHoldsAtMost314Entries) {
    const struct {
        std::size_t entries;
        bool fits;
    } cases[] = {{1, true}, {314, true}, {315, false}};
    for (const auto& c : cases) {
        table.SAPP.clear();
        AddMany(table.SAPP, c.entries, &table);
        if (!c.fits) {
            EXPECT_THROW(table.Layout(0, nullptr), std::runtime_error) << c.entries;
            EXPECT_THROW(table.Size(0), std::runtime_error) << c.entries;
            MemorySink sink;
            EXPECT_THROW(table.Write(sink, false), std::runtime_error) << c.entries;
            // The check happens before any byte goes out, so a refused write leaves the sink
            // empty.
            EXPECT_EQ(sink.Position(), 0u) << "nothing written";
            continue;
        }
        EXPECT_EQ(table.Layout(0, nullptr), 16384u) << c.entries;
        EXPECT_EQ(EightCopies().size(), 131072u) << c.entries;
    }
}

TEST_F(PlayPointers, FullBlockEndsWith38ZeroBytes) {
    AddMany(table.SAPP, 314, &table);
    // Setting all ones in lastSector shows where the last entry's bytes end.
    for (auto& entry : table.SAPP) entry.lastSector.Set(0xFFFFFFFF);
    const std::vector<Byte> file = EightCopies();
    for (std::size_t copy = 0; copy < 8; ++copy) {
        const std::size_t block = copy * 16384;
        // 0x013A is 314, stored big-endian at offset 12.
        EXPECT_EQ(file[block + 12], 0x01);  // 314 entries
        EXPECT_EQ(file[block + 13], 0x3A);
        EXPECT_EQ(file[block + 16345], 0);  // the last entry's reserved bytes
        EXPECT_EQ(file[block + 16343], 0xFF);
        // Entries start at offset 18 and the last one ends at 16345, so with 314 entries each
        // takes (16346 - 18) / 314 = 52 bytes; 38 zero bytes pad the block.
        for (std::size_t i = 16346; i < 16384; ++i) ASSERT_EQ(file[block + i], 0) << copy << i;
    }
}

TEST_F(PlayPointers, WriteWithRelayoutStoresTheCountOfAResizedTable) {
    // Layout runs while the table is empty, so the count of 3 in both copies can only come from
    // the relayout inside each write.
    table.Layout(0, nullptr);
    AddMany(table.SAPP, 3, &table);
    const std::vector<Byte> file = EightCopies();
    EXPECT_EQ(file[13], 3);
    EXPECT_EQ(file[16384 + 13], 3);
}

TEST_F(PlayPointers, EntryFieldsLieAtTheirOffsets) {
    SAPP& entry = testing::Add(table.SAPP, &table);
    entry.groupNumber.Set(2);
    entry.trackNumber.Set(9);
    entry.SAPP_ATR.mlp.Set(1);
    entry.SAPP_ATR.quantization2.Set(15);
    entry.SAPP_ATR.channelAssignment.Set(20);
    entry.SAPP_DM_COEFT.coefficient[6].Set(0x77);
    entry.firstSector.Set(0x11223344);
    table.SAPPTI.CNT_TY.tracksCut.Set(1);
    table.SAPPTI.SAPP_HGR_INF.SetDigits(4321);
    const std::vector<Byte> file = EightCopies();
    EXPECT_EQ(file[14], 0x01);
    // SetDigits stores 4321 as one decimal digit per nibble: 0x43 0x21.
    EXPECT_EQ(file[16], 0x43);
    EXPECT_EQ(file[17], 0x21);
    const std::size_t at = 18;
    EXPECT_EQ(file[at + 0], 2);
    EXPECT_EQ(file[at + 1], 9);
    EXPECT_EQ(file[at + 14], 0x10);
    EXPECT_EQ(file[at + 15], 0x0F);
    EXPECT_EQ(file[at + 17], 20);
    EXPECT_EQ(file[at + 20 + 3], 0x77);  // right coefficient of source channel 0
    EXPECT_EQ(file[at + 38], 0x11);
    EXPECT_EQ(file[at + 41], 0x44);
}

TEST_F(PlayPointers, CopiedEntryHoldsEveryValueInItsOwnStorage) {
    SAPP& entry = testing::Add(table.SAPP, &table);
    entry.length.Set(1234567);
    entry.SAPP_ATR.timeDiscontinuity.Set(1);
    entry.SAPP_DM_COEFT.phase[11].Set(1);
    entry.lastSector.Set(99);
    SAPP copy(entry);
    entry.length.Set(1);
    EXPECT_EQ(copy.length.Get(), 1234567u);
    EXPECT_EQ(copy.SAPP_ATR.timeDiscontinuity.Get(), 1u);
    EXPECT_EQ(copy.SAPP_DM_COEFT.phase[11].Get(), 1u);
    EXPECT_EQ(copy.lastSector.Get(), 99u);
    EXPECT_NE(copy.buffer, entry.buffer);
}

}  // namespace
}  // namespace lumora
