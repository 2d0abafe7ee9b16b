/*
 * Builds VTSI records in memory and checks where layout places each table, what the writer emits,
 * and what attaching over raw management bytes rebuilds. Layout stores byte start addresses in
 * VTSI_MAT and returns the end offset. Write with relayout false keeps the stored addresses; with
 * true it lays the tables out again first. The expected starts are all multiples of 2048.
 */
#include "records/vtsi.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

// Writes through a MemorySink so the caller can check both the byte count and single bytes of the
// output.
std::vector<Byte> Written(VTSI& vtsi, bool relayout) {
    MemorySink sink;
    vtsi.Write(sink, relayout);
    return sink.Bytes();
}

struct Starts {
    std::uint32_t ptt, pgcit, menus, tmapt, menuCells, menuVobus, cells, vobus;
};

// Gathers the eight start addresses in a fixed order so one ExpectStarts call checks a whole
// layout; a start of 0 marks an absent table.
Starts StartsOf(const VTSI& vtsi) {
    const VTSI_MAT& m = vtsi.VTSI_MAT;
    return {m.VTS_PTT_SRPT_SA.Get(), m.VTS_PGCIT_SA.Get(),     m.VTSM_PGCI_UT_SA.Get(),
            m.VTS_TMAPT_SA.Get(),    m.VTSM_C_ADT_SA.Get(),    m.VTSM_VOBU_ADMAP_SA.Get(),
            m.VTS_C_ADT_SA.Get(),    m.VTS_VOBU_ADMAP_SA.Get()};
}

void ExpectStarts(const VTSI& vtsi, const Starts& expected) {
    const Starts s = StartsOf(vtsi);
    EXPECT_EQ(s.ptt, expected.ptt);
    EXPECT_EQ(s.pgcit, expected.pgcit);
    EXPECT_EQ(s.menus, expected.menus);
    EXPECT_EQ(s.tmapt, expected.tmapt);
    EXPECT_EQ(s.menuCells, expected.menuCells);
    EXPECT_EQ(s.menuVobus, expected.menuVobus);
    EXPECT_EQ(s.cells, expected.cells);
    EXPECT_EQ(s.vobus, expected.vobus);
}

TEST(VTSI, EmptyRootLaysOutOneSectorPerTable) {
    VTSI vtsi;
    vtsi.Attach();
    vtsi.Clear();
    EXPECT_EQ(vtsi.VTSI_MAT.VERN.version.Get(), 0x10u);
    EXPECT_EQ(vtsi.Size(0), 10240u);
    EXPECT_EQ(vtsi.Layout(0, nullptr), 10240u);
    // The management table takes the first sector, then PTT, PGCIT, title cells and the title VOBU
    // map take one sector each: 5 × 2048 = 10240. The four optional tables stay at 0.
    ExpectStarts(vtsi, {2048, 4096, 0, 0, 0, 0, 6144, 8192});
    EXPECT_EQ(Written(vtsi, false).size(), 10240u);
    // The results fit a start of 100 rounded up to 2048. The tables then end at 2048 + 10240 =
    // 12288, and the PTT table moves to 4096.
    EXPECT_EQ(vtsi.Layout(100, nullptr), 4096u + 8192u);
    EXPECT_EQ(vtsi.VTSI_MAT.VTS_PTT_SRPT_SA.Get(), 4096u);
}

TEST(VTSI, OptionalTablesTakeSectorsOnlyWhenPresent) {
    VTSI vtsi;
    vtsi.Attach();
    vtsi.Clear();
    vtsi.VTS_TMAPT.resize(1);
    vtsi.VTS_TMAPT[0].Attach(nullptr, &vtsi);
    vtsi.VTSM_VOBU_ADMAP.resize(1);
    vtsi.VTSM_VOBU_ADMAP[0].Attach(nullptr, &vtsi);
    // 511 entries end the title VOBU map exactly on a sector boundary: 4 + 4 * 511 = 2048.
    vtsi.VTS_VOBU_ADMAP.VOBU_AD.resize(511);
    for (VOBU_AD& entry : vtsi.VTS_VOBU_ADMAP.VOBU_AD) entry.Attach(nullptr, &vtsi.VTS_VOBU_ADMAP);
    // Two optional tables add two sectors, 7 × 2048 = 14336. The time map sits at 6144 and the
    // menu VOBU map at 8192, which pushes the title cells to 10240 and the title VOBU map to
    // 12288.
    EXPECT_EQ(vtsi.Layout(0, nullptr), 14336u);
    ExpectStarts(vtsi, {2048, 4096, 0, 6144, 0, 8192, 10240, 12288});
    // The end address is the last byte offset inside the 2048-byte map.
    EXPECT_EQ(vtsi.VTS_VOBU_ADMAP.VOBU_ADMAPI.VOBU_ADMAP_EA.Get(), 2047u);

    // The writer keeps the sector values the builder stored after its own layout.
    vtsi.VTSI_MAT.VTS_PGCIT_SA.Set(2);
    EXPECT_EQ(Written(vtsi, false).size(), 14336u);
    EXPECT_EQ(vtsi.VTSI_MAT.VTS_PGCIT_SA.Get(), 2u);
    const std::vector<Byte> relaid = Written(vtsi, true);
    EXPECT_EQ(vtsi.VTSI_MAT.VTS_PGCIT_SA.Get(), 4096u);
    // Bytes 204 to 207 fit 4096 stored big-endian as 00 00 10 00.
    EXPECT_EQ(relaid[204], 0x00);
    EXPECT_EQ(relaid[206], 0x10);

    // The copy keeps which optional tables exist and how many entries they hold, so it sizes the
    // same as the original.
    const VTSI copy = vtsi;
    EXPECT_EQ(copy.VTS_TMAPT.size(), 1u);
    EXPECT_EQ(copy.VTSM_PGCI_UT.size(), 0u);
    EXPECT_EQ(copy.VTS_VOBU_ADMAP.VOBU_AD.size(), 511u);
    EXPECT_EQ(copy.Size(0), 14336u);
}

TEST(VTSI, AttachOverManagementBytesSizesOptionalTablesFromTheirStarts) {
    VTSI source;
    source.Attach();
    source.Clear();
    source.VTSI_MAT.VTSM_PGCI_UT_SA.Set(3);
    source.VTSI_MAT.VTS_TMAPT_SA.Set(4);
    source.VTSI_MAT.VTS_C_ADT_SA.Set(9);
    // Only the first sector is copied, so the reader can tell which optional tables exist only
    // from the start fields.
    std::vector<Byte> bytes(source.VTSI_MAT.buffer, source.VTSI_MAT.buffer + 2048);
    Byte* cursor = bytes.data();
    VTSI read;
    read.Attach(&cursor, nullptr);
    // Attach leaves the cursor where it was and points the record at the caller's bytes.
    EXPECT_EQ(cursor, bytes.data());
    EXPECT_EQ(read.buffer, bytes.data());
    // Each nonzero start yields one table instance. The menu cell and menu VOBU tables, whose
    // starts stayed 0, stay absent.
    EXPECT_EQ(read.VTSM_PGCI_UT.size(), 1u);
    EXPECT_EQ(read.VTS_TMAPT.size(), 1u);
    EXPECT_EQ(read.VTSM_C_ADT.size(), 0u);
    EXPECT_EQ(read.VTSM_VOBU_ADMAP.size(), 0u);
    EXPECT_EQ(read.VTSM_PGCI_UT[0].VTSM_LU.size(), 0u);
    EXPECT_EQ(read.VTS_C_ADT.Size(0), 8u);
}

TEST(VTS_PGCIT, LayoutCountsChainsAndLeavesBuilderFields) {
    VTS_PGCIT table;
    table.Attach();
    table.Clear();
    table.VTS_PGCI_SRP.resize(1);
    table.VTS_PGCI_SRP[0].Attach(nullptr, &table);
    table.VTS_PGCI_SRP[0].Clear();
    EXPECT_EQ(table.VTS_PGCI_SRP[0].VTS_PGC_CAT.titleNumber.Get(), 1u);
    table.PGCI.resize(1);
    table.PGCI[0].Attach(nullptr, &table);
    table.PGCI[0].Clear();
    table.VTS_PGCITI.VTS_PGCIT_EA.Set(0x55);
    const std::uint32_t chain = table.PGCI[0].Size(0);
    // Layout fills in the search pointer count but leaves VTS_PGCIT_EA and the pointer's start
    // address as the caller set them.
    EXPECT_EQ(table.Layout(0, nullptr), 16 + chain);
    EXPECT_EQ(table.VTS_PGCITI.VTS_PGCI_SRP_Ns.Get(), 1u);
    EXPECT_EQ(table.VTS_PGCITI.VTS_PGCIT_EA.Get(), 0x55u);
    EXPECT_EQ(table.VTS_PGCI_SRP[0].VTS_PGCI_SA.Get(), 0u);

    table.PGCI.emplace_back();
    // A second PGCI with still only one search pointer makes Layout throw.
    EXPECT_THROW(table.Layout(0, nullptr), std::exception);

    VTSM_PGCI_SRP menu;
    menu.Attach();
    menu.Clear();
    // A cleared menu search pointer has 0 in both category fields, while a cleared title pointer
    // has a title number of 1.
    EXPECT_EQ(menu.VTSM_PGC_CAT.menuId.Get(), 0u);
    EXPECT_EQ(menu.VTSM_PGC_CAT.entry.Get(), 0u);
}

}  // namespace
}  // namespace lumora
