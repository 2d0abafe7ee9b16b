/*
 * Tests PGCI's layout of a program chain: 236 bytes of general information and then optional
 * command, program map, cell playback and cell position tables. Layout computes the size, stores
 * each table's start offset and the counts in PGC_GI, and refuses counts or offsets that its
 * fields cannot hold. ProgramChain builds chains with chosen counts through the Add and AddMany
 * builders, and Written serializes them. Further tests cover the cleared playback time,
 * independent copies, and attaching to written bytes, where the tables are sized from the stored
 * fields.
 */
#include "records/pgci.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "record_builders.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

using testing::Add;
using testing::AddMany;
using testing::Written;

// Cells are added to both cell tables in equal numbers, since Layout requires the two tables to be
// the same length.
PGCI ProgramChain(std::size_t pre, std::size_t cell_commands, std::size_t programs,
                  std::size_t cells) {
    PGCI pgc = testing::Fresh<PGCI>();
    PGC_CMDT& commands = Add(pgc.PGC_CMDT, &pgc);
    AddMany(commands.PRE_CMD, pre, &commands);
    AddMany(commands.C_CMD, cell_commands, &commands);
    AddMany(Add(pgc.PGC_PGMAP, &pgc).EN_CN, programs, nullptr);
    AddMany(Add(pgc.C_PBIT, &pgc).C_PBI, cells, nullptr);
    AddMany(Add(pgc.C_POSIT, &pgc).C_POSI, cells, nullptr);
    return pgc;
}

TEST(PGCI, LayoutPlacesTablesAndStoresCounts) {
    PGCI pgc = ProgramChain(2, 1, 3, 4);
    // Worked example: 236 of general information; a command table of 8 + 3 × 8 = 32 bytes ends at
    // 268; a 3-byte program map padded to 4 ends at 272; 4 × 24 bytes of cell playback end at 368;
    // 4 × 4 bytes of cell position end at 384.
    EXPECT_EQ(pgc.Size(0), 384u);
    EXPECT_EQ(pgc.Layout(0, nullptr), 384u);
    const PGC_GI& gi = pgc.PGC_GI;
    EXPECT_EQ(gi.PGC_CMDT_SA.Get(), 236u);
    EXPECT_EQ(gi.PGC_PGMAP_SA.Get(), 268u);
    EXPECT_EQ(gi.C_PBIT_SA.Get(), 272u);
    EXPECT_EQ(gi.C_POSIT_SA.Get(), 368u);
    EXPECT_EQ(gi.PGC_CNT.PGC_PG_Ns.Get(), 3u);
    EXPECT_EQ(gi.PGC_CNT.PGC_C_Ns.Get(), 4u);
    const PGC_CMDTI& counts = pgc.PGC_CMDT[0].PGC_CMDTI;
    EXPECT_EQ(counts.PRE_CMD_Ns.Get(), 2u);
    EXPECT_EQ(counts.POST_CMD_Ns.Get(), 0u);
    EXPECT_EQ(counts.C_CMD_Ns.Get(), 1u);
    EXPECT_EQ(Written(pgc).size(), 384u) << "the odd program map is padded to an even length";
    EXPECT_EQ(pgc.Layout(1000, nullptr), 1384u) << "start offsets count from the chain itself";
}

TEST(PGCI, TablesAreOptional) {
    const struct {
        std::size_t programs;
        std::uint32_t bytes;
    } cases[] = {{0, 236 + 8 + 0}, {2, 236 + 8 + 2}, {1, 236 + 8 + 2}};
    // A chain with no tables is the 236-byte general information alone, and its start fields stay
    // 0.
    PGCI bare = testing::Fresh<PGCI>();
    EXPECT_EQ(bare.Layout(0, nullptr), 236u);
    EXPECT_EQ(bare.PGC_GI.PGC_CMDT_SA.Get() + bare.PGC_GI.C_POSIT_SA.Get(), 0u);
    // An empty command table is its 8-byte header, and one or two programs both take a 2-byte map,
    // because one byte is padded to two.
    for (const auto& c : cases) {
        PGCI pgc = testing::Fresh<PGCI>();
        Add(pgc.PGC_CMDT, &pgc);
        if (c.programs > 0) AddMany(Add(pgc.PGC_PGMAP, &pgc).EN_CN, c.programs, nullptr);
        EXPECT_EQ(pgc.Layout(0, nullptr), c.bytes) << c.programs;
        EXPECT_EQ(Written(pgc).size(), c.bytes) << c.programs;
        EXPECT_EQ(pgc.PGC_GI.PGC_CMDT_SA.Get(), 236u);
    }
}

TEST(PGCI, ClearedPlaybackTimeReadsThirtyFramesPerSecond) {
    C_PBI cell = testing::Fresh<C_PBI>();
    const std::vector<Byte> bytes = Written(cell);
    // A cleared cell's playback time bytes are 00 00 00 C0, and the chain's own playback time ends
    // with the same 0xC0 at byte 7.
    EXPECT_EQ(std::vector<Byte>(bytes.begin() + 4, bytes.begin() + 8),
              (std::vector<Byte>{0x00, 0x00, 0x00, 0xC0}));
    PGCI pgc = testing::Fresh<PGCI>();
    EXPECT_EQ(Written(pgc)[7], 0xC0);
}

TEST(PGCI, RefusesCountsItsFieldsCannotHold) {
    const struct {
        std::size_t programs;
        std::size_t cells;
        const char* message;
    } cases[] = {{128, 128, "Programs in one program chain: 128"},
                 {1, 256, "Cells in one program chain: 256"}};
    for (const auto& c : cases) {
        PGCI pgc = ProgramChain(0, 0, c.programs, c.cells);
        try {
            pgc.Layout(0, nullptr);
            ADD_FAILURE() << c.message;
        } catch (const std::runtime_error& error) {
            // The message is matched as a substring, so other text around the count does not
            // matter.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    PGCI full = ProgramChain(0, 0, 127, 255);
    // 127 programs and 255 cells are the most allowed: 236 + 8 + 128 (127 padded) + 255 × 28
    // bytes.
    EXPECT_EQ(full.Layout(0, nullptr), 236u + 8 + 128 + 255 * 28);
}

TEST(PGCI, RefusesStartOffsetsBeyondSixteenBits) {
    // 9000 pre-commands make a command table of 8 + 72000 bytes, which pushes the following start
    // offsets past 65535.
    PGCI pgc = ProgramChain(9000, 0, 1, 1);
    EXPECT_THROW(pgc.Layout(0, nullptr), std::runtime_error);
}

TEST(PGCI, CellTablesOfDifferentLengthsAreAnInternalFailure) {
    PGCI pgc = ProgramChain(0, 0, 1, 3);
    pgc.C_POSIT[0].C_POSI.pop_back();
    try {
        pgc.Layout(0, nullptr);
        FAIL() << "no error";
    } catch (const BR_X& error) {
        // The match uses the message's own spelling, "consistancy".
        EXPECT_NE(std::string(error.what()).find("self-consistancy failure"), std::string::npos);
    }
}

TEST(PGCI, CopyIsBoundToItsOwnStorageWithEqualBytes) {
    PGCI source = ProgramChain(1, 1, 2, 2);
    source.PGC_CMDT[0].PRE_CMD[0].command.Set64(0x1122334455667788ull);
    source.C_PBIT[0].C_PBI[1].C_LVOBU_EA.Set(77);
    // Layout runs first so the start fields hold values that the copy must reproduce byte for
    // byte.
    source.Layout(0, nullptr);
    const PGCI copy = source;
    EXPECT_EQ(Written(const_cast<PGCI&>(copy)), Written(source));
    source.C_PBIT[0].C_PBI[1].C_LVOBU_EA.Set(1);
    EXPECT_EQ(copy.C_PBIT[0].C_PBI[1].C_LVOBU_EA.Get(), 77u);
}

TEST(PGCI, AttachAtWrittenBytesSizesTablesFromTheStartFields) {
    PGCI source = ProgramChain(2, 0, 3, 4);
    // Layout stores the start fields that Attach later reads back to size the tables.
    source.Layout(0, nullptr);
    std::vector<Byte> bytes = Written(source);
    Byte* cursor = bytes.data();
    PGCI parsed;
    parsed.Attach(&cursor, nullptr);
    // Attach moves the cursor by PGCI::kSize only, while the tables are found through the start
    // offsets.
    EXPECT_EQ(cursor, bytes.data() + PGCI::kSize);
    ASSERT_EQ(parsed.PGC_CMDT.size(), 1u);
    EXPECT_EQ(parsed.PGC_PGMAP[0].EN_CN.size(), 3u);
    EXPECT_EQ(parsed.C_PBIT[0].C_PBI.size(), 4u);
    EXPECT_EQ(parsed.C_POSIT[0].C_POSI.size(), 4u);
}

}  // namespace
}  // namespace lumora
