/*
 * Tests the ASVSI still-video set record. A 96-byte header with the palette comes first, then 99
 * eight-byte unit entries ending at byte 888, then an address map of two-byte entries, padded to
 * 2048-byte blocks. When attached over bytes, the map's length comes from the per-unit still
 * counts. AttachWithin refuses counts that reach past the length it is given.
 */
#include "records/asvsi.h"

#include <gtest/gtest.h>

#include "record_builders.h"

namespace lumora {
namespace {

TEST(StillVideoSet, FreshSetFillsOneBlockWithDefaultPalette) {
    ASVSI set;
    testing::Prepare(set);
    EXPECT_EQ(set.Size(0), 4096u);
    EXPECT_EQ(set.Layout(0, nullptr), 4096u);
    MemorySink sink;
    set.Write(sink, true);
    const std::vector<Byte>& bytes = sink.Bytes();
    ASSERT_EQ(bytes.size(), 4096u);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool palette = i >= 32 && i < 96;
        // The palette spans bytes 32 to 95 in four-byte entries; each entry's first byte is zero
        // and the other three default to 0x10.
        const Byte expected = palette && i % 4 != 0 ? 0x10 : 0x00;
        ASSERT_EQ(bytes[i], expected) << "byte " << i;
    }
}

TEST(StillVideoSet, UnitStillCountsSizeTheAddressMap) {
    ASVSI fresh;
    testing::Prepare(fresh);
    std::vector<Byte> bytes = testing::Written(fresh);
    const Byte counts[] = {2, 5, 1};
    // Each unit entry starts with its still count, so 2 + 5 + 1 gives eight map entries.
    for (std::size_t unit = 0; unit < 3; ++unit) bytes[96 + 8 * unit] = counts[unit];
    ASVSI set;
    Byte* cursor = bytes.data();
    set.Attach(&cursor, nullptr);
    // 96 + 8 x 99 = 888, so attach stops at the end of the unit entries.
    EXPECT_EQ(cursor, bytes.data() + 888);
    EXPECT_EQ(set.ASV_ADMAP.size(), 8u);
    EXPECT_EQ(set.Layout(0, nullptr), 4096u);
}

TEST(StillVideoSet, MapPastTheFirstBlockRoundsUpTo8192) {
    ASVSI set;
    testing::Prepare(set);
    testing::AddMany(set.ASV_ADMAP, 1605, &set);
    // 888 + 2 x 1605 = 4098 runs past 4096, so the set grows to the next boundary.
    EXPECT_EQ(set.Layout(0, nullptr), 8192u);
    set.ASV_ADMAP.back().SetOffset(0xBEEF);
    MemorySink sink;
    set.Write(sink, false);
    ASSERT_EQ(sink.Bytes().size(), 8192u);
    // Entry 1604 starts at 888 + 3208 = 4096 with its high byte first; byte 4098 is padding.
    EXPECT_EQ(sink.Bytes()[888 + 2 * 1604], 0xBE);
    EXPECT_EQ(sink.Bytes()[4098], 0);
}

TEST(StillVideoSet, UnitFieldsLieAtTheirOffsets) {
    ASVSI set;
    testing::Prepare(set);
    ASVUI& info = set.ASVUI;
    info.ASVU_Ns.SetCount(99);
    info.ASVU_ATR[3].aspectRatio.Set(3);
    info.ASVU_ATR[3].pictureResolution.Set(2);
    info.ASVOBS_SP_PLT[15].cb.Set(0x80);
    info.ASVU_GI[98].attribute.Set(2);
    info.ASVU_GI[98].firstStillAddress.Set(0x0A0B0C0D);
    const std::vector<Byte> bytes = testing::Written(set);
    EXPECT_EQ(bytes[13], 99);
    EXPECT_EQ(bytes[30], 0x0C);
    EXPECT_EQ(bytes[31], 0x10);
    EXPECT_EQ(bytes[95], 0x80);
    EXPECT_EQ(bytes[96 + 8 * 98 + 1], 2);
    // The still address is big-endian and ends the last unit's entry at 96 + 8 x 98 + 7.
    EXPECT_EQ(bytes[887], 0x0D);
}

TEST(StillVideoSet, WideValuesAreRefusedNotCut) {
    ASVSI set;
    testing::Prepare(set);
    EXPECT_THROW(set.ASVUI.ASVU_Ns.SetCount(100), std::runtime_error);
    EXPECT_THROW(set.ASVUI.ASVU_Ns.SetCount(128), std::runtime_error);
    EXPECT_EQ(set.ASVUI.ASVU_Ns.count.Get(), 0u);
    ASV_ADMAP& entry = testing::Add(set.ASV_ADMAP, &set);
    EXPECT_THROW(entry.SetOffset(65536), std::runtime_error);
    EXPECT_NO_THROW(entry.SetOffset(65535));
    EXPECT_EQ(entry.offset.Get(), 65535u);
}

TEST(StillVideoSetBytes, AttachWithinRefusesStillCountsPastTheBytesThere) {
    ASVSI fresh;
    testing::Prepare(fresh);
    std::vector<Byte> bytes = testing::Written(fresh);
    bytes[96] = 2;
    ASVSI set;
    Byte* cursor = bytes.data();
    // A limit of 892 bytes holds two map entries after the unit entries, enough for a count of 2.
    set.AttachWithin(&cursor, 888 + 4);
    EXPECT_EQ(set.ASV_ADMAP.size(), 2u);

    // 99 units of 255 stills call for far more map bytes than the 4096 there.
    for (std::size_t unit = 0; unit < 99; ++unit) bytes[96 + 8 * unit] = 255;
    ASVSI damaged;
    cursor = bytes.data();
    EXPECT_THROW(damaged.AttachWithin(&cursor, bytes.size()), std::runtime_error);
}

}  // namespace
}  // namespace lumora
