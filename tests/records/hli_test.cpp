/*
 * Tests the 694-byte HLI record through its written bytes. Helpers bind a record to storage and
 * serialize it through a MemorySink, and the tests cover the all-zero cleared record, a byte-exact
 * round trip of random input, the byte offsets of chosen fields, refusal of short input without
 * changing the record, and copies that own their storage.
 */
#include "records/hli.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace lumora {
namespace {

std::vector<Byte> Written(HLI& hli) {
    MemorySink sink;
    hli.Write(sink, false);
    return sink.Bytes();
}

// Attach has to come before Clear so the fields have storage to zero, and returning by value
// relies on a copy getting its own bytes, which CopiesHoldTheirOwnBytes checks.
HLI Cleared() {
    HLI hli;
    hli.Attach();
    hli.Clear();
    return hli;
}

TEST(HLI, ClearedRecordIsZeroBytes) {
    HLI hli = Cleared();
    EXPECT_EQ(Written(hli), std::vector<Byte>(694, 0));
}

TEST(HLI, ParseThenWriteReproducesEveryByte) {
    // A fresh seed is used on each run and recorded through SCOPED_TRACE, so a failing run can be
    // repeated with the same bytes.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<Byte> bytes(694);
    for (Byte& b : bytes) b = static_cast<Byte>(random());
    MemorySource source(bytes);
    HLI hli;
    hli.AttachFromStream(&source, nullptr, nullptr);
    EXPECT_EQ(Written(hli), bytes);
    // The button count is the low six bits of byte 17, so any random high bits are masked off.
    EXPECT_EQ(hli.HL_GI.BTN_Ns.Get(), bytes[17] & 0x3Fu);
    // The 36th button's command ends at the last byte, 693, so its most significant byte is at
    // 686.
    EXPECT_EQ(hli.BTNIT.BTNI[35].BTN_CMD.Get64() >> 56, bytes[693 - 7]);
}

TEST(HLI, FieldsSitAtTheirBytes) {
    HLI hli = Cleared();
    for (int n : {1, 2, 36})
        hli.BTNIT.BTNI[n - 1].BTN_CMD.Set64(0x2000000000000000ull + static_cast<unsigned>(n));
    hli.BTNIT.BTNI[0].BTN_POSI.startX.Set(0x3FF);
    hli.BTNIT.BTNI[1].BTN_POSI.startX.Set(0x3FF);
    hli.BTNIT.BTNI[1].BTN_POSI.BTN_COLN.Set(3);
    hli.HL_GI.BTN_Ns.Set(40);
    hli.HL_GI.HLI_SS.Set(1);
    hli.BTN_COLIT.BTN_COLI[2].AC_COLI.backgroundContrast.Set(0xF);
    const std::vector<Byte> bytes = Written(hli);
    ASSERT_EQ(bytes.size(), 694u);
    for (int n : {1, 2, 36}) {
        // The button table starts at byte 46 with 18 bytes per button and the command at offset 10
        // inside each, so button 36 gives 46 + 630 + 10 = 686.
        const std::size_t at = 46 + 18 * (n - 1) + 10;
        EXPECT_EQ(bytes[at], 0x20) << n;
        EXPECT_EQ(bytes[at + 7], n) << n;
    }
    // Button 1 has colour number 0 and startX 0x3FF, so its first bytes read 0x3F, 0xF0, 0x00;
    // button 2 has colour number 3, which fills the top bits too, so its first byte is 0xFF.
    EXPECT_EQ(bytes[46], 0x3F);
    EXPECT_EQ(bytes[47], 0xF0);
    EXPECT_EQ(bytes[48], 0x00);
    EXPECT_EQ(bytes[46 + 18], 0xFF);
    EXPECT_EQ(bytes[17], 40);
    EXPECT_EQ(bytes[1], 1);
    // Colour groups start at byte 22 with 8 bytes each, and the contrast of group 2's action
    // colours lands in the low nibble of that group's last byte.
    EXPECT_EQ(bytes[22 + 16 + 7], 0x0F);
}

TEST(HLI, ShortHighlightIsRefusedAndLeavesTheRecord) {
    std::vector<Byte> whole(694, 0x11);
    MemorySource full(whole);
    HLI hli;
    // The record is first bound to 694 bytes of 0x11, so the failed attach that follows can be
    // shown to have left those bytes in place.
    hli.AttachFromStream(&full, nullptr, nullptr);
    const std::vector<Byte> shortBytes(693, 0x22);
    MemorySource truncated(shortBytes);
    EXPECT_THROW(hli.AttachFromStream(&truncated, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(Written(hli), whole);

    HLI fresh;
    MemorySource empty(std::span<const Byte>{});
    EXPECT_THROW(fresh.AttachFromStream(&empty, nullptr, nullptr), std::runtime_error);
    // With no source at all, the attach succeeds and the record writes 694 zeros.
    fresh.AttachFromStream(nullptr, nullptr, nullptr);
    EXPECT_EQ(Written(fresh), std::vector<Byte>(694, 0));
}

TEST(HLI, CopiesHoldTheirOwnBytes) {
    HLI original = Cleared();
    original.BTNIT.BTNI[4].BTN_CMD.Set64(0x0102030405060708ull);
    HLI copy = original;
    original.BTNIT.BTNI[4].BTN_CMD.Set64(0);
    EXPECT_EQ(copy.BTNIT.BTNI[4].BTN_CMD.Get64(), 0x0102030405060708ull);
}

}  // namespace
}  // namespace lumora
