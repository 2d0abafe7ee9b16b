/*
 * Checks WriteHLIFromParams, which turns a highlight parameter tree into 694 bytes written to a
 * sink. The trees come from DefaultHighlightParams and AddButton, with single keys changed per
 * test. Each test reads back byte ranges by offset: 22 bytes of general information at 0, three
 * 8-byte colour schemes at 22, then 36 button entries of 18 bytes at 46. A bad tree must throw
 * before the sink receives anything.
 */
#include "subpicture_codec/hli_from_params.h"

#include <gtest/gtest.h>

#include "hli_test_tree.h"
#include "runtime/errors.h"
#include "subpicture_codec/subpicture_unit.h"

namespace lumora {
namespace {

using testing::AddButton;
using testing::DefaultHighlightParams;

// Runs the writer into a fresh MemorySink and returns its bytes; a throw passes straight through
// to the test.
std::vector<Byte> Written(const AVTree& params) {
    MemorySink sink;
    WriteHLIFromParams(params, sink);
    return sink.Bytes();
}

// Copies count bytes starting at from; the caller keeps that range inside bytes.
std::vector<Byte> Slice(const std::vector<Byte>& bytes, std::size_t from, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(HLIFromParams, TheDefaultsGiveOneGroupAndTheDefaultColours) {
    const std::vector<Byte> bytes = Written(DefaultHighlightParams());
    ASSERT_EQ(bytes.size(), 694u);
    std::vector<Byte> general(22, 0);
    // With one button group the only nonzero general byte is 0x10 at offset 14; two groups put
    // 0x20 there.
    general[14] = 0x10;
    EXPECT_EQ(Slice(bytes, 0, 22), general);
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(Slice(bytes, 22 + 8 * n, 8),
                  (std::vector<Byte>{0x70, 0xBB, 0x77, 0xF0, 0x70, 0xBF, 0x77, 0xFF}));
    EXPECT_EQ(Slice(bytes, 46, 648), std::vector<Byte>(648, 0));
}

// Seconds become 90 kHz ticks in four big-endian bytes: 1.5 s is 135000, 0x00020F58, and -1 is
// written as all 0xFF.
TEST(HLIFromParams, TimesAreNinetyKilohertzTicks) {
    const struct {
        double seconds;
        std::vector<Byte> bytes;
    } cases[] = {
        {1.5, {0x00, 0x02, 0x0F, 0x58}}, {-1.0, {0xFF, 0xFF, 0xFF, 0xFF}}, {0.0, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        AVTree params = DefaultHighlightParams();
        params.SetDouble("time", c.seconds);
        EXPECT_EQ(Slice(Written(params), 2, 4), c.bytes) << c.seconds;
    }
    AVTree params = DefaultHighlightParams();
    params.SetDouble("time", 1.0);
    params.SetDouble("duration", 3.0);
    params.SetInt("selectDuration", -1);
    const std::vector<Byte> bytes = Written(params);
    // A duration of 3.0 is written as 3 * 90000 = 270000, not added to the start time, and an
    // integer select duration of -1 also becomes all 0xFF.
    EXPECT_EQ(Slice(bytes, 6, 4), (std::vector<Byte>{0x00, 0x04, 0x1E, 0xB0}));  // 270000
    EXPECT_EQ(Slice(bytes, 10, 4), (std::vector<Byte>{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(HLIFromParams, ButtonsFillTheirGroupsEntries) {
    AVTree params = DefaultHighlightParams();
    params.SetInt("buttonCount", 1);
    AddButton(params, 1,
              {{"left", 100},
               {"right", 200},
               {"top", 50},
               {"bottom", 80},
               {"lowerButton", 2},
               {"rightButton", 3}});
    // The entry packs a 2-bit colour scheme with 10-bit edges: 0x40 | (100 >> 4) = 0x46, then (100
    // & 0xF) << 4 with the top bits of 200 gives 0x40, then 0xC8; rows 50 and 80 pack to 0x03,
    // 0x20, 0x50. The neighbours follow: up and left at 0 become 1, the button itself, while down
    // 2 and right 3 stay.
    EXPECT_EQ(Slice(Written(params), 46, 18),
              (std::vector<Byte>{0x46, 0x40, 0xC8, 0x03, 0x20, 0x50, 0x01, 0x02, 0x01, 0x03, 0, 0,
                                 0, 0, 0, 0, 0, 0}));

    AVTree groups = DefaultHighlightParams();
    groups.SetInt("nButtonGroups", 2);
    groups.SetInt("buttonCount", 3);
    for (int g = 1; g <= 2; ++g)
        for (int j = 1; j <= 3; ++j) {
            AVTree* button = AddButton(groups, g, {{"left", 10 * g + j}});
            if (j == 3) button->SetBool("selectionAction", true);
        }
    const std::vector<Byte> bytes = Written(groups);
    EXPECT_EQ(bytes[14], 0x20);
    for (std::size_t entry = 0; entry < 36; ++entry) {
        SCOPED_TRACE(entry);
        const std::vector<Byte> button = Slice(bytes, 46 + 18 * entry, 18);
        // With two groups, group 2 starts at entry 18, so only entries 0 to 2 and 18 to 20 are
        // filled.
        const bool used = entry < 3 || (entry >= 18 && entry < 21);
        if (!used) {
            EXPECT_EQ(button, std::vector<Byte>(18, 0));
            continue;
        }
        const int j = static_cast<int>(entry % 18) + 1;
        const int left = 10 * (entry < 18 ? 1 : 2) + j;
        EXPECT_EQ(button[0], 0x40 | (left >> 4));
        EXPECT_EQ(button[1] >> 4, left & 0xF);
        // The top two bits of byte 3 carry selectionAction.
        EXPECT_EQ(button[3] >> 6, j == 3 ? 1 : 0);
        EXPECT_EQ(Slice(button, 6, 4), std::vector<Byte>(4, static_cast<Byte>(j)));  // itself
    }
}

// Each case spoils the default tree one way, among them 37 buttons in one group, 39 over three
// groups, a column over 1023 and an offset over 255, and expects a throw with the sink still
// empty.
TEST(HLIFromParams, BadTreesAreRefusedBeforeAnyByteIsWritten) {
    struct Case {
        const char* what;
        void (*spoil)(AVTree&);
    } cases[] = {
        {"37 buttons in one group", [](AVTree& p) { p.SetInt("buttonCount", 37); }},
        {"13 buttons in each of three groups",
         [](AVTree& p) {
             p.SetInt("nButtonGroups", 3);
             p.SetInt("buttonCount", 13);
         }},
        {"a missing key", [](AVTree& p) { p.Remove("forceActive"); }},
        {"a key of the wrong kind",
         [](AVTree& p) {
             p.Remove("buttonOffset");
             p.AddStringC("buttonOffset", "x");
         }},
        {"fewer buttons than the count", [](AVTree& p) { p.SetInt("buttonCount", 2); }},
        {"a column past 10 bits",
         [](AVTree& p) {
             p.SetInt("buttonCount", 1);
             AddButton(p, 1, {{"left", 1030}});
         }},
        {"a button offset past 8 bits", [](AVTree& p) { p.SetInt("buttonOffset", 300); }},
        {"a negative time other than -1", [](AVTree& p) { p.SetDouble("time", -2.0); }},
        {"four groups", [](AVTree& p) { p.SetInt("nButtonGroups", 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AVTree params = DefaultHighlightParams();
        c.spoil(params);
        MemorySink sink;
        EXPECT_ANY_THROW(WriteHLIFromParams(params, sink));
        EXPECT_TRUE(sink.Bytes().empty());
    }
    AVTree tooMany = DefaultHighlightParams();
    tooMany.SetInt("buttonCount", 37);
    MemorySink sink;
    // The overflow is reported as BR_X with the subpicture table overflow code in the DVD domain.
    try {
        WriteHLIFromParams(tooMany, sink);
        FAIL() << "37 buttons accepted";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), kSubpictureTableOverflow);
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
    }
}

}  // namespace
}  // namespace lumora
