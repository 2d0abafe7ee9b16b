/*
 * Builds search pointer and time map tables in memory and checks what Layout, Size, Attach and
 * Write derive from them. Grow and Titles create attached, cleared elements. Layout then fills
 * counts and, for the search pointer table, table-relative offsets and the end address. Attach on
 * a title unit with no bytes takes its chapter count from the holder's search pointers and end
 * address, so the pointers and end address must be set before the units are attached. Out-of-range
 * counts and end addresses raise std::runtime_error, whether they come from Layout, Attach or
 * bytes being read.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "records/vts_ptt_srpt.h"
#include "records/vts_tmapt.h"

namespace lumora {
namespace {

template <class R>
std::vector<Byte> Written(R& record) {
    MemorySink sink;
    record.Write(sink, false);
    return sink.Bytes();
}

template <class T>
void Grow(std::vector<T>& elements, std::size_t count, BSPMolecule* holder) {
    // Every element, old or new, is attached to the holder and cleared. Growing a filled vector
    // resets its existing entries too.
    elements.resize(count);
    for (T& element : elements) {
        element.Attach(nullptr, holder);
        element.Clear();
    }
}

// Each entry of parts is one title's chapter count. Chapter k of title i points to chain i + 1,
// program k + 1.
VTS_PTT_SRPT Titles(std::initializer_list<std::size_t> parts) {
    VTS_PTT_SRPT table;
    table.Attach();
    table.Clear();
    Grow(table.TTU_SRP, parts.size(), &table);
    Grow(table.TTU, parts.size(), &table);
    std::size_t i = 0;
    for (std::size_t count : parts) {
        Grow(table.TTU[i].PTT_SRP, count, &table.TTU[i]);
        for (std::size_t k = 0; k < count; ++k) {
            table.TTU[i].PTT_SRP[k].PGCN.Set(static_cast<std::uint32_t>(i + 1));
            table.TTU[i].PTT_SRP[k].PGN.Set(static_cast<std::uint32_t>(k + 1));
        }
        ++i;
    }
    return table;
}

TEST(VTS_PTT_SRPT, LaysOutSearchPointersFromTheTableStart) {
    for (std::uint32_t offset : {0u, 2048u}) {
        VTS_PTT_SRPT table = Titles({3, 2});
        // Size and Layout return offset plus length. The length is 8 header bytes, 2 * 4 pointer
        // bytes and 5 * 4 chapter bytes, which is 36.
        EXPECT_EQ(table.Size(offset), offset + 36);
        EXPECT_EQ(table.Layout(offset, nullptr), offset + 36);
        EXPECT_EQ(table.PTT_SRPTI.TTU_Ns.Get(), 2u);
        EXPECT_EQ(table.TTU_SRP[0].TTU_SA.Get(), 16u);
        // The offsets are relative to the table, whatever the offset argument. Title 2 starts
        // after 8 + 8 + 3 * 4 = 28 bytes.
        EXPECT_EQ(table.TTU_SRP[1].TTU_SA.Get(), 28u);
        EXPECT_EQ(table.PTT_SRPTI.PTT_SRPT_EA.Get(), 35u);
        const std::vector<Byte> bytes = Written(table);
        ASSERT_EQ(bytes.size(), 36u);
        // Title 2's first chapter, stored as program chain 2, program 1.
        EXPECT_EQ(std::vector<Byte>(bytes.begin() + 28, bytes.begin() + 32),
                  (std::vector<Byte>{0x00, 0x02, 0x00, 0x01}));
    }
}

TEST(VTS_PTT_SRPT, EmptyTableGetsItsOwnEndAddress) {
    VTS_PTT_SRPT table = Titles({});
    table.PTT_SRPTI.PTT_SRPT_EA.Set(35);
    // With no titles, only the 8-byte header remains. Layout replaces the stale end address 35
    // with 7.
    EXPECT_EQ(table.Layout(0, nullptr), 8u);
    EXPECT_EQ(table.PTT_SRPTI.PTT_SRPT_EA.Get(), 7u);
}

TEST(VTS_PTT_SRPT, TitleUnitsTakeTheirChapterCountsFromTheSearchPointers) {
    VTS_PTT_SRPT table = Titles({});
    table.PTT_SRPTI.TTU_Ns.Set(2);
    Grow(table.TTU_SRP, 2, &table);
    table.TTU_SRP[0].TTU_SA.Set(16);
    table.TTU_SRP[1].TTU_SA.Set(28);
    const struct {
        std::uint32_t end;
        std::size_t first, second;
    } cases[] = {{35, 3, 2}, {0, 0, 0}, {20, 3, 0}};
    for (const auto& c : cases) {
        table.PTT_SRPTI.PTT_SRPT_EA.Set(c.end);
        std::vector<TTU> units(2);
        // The swap brings in fresh, unpopulated units, so each case is counted again from the
        // search pointers.
        table.TTU.swap(units);
        for (TTU& unit : table.TTU) unit.Attach(nullptr, &table);
        EXPECT_EQ(table.TTU[0].PTT_SRP.size(), c.first) << c.end;
        EXPECT_EQ(table.TTU[1].PTT_SRP.size(), c.second) << c.end;
    }
    TTU orphan;
    orphan.Attach();
    EXPECT_TRUE(orphan.PTT_SRP.empty());

    // An end address far past the table would size a title at a billion chapters.
    table.PTT_SRPTI.PTT_SRPT_EA.Set(0xFFFFFFF0);
    std::vector<TTU> units(2);
    table.TTU.swap(units);
    table.TTU[0].Attach(nullptr, &table);
    // The first title's size comes from the gap between pointers. Only the last one, sized from
    // the end address, is refused.
    EXPECT_THROW(table.TTU[1].Attach(nullptr, &table), std::runtime_error);
}

TEST(VTS_PTT_SRPT, RefusesMoreThan99Titles) {
    VTS_PTT_SRPT table = Titles({});
    Grow(table.TTU_SRP, 100, &table);
    Grow(table.TTU, 100, &table);
    EXPECT_THROW(table.Layout(0, nullptr), std::runtime_error);
    table.TTU.pop_back();
    table.TTU_SRP.pop_back();
    EXPECT_NO_THROW(table.Layout(0, nullptr));

    // A header whose title count reads 0x0064 (100) is refused while the bytes are read.
    std::vector<Byte> header{0x00, 0x64, 0, 0, 0, 0, 0, 0};
    Byte* at = header.data();
    VTS_PTT_SRPT read;
    EXPECT_THROW(read.Attach(&at, nullptr), std::runtime_error);
}

TEST(VTS_TMAPT, LayoutCountsEntriesAndLeavesTheBuilderFields) {
    VTS_TMAPT table;
    table.Attach();
    table.Clear();
    Grow(table.VTS_TMAP_SRP, 2, &table);
    Grow(table.VTS_TMAP, 2, &table);
    Grow(table.VTS_TMAP[0].MAP_ENT.MAP_EN, 5, &table.VTS_TMAP[0]);
    table.VTS_TMAP_SRP[0].VTS_TMAP_SA.Set(0xAA);
    table.VTS_TMAPTI.VTS_TMAPT_EA.Set(0xBB);
    // 8 header bytes, 2 * 4 pointer bytes, and two maps of a 4-byte header each, one holding 5 * 4
    // entry bytes, give 44.
    EXPECT_EQ(table.Layout(0, nullptr), 44u);
    EXPECT_EQ(table.Size(0), 44u);
    EXPECT_EQ(table.VTS_TMAPTI.VTS_TMAP_Ns.Get(), 2u);
    EXPECT_EQ(table.VTS_TMAP[0].MAP_EN_Ns.Get(), 5u);
    EXPECT_EQ(table.VTS_TMAP[1].MAP_EN_Ns.Get(), 0u);
    // Layout sets the counts but keeps whatever search pointer and end address the caller stored.
    EXPECT_EQ(table.VTS_TMAP_SRP[0].VTS_TMAP_SA.Get(), 0xAAu);
    EXPECT_EQ(table.VTS_TMAPTI.VTS_TMAPT_EA.Get(), 0xBBu);
    EXPECT_EQ(Written(table).size(), 44u);

    VTS_TMAPT copy = table;
    EXPECT_EQ(Written(copy), Written(table));
}

TEST(VTS_TMAPT, MapEntryBytes) {
    MAP_EN entry;
    entry.Attach();
    entry.discontinuity.Set(1);
    entry.VOBU_SA.Set(1);
    // The discontinuity flag is the top bit, above a 31-bit VOBU start.
    EXPECT_EQ(Written(entry), (std::vector<Byte>{0x80, 0x00, 0x00, 0x01}));
    entry.discontinuity.Set(0);
    entry.VOBU_SA.Set(0x7FFFFFFF);
    EXPECT_EQ(Written(entry), (std::vector<Byte>{0x7F, 0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace lumora
