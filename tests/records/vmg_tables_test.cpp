/*
 * Checks the video-manager tables built with the record helpers. On Layout each table sizes itself
 * from its vectors and stores counts or end addresses. A bounded AttachWithin reads those values
 * back but may claim only the bytes given, and a refused attach leaves the record as it was.
 * Vectors that must be the same length make Layout throw a BR_X whose message starts with the
 * table name. Header-only parses check that element vectors are sized from counts or end addresses
 * alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "record_builders.h"
#include "records/c_adt.h"
#include "records/ptl_mait.h"
#include "records/tt_srpt.h"
#include "records/txtdt_mg.h"
#include "records/vmgm_pgci_ut.h"
#include "records/vobu_admap.h"
#include "records/vts_atrt.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

using testing::Add;
using testing::AddMany;
using testing::Fresh;
using testing::Written;

// PTL_MAI_SRP and PTL_MAI get one entry per country, and every level a country holds gets
// title_sets identifiers.
PTL_MAIT Parental(std::size_t countries, std::size_t title_sets) {
    PTL_MAIT table = Fresh<PTL_MAIT>();
    AddMany(table.PTL_MAI_SRP, countries, &table);
    for (std::size_t c = 0; c < countries; ++c) {
        PTL_MAI& country = Add(table.PTL_MAI, &table);
        for (PTL_LVLI& level : country.PTL_LVLI) AddMany(level.PTL_ID_FLD_VTS, title_sets, nullptr);
    }
    return table;
}

// The record is returned by value after a bounded attach, so a refused attach throws out of the
// lambdas below before any size is read.
template <class R>
R Attached(Byte** cursor, std::size_t bytes) {
    R record;
    record.AttachWithin(cursor, bytes);
    return record;
}

std::vector<Byte> Shortened(std::vector<Byte> bytes) {
    bytes.pop_back();
    return bytes;
}

void FillTitleSets(VTS_ATRT& table, std::size_t count) {
    testing::Prepare(table);
    AddMany(table.VTS_ATR_SRP, count, &table);
    AddMany(table.VTS_ATR, count, &table);
}

TEST(VideoManagerTables, TitleSearchPointers) {
    TT_SRP title = Fresh<TT_SRP>();
    EXPECT_EQ(Written(title), (std::vector<Byte>{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    TT_SRPT table;
    testing::Prepare(table);
    // An empty table is its 8-byte header, and three 12-byte pointers bring it to 44.
    EXPECT_EQ(table.Layout(0, nullptr), 8u);
    AddMany(table.TT_SRP, 3, &table);
    EXPECT_EQ(table.Layout(0, nullptr), 44u);
    EXPECT_EQ(table.TT_SRPTI.TT_SRP_Ns.Get(), 3u);
    EXPECT_EQ(Written(table).size(), 44u);
    // 3 + 97 makes 100 titles, which Layout refuses.
    AddMany(table.TT_SRP, 97, &table);
    EXPECT_THROW(table.Layout(0, nullptr), std::runtime_error) << "100 titles";
}

TEST(VideoManagerTables, ParentalManagement) {
    EXPECT_EQ(Fresh<PTL_MAIT>().PTL_MAITI.PTL_Ns.Get(), 1u);
    PTL_MAIT table = Parental(2, 3);
    EXPECT_EQ(table.Size(0), 152u);
    EXPECT_EQ(table.Layout(0, nullptr), 152u);
    EXPECT_EQ(table.PTL_MAITI.PTL_Ns.Get(), 2u);
    EXPECT_EQ(table.PTL_MAITI.VTS_Ns.count.Get(), 3u);
    EXPECT_EQ(Written(table).size(), 152u);

    PTL_MAIT copy = table;
    EXPECT_EQ(Written(copy), Written(table));
}

TEST(VideoManagerTables, AttachSizesParentalLevelsFromTheHeader) {
    PTL_MAIT source = Parental(1, 2);
    source.Layout(0, nullptr);
    std::vector<Byte> header = Written(source);
    // Only the fixed header bytes are kept, so the levels and identifiers must be sized from the
    // counts in the header.
    header.resize(PTL_MAIT::kSize);
    Byte* cursor = header.data();
    PTL_MAIT parsed;
    parsed.Attach(&cursor, nullptr);
    ASSERT_EQ(parsed.PTL_MAI.size(), 1u);
    ASSERT_EQ(parsed.PTL_MAI[0].PTL_LVLI.size(), 8u);
    EXPECT_EQ(parsed.PTL_MAI[0].PTL_LVLI[7].PTL_ID_FLD_VTS.size(), 2u);
}

TEST(VideoManagerTables, TitleSetAttributes) {
    VTS_ATRT table;
    FillTitleSets(table, 2);
    EXPECT_EQ(table.Layout(0, nullptr), 1568u);
    EXPECT_EQ(table.VTS_ATRTI.VTS_Ns.count.Get(), 2u);
    EXPECT_EQ(Written(table).size(), 1568u);
}

TEST(VideoManagerTables, ParallelVectorsOfDifferentSizesAreAnInternalFailure) {
    PTL_MAIT parental = Parental(2, 1);
    parental.PTL_MAI_SRP.pop_back();
    PTL_MAIT levels = Parental(1, 2);
    // A single level one identifier short is enough to make the levels disagree.
    levels.PTL_MAI[0].PTL_LVLI[3].PTL_ID_FLD_VTS.pop_back();
    VTS_ATRT attributes;
    FillTitleSets(attributes, 2);
    attributes.VTS_ATR.pop_back();
    VMGM_PGCI_UT menus = Fresh<VMGM_PGCI_UT>();
    Add(menus.VMGM_LU, &menus);
    TXTDT_MG text = Fresh<TXTDT_MG>();
    Add(text.TXTDT_LU_SRP, &text);
    const struct {
        const char* name;
        std::function<void()> layout;
    } cases[] = {
        {"PTL_MAIT", [&] { parental.Layout(0, nullptr); }},
        {"PTL_MAIT", [&] { levels.Layout(0, nullptr); }},
        {"VTS_ATRT", [&] { attributes.Layout(0, nullptr); }},
        {"VMGM_PGCI_UT", [&] { menus.Layout(0, nullptr); }},
        {"TXTDT_MG", [&] { text.Layout(0, nullptr); }},
    };
    for (const auto& c : cases) {
        try {
            c.layout();
            ADD_FAILURE() << c.name;
        } catch (const BR_X& error) {
            // The message must begin with the table name followed by the failure text, not merely
            // contain it.
            EXPECT_EQ(std::string(error.what())
                          .rfind(std::string(c.name) + " self-consistancy failure", 0),
                      0u)
                << error.what();
        }
    }
}

TEST(VideoManagerTables, MenuLanguageUnits) {
    VMGM_PGCI_UT table = Fresh<VMGM_PGCI_UT>();
    Add(table.VMGM_LU_SRP, &table);
    VMGM_LU& unit = Add(table.VMGM_LU, &table);
    AddMany(unit.VMGM_PGCI_SRP, 2, &unit);
    AddMany(unit.PGCI, 2, &unit);
    EXPECT_EQ(table.Layout(0, nullptr), 512u);
    EXPECT_EQ(table.VMGM_PGCI_UTI.LU_Ns.Get(), 1u);
    EXPECT_EQ(unit.VMGM_LUI.PGCI_SRP_Ns.Get(), 2u);
    EXPECT_EQ(Written(table).size(), 512u);
}

TEST(VideoManagerTables, AddressTablesStoreEndAddresses) {
    const struct {
        std::size_t entries;
        std::uint32_t cell_end, cell_bytes, map_end, map_bytes;
    } cases[] = {{0, 7, 8, 3, 4}, {5, 67, 68, 23, 24}, {10, 127, 128, 43, 44}};
    for (const auto& c : cases) {
        C_ADT cells = Fresh<C_ADT>();
        AddMany(cells.CPI, c.entries, &cells);
        EXPECT_EQ(cells.Layout(0, nullptr), c.cell_bytes);
        EXPECT_EQ(cells.C_ADTI.C_ADT_EA.Get(), c.cell_end);
        VOBU_ADMAP map = Fresh<VOBU_ADMAP>();
        AddMany(map.VOBU_AD, c.entries, &map);
        EXPECT_EQ(map.Layout(0, nullptr), c.map_bytes);
        EXPECT_EQ(map.VOBU_ADMAPI.VOBU_ADMAP_EA.Get(), c.map_end);
        EXPECT_EQ(Written(map).size(), c.map_bytes);

        std::vector<Byte> header = Written(map);
        // Only the fixed header is kept, so the entry count can only come from the end address.
        header.resize(VOBU_ADMAP::kSize);
        Byte* cursor = header.data();
        VOBU_ADMAP parsed;
        parsed.Attach(&cursor, nullptr);
        EXPECT_EQ(parsed.VOBU_AD.size(), c.entries) << "count from the end address";
    }
}

// Bytes read back through a bounded attach: the counts and end addresses in them may claim only
// the bytes that are there, so a damaged header is refused instead of sizing huge vectors.
TEST(VideoManagerTables, AttachWithinRefusesCountsPastTheBytesThere) {
    // A cell-table header whose end address claims far more bytes than the eight given.
    const std::vector<Byte> damaged_end{0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xF7};
    PTL_MAIT countries = Fresh<PTL_MAIT>();
    // 0xFFFF countries with 127 title sets claim far more bytes than the written header holds.
    countries.PTL_MAITI.PTL_Ns.Set(0xFFFF);
    countries.PTL_MAITI.VTS_Ns.count.Set(127);
    C_ADT cells = Fresh<C_ADT>();
    AddMany(cells.CPI, 5, &cells);
    cells.Layout(0, nullptr);
    VOBU_ADMAP map = Fresh<VOBU_ADMAP>();
    AddMany(map.VOBU_AD, 10, &map);
    map.Layout(0, nullptr);

    const struct {
        const char* name;
        std::vector<Byte> bytes;
        std::function<std::size_t(Byte**, std::size_t)> attach;
        std::size_t elements;  // 0: refused
    } cases[] = {
        {"cell table, damaged end address", damaged_end,
         [](Byte** at, std::size_t n) { return Attached<C_ADT>(at, n).CPI.size(); }, 0},
        {"VOBU map, damaged end address",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](Byte** at, std::size_t n) { return Attached<VOBU_ADMAP>(at, n).VOBU_AD.size(); },
         0},
        {"parental table, damaged counts", Written(countries),
         [](Byte** at, std::size_t n) { return Attached<PTL_MAIT>(at, n).PTL_MAI.size(); }, 0},
        {"cell table shorter than its header",
         {0, 1, 0, 0},
         [](Byte** at, std::size_t n) { return Attached<C_ADT>(at, n).CPI.size(); },
         0},
        {"cell table, whole", Written(cells),
         [](Byte** at, std::size_t n) { return Attached<C_ADT>(at, n).CPI.size(); }, 5},
        {"cell table, last byte missing", Shortened(Written(cells)),
         [](Byte** at, std::size_t n) { return Attached<C_ADT>(at, n).CPI.size(); }, 0},
        {"VOBU map, whole", Written(map),
         [](Byte** at, std::size_t n) { return Attached<VOBU_ADMAP>(at, n).VOBU_AD.size(); }, 10},
        {"VOBU map, last byte missing", Shortened(Written(map)),
         [](Byte** at, std::size_t n) { return Attached<VOBU_ADMAP>(at, n).VOBU_AD.size(); }, 0},
    };
    for (const auto& c : cases) {
        std::vector<Byte> bytes = c.bytes;
        Byte* cursor = bytes.data();
        if (c.elements == 0) {
            EXPECT_THROW(c.attach(&cursor, bytes.size()), std::runtime_error) << c.name;
        } else {
            EXPECT_EQ(c.attach(&cursor, bytes.size()), c.elements) << c.name;
        }
    }
}

// A refusal part-way through the nested tables leaves the record bound and valued as before,
// and the cursor where it was.
TEST(VideoManagerTables, RefusedAttachWithinLeavesTheRecordAsItWas) {
    PTL_MAIT source = Parental(2, 3);
    source.Layout(0, nullptr);
    // Dropping the last byte lets the nested parse get part of the way before it runs short.
    std::vector<Byte> bytes = Shortened(Written(source));

    PTL_MAIT kept = Parental(1, 2);
    kept.Layout(0, nullptr);
    const std::vector<Byte> before = Written(kept);
    Byte* cursor = bytes.data();
    EXPECT_THROW(kept.AttachWithin(&cursor, bytes.size()), std::runtime_error);
    // The cursor stays at the start, so a caller can try again from the same place.
    EXPECT_EQ(cursor, bytes.data());
    EXPECT_EQ(Written(kept), before);
    EXPECT_EQ(kept.PTL_MAI.size(), 1u);
}

TEST(VideoManagerTables, TextData) {
    const struct {
        std::size_t items, text;
        std::uint32_t end, bytes;
    } cases[] = {{2, 11, 226, 227}, {0, 0, 207, 208}};
    for (const auto& c : cases) {
        TXTDT_LU unit = Fresh<TXTDT_LU>();
        AddMany(unit.IT_TXTDT_SRP, c.items, &unit);
        AddMany(unit.IT_TXT, c.text, &unit);
        EXPECT_EQ(unit.Layout(0, nullptr), c.bytes);
        EXPECT_EQ(unit.TXTDT_LUI.TXTDT_LU_EA.Get(), c.end);
        EXPECT_EQ(unit.TXTDTI.IT_TXTDT_SRP_Ns.Get(), c.items);
    }
    TXTDT_MG manager = Fresh<TXTDT_MG>();
    Add(manager.TXTDT_LU_SRP, &manager);
    TXTDT_LU& unit = Add(manager.TXTDT_LU, &manager);
    AddMany(unit.IT_TXTDT_SRP, 2, &unit);
    AddMany(unit.IT_TXT, 11, &unit);
    EXPECT_EQ(manager.Layout(0, nullptr), 255u);
    EXPECT_EQ(manager.TXTDT_MGI.TXTDT_LU_Ns.Get(), 1u);
    EXPECT_EQ(Written(manager).size(), 255u);

    // Only the fixed header is kept, so the text length comes from the end address and the item
    // count.
    std::vector<Byte> header = Written(unit);
    header.resize(TXTDT_LU::kSize);
    Byte* cursor = header.data();
    TXTDT_LU parsed;
    parsed.Attach(&cursor, nullptr);
    EXPECT_EQ(parsed.IT_TXT.size(), 11u) << "text bytes from the end address and item count";
}

TEST(VideoManagerTables, TextTooLongForItsEndAddressIsRefused) {
    TXTDT_LU unit = Fresh<TXTDT_LU>();
    // From an empty unit's end of 207, adding 65535 - 207 text bytes puts the end address at 65535
    // and the unit at 65536 bytes.
    AddMany(unit.IT_TXT, 65535 - 207, &unit);
    EXPECT_EQ(unit.Layout(0, nullptr), 65536u);
    Add(unit.IT_TXT, &unit);
    try {
        unit.Layout(0, nullptr);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // One more text byte would make the unit's bytes 65536, and the message must carry that
        // count.
        EXPECT_NE(std::string(error.what()).find("Bytes of text data of one language: 65536"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace lumora
