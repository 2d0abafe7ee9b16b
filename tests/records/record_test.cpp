/*
 * Tests the Record base through three small records: Item, a two-byte element with a default
 * value; Head, which packs a flag, seven skipped bits and an 8-bit count; and Table, which nests a
 * Head, three tags and a vector of Items whose length the head's count carries. Records are bound
 * to their own storage or to outside bytes, then copied, moved, cleared, laid out, written and
 * dumped. After each step the tests check that fields and bytes stay tied together and that
 * elements keep their parent. The last tests cover the free helpers for padding, end-address
 * arithmetic and short reads.
 */
#include "records/record.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace lumora {
namespace {

class Item : public Record<Item, 2> {
    LUMORA_RECORD_VALUE(Item)
    BSPAtom value;
    template <class V>
    void Declare(V& v) {
        // The fourth argument is the value Clear stores, so a cleared Item reads 0x0102.
        v.Field(value, "value", 16, 0x0102);
    }
};

// One flag bit, seven skipped bits and an 8-bit count fill exactly the two declared bytes.
class Head : public Record<Head, 2> {
  public:
    BSPAtom flag;
    BSPAtom count;
    template <class V>
    void Declare(V& v) {
        v.Field(flag, "flag", 1);
        v.Skip(7);
        v.Field(count, "count", 8);
    }
};

// The five fixed bytes are two of Head and three tags; items are written after these bytes and are
// not counted in kSize.
class Table : public Record<Table, 5> {
    LUMORA_RECORD_VALUE(Table)
    Head head;
    std::array<BSPAtom, 3> tags;
    std::vector<Item> items;

    template <class V>
    void Declare(V& v) {
        v.Member(head, "head");
        v.Fields(tags, "tag", 8);
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(items, "items");
    }
    // On attach, the vector is sized from the count just read from the head, so head bytes 0x80
    // 0x03 give three items.
    void AttachElements() { record_detail::AttachVector(items, head.count.Get(), this); }
    // The count is stored before the elements are laid out, and the elements start right after the
    // table's five bytes; SetChecked throws when the count does not fit the 8-bit field.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        head.count.SetChecked(items.size(), "Items in a table");
        return LayoutElements(offset + kSize);
    }
};

// Declares 12 bits for a two-byte record, so Attach refuses it.
class Miscounted : public Record<Miscounted, 2> {
  public:
    BSPAtom value;
    template <class V>
    void Declare(V& v) {
        v.Field(value, "value", 12);
    }
};

std::vector<Byte> Written(Table& table, bool relayout) {
    MemorySink sink;
    table.Write(sink, relayout);
    return sink.Bytes();
}

// Items hold 0x100, 0x101 and so on, and tag 1 holds 0xEE; Layout then stores the item count in
// the head.
Table FilledTable(std::size_t count) {
    Table table;
    table.Attach();
    table.Clear();
    table.items.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        table.items[i].Attach(nullptr, &table);
        table.items[i].value.Set(static_cast<std::uint32_t>(0x100 + i));
    }
    table.tags[1].Set(0xEE);
    table.Layout(0, nullptr);
    return table;
}

TEST(Record, AttachWithoutCursorBindsOwnStorageOnce) {
    Table table;
    table.Attach();
    EXPECT_TRUE(table.attached);
    EXPECT_TRUE(table.BoundToOwnStorage());
    table.tags[0].Set(9);
    table.items.resize(2);
    for (Item& item : table.items) item.Attach(nullptr, &table);

    // A second Attach on a record already bound to its own storage must keep both its values and
    // its elements.
    table.Attach();
    EXPECT_EQ(table.tags[0].Get(), 9u) << "storage was zeroed again";
    EXPECT_EQ(table.items.size(), 2u) << "the element vector was resized again";
}

TEST(Record, AttachAtCursorAdvancesByTheFixedSizeAndSizesElementsFromCounts) {
    // The table's five bytes start at offset 1: 0x80 sets the flag, 0x03 is the count, and the
    // tags are 0x11 0x22 0x33; the first and last bytes lie outside the record.
    std::vector<Byte> bytes = {0xAA, 0x80, 0x03, 0x11, 0x22, 0x33, 0xBB};
    Byte* cursor = bytes.data() + 1;
    Table table;
    table.Attach(&cursor, nullptr);
    EXPECT_EQ(cursor, bytes.data() + 1 + Table::kSize);
    EXPECT_FALSE(table.BoundToOwnStorage());
    EXPECT_EQ(table.head.flag.Get(), 1u);
    EXPECT_EQ(table.tags[2].Get(), 0x33u);
    ASSERT_EQ(table.items.size(), 3u);
    // The outside buffer has no bytes for the elements, so each one gets its own storage, with the
    // table as its parent.
    EXPECT_TRUE(table.items[0].BoundToOwnStorage());
    EXPECT_EQ(table.items[0].parent, &table);

    table.tags[0].Set(0x44);
    // Tag 0 is the third byte of the table, so it sits at bytes[1 + 2].
    EXPECT_EQ(bytes[3], 0x44) << "fields must change the bytes they are bound to";
    Byte* again = bytes.data() + 1;
    table.Attach(&again, nullptr);
    EXPECT_EQ(again, bytes.data() + 1 + Table::kSize);
}

TEST(Record, ClearSetsDefaultsAndKeepsSizes) {
    Table table = FilledTable(2);
    table.Clear();
    ASSERT_EQ(table.items.size(), 2u);
    EXPECT_EQ(table.items[1].value.Get(), 0x0102u);
    EXPECT_EQ(table.tags[1].Get(), 0u);
}

TEST(Record, CopiesAreEqualAndIndependent) {
    Table source = FilledTable(3);
    const Table copy(source);
    EXPECT_TRUE(copy.BoundToOwnStorage());
    EXPECT_NE(copy.buffer, source.buffer);
    Table assigned;
    assigned = source;
    for (const Table* table : std::vector<const Table*>{&copy, &assigned}) {
        ASSERT_EQ(table->items.size(), 3u);
        EXPECT_EQ(Written(const_cast<Table&>(*table), false), Written(source, false));
        EXPECT_NE(table->items[2].buffer, source.items[2].buffer);
    }
    source.items[0].value.Set(1);
    EXPECT_EQ(copy.items[0].value.Get(), 0x100u);

    // Copying a record that was never attached must not attach the copy.
    const Table unattached;
    const Table copy_of_unattached(unattached);
    EXPECT_FALSE(copy_of_unattached.attached);
}

TEST(Record, CopyFromGrowsAndBindsElements) {
    Table source = FilledTable(4);
    Table target = FilledTable(1);
    target.CopyFrom(source);
    EXPECT_EQ(Written(target, false), Written(source, false));
}

TEST(Record, MovesAndVectorGrowthRebind) {
    Table table;
    table.Attach();
    // A hundred push_backs reallocate the vector several times, and every element must keep its
    // value through each move.
    for (std::uint32_t i = 0; i < 100; ++i) {
        Item item;
        item.Attach();
        item.value.Set(i);
        table.items.push_back(std::move(item));
    }
    for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(table.items[i].value.Get(), i);

    Table moved(std::move(table));
    EXPECT_EQ(moved.items.size(), 100u);
    EXPECT_EQ(moved.items[99].value.Get(), 99u);
    // Moving the table must point each element's parent at the new object.
    EXPECT_EQ(moved.items[99].parent, &moved);
    moved.tags[0].Set(5);
    EXPECT_EQ(moved.tags[0].Get(), 5u);
}

TEST(Record, AssigningToARecordBoundInOtherBytesWritesThoseBytes) {
    const struct {
        const char* name;
        void (*assign)(Table& target, Table& source);
    } cases[] = {
        {"copy", [](Table& target, Table& source) { target = source; }},
        {"move", [](Table& target, Table& source) { target = std::move(source); }},
    };
    for (const auto& c : cases) {
        std::vector<Byte> bytes(Table::kSize, 0);
        Byte* cursor = bytes.data();
        Table bound;
        bound.Attach(&cursor, nullptr);
        Table source = FilledTable(2);
        c.assign(bound, source);
        EXPECT_EQ(bound.buffer, bytes.data()) << c.name;
        // Tag 1 is byte 3 of the bound bytes, so the assignment must have written into the
        // caller's buffer rather than into fresh storage.
        EXPECT_EQ(bytes[3], 0xEE) << c.name << ": the bound bytes were not written";
        ASSERT_EQ(bound.items.size(), 2u) << c.name;
        EXPECT_EQ(bound.items[1].value.Get(), 0x101u) << c.name;
        EXPECT_EQ(bound.items[1].parent, &bound) << c.name;
    }
}

TEST(Record, WriteLaysOutWhenAskedAndWritesElementsAfterTheBytes) {
    Table table = FilledTable(2);
    table.items.pop_back();
    // Without relayout, the stale count 2 is written beside the one remaining item: head 0 2, tags
    // 0 0xEE 0, item 0x0100. With relayout, the count becomes 1.
    EXPECT_EQ(Written(table, false), (std::vector<Byte>{0, 2, 0, 0xEE, 0, 0x01, 0x00}));
    EXPECT_EQ(Written(table, true), (std::vector<Byte>{0, 1, 0, 0xEE, 0, 0x01, 0x00}));
    // Size adds to the starting offset 5 fixed bytes plus 2 per item: 10 + 5 + 2.
    EXPECT_EQ(table.Size(10), 10 + 5 + 2u);
}

TEST(Record, LayoutRefusesCountsTheFieldCannotHold) {
    Table table = FilledTable(0);
    // 256 items is one more than the 8-bit count can hold.
    table.items.resize(256);
    EXPECT_THROW(table.Layout(0, nullptr), std::runtime_error);
}

TEST(Record, DeclarationMustCoverTheRecordSize) {
    Miscounted record;
    EXPECT_THROW(record.Attach(), std::logic_error);
}

TEST(Record, DumpNamesFieldsAndElements) {
    Table table = FilledTable(1);
    std::ostringstream out;
    table.Dump(out);
    // Tags print on one line in decimal (0xEE is 238), item values print in decimal too (0x100 is
    // 256), and nested records indent by two spaces.
    EXPECT_EQ(out.str(),
              "head:\n  flag = 0\n  count = 1\ntag = 0 238 0\nitems[0]:\n  value = 256\n");
}

TEST(Record, AttachFromStreamParsesInPlaceAndRefusesShortData) {
    // The table takes five of the six bytes, with count 7 and tags 1 2 3, which leaves one byte;
    // the next five-byte attach from that byte must throw.
    const std::vector<Byte> data = {0x80, 0x07, 0x01, 0x02, 0x03, 0xFF};
    MemorySource source(data);
    Table table;
    table.AttachFromStream(&source, nullptr, nullptr);
    EXPECT_EQ(table.head.count.Get(), 7u);
    EXPECT_EQ(table.tags[2].Get(), 3u);
    EXPECT_EQ(source.Remaining(), 1u);
    Table truncated;
    EXPECT_THROW(truncated.AttachFromStream(&source, nullptr, nullptr), std::runtime_error);
    EXPECT_FALSE(truncated.attached) << "a record that failed to parse counts as attached";

    // Three bytes are fewer than the five needed, and the failed read must leave the earlier
    // values in place.
    const std::vector<Byte> short_data = {0x00, 0x00, 0x00};
    MemorySource short_source(short_data);
    EXPECT_THROW(table.AttachFromStream(&short_source, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(table.head.count.Get(), 7u) << "a short read overwrote part of the record";
    EXPECT_EQ(table.tags[0].Get(), 1u);
}

TEST(RecordHelpers, PadStream) {
    const struct {
        std::size_t position;
        std::uint32_t n;
        std::size_t after;
    } cases[] = {{0, 2048, 0}, {2048, 2048, 2048}, {2049, 2048, 4096}, {3, 2, 4}};
    for (const auto& c : cases) {
        MemorySink sink;
        sink.WriteZeros(c.position);
        PadStream(sink, c.n);
        EXPECT_EQ(sink.Position(), c.after) << c.position;
    }
}

TEST(RecordHelpers, CountsAndEndAddresses) {
    EXPECT_EQ(CAdtCountFromEnd(0), 0u);
    // Cell tables end 7 bytes in plus 12 per entry, so an end of 67 gives (67 - 7) / 12 = 5
    // entries. An end below 7 gives 0.
    EXPECT_EQ(CAdtCountFromEnd(67), 5u);
    EXPECT_EQ(CAdtCountFromEnd(3), 0u) << "a damaged end address must not wrap around";
    EXPECT_EQ(CAdtEndFromCount(0), 7u);
    EXPECT_EQ(AdmapCountFromEnd(0), 0u);
    // VOBU maps end at 3 plus 4 per entry: (43 - 3) / 4 = 10.
    EXPECT_EQ(AdmapCountFromEnd(43), 10u);
    EXPECT_EQ(AdmapEndFromCount(0), 3u);
    // With two items, an end of 226 leaves 11 text bytes; an end below what the items need gives
    // 0.
    EXPECT_EQ(TxtdtTextBytes(226, 2), 11u);
    EXPECT_EQ(TxtdtTextBytes(100, 2), 0u);
    EXPECT_EQ(TxtdtEndAddress(11, 2), 226u);
    EXPECT_EQ(AtxtdtTextBytes(AtxtdtEndAddress(5, 3), 3), 5u);
}

TEST(RecordHelpers, ReadBytesRefusesShortData) {
    const std::vector<Byte> data = {1, 2, 3};
    MemorySource source(data);
    Byte out[4] = {};
    EXPECT_THROW(ReadBytes(&source, out, 4), std::runtime_error);
    // A null source is called with no expectation, so this call must not throw.
    ReadBytes(nullptr, out, 4);
}

}  // namespace
}  // namespace lumora
