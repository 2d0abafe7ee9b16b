/*
 * Checks how FillTextDataManager turns a script's text data units into a video manager's text data
 * manager, and the bytes that manager then writes. Fill runs the script, fills a VMGI, then lays
 * out and writes the first manager at offset 0. The tests read the result with big-endian helpers
 * and compare the header, the search pointers, each unit's item table and its text. The last test
 * checks that refused input throws a message naming what is wrong and leaves the manager list
 * empty.
 */
#include "navigation/text_data_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "editors/element_editors.h"
#include "records/byte_stream.h"
#include "records/vmgi.h"

namespace lumora {
namespace {

struct Filled {
    std::vector<Byte> bytes;  // the manager, laid out and written
    // Number of managers the fill produced; when it is 0, nothing is laid out and bytes stays
    // empty.
    size_t managers = 0;
};

Filled Fill(const std::string& vmg) {
    testing::Script script("DVDTitle = { VMG = { " + vmg + " }; }");
    VMGEditor editor;
    script.Editor().GetVMG(editor);
    VMGI vmgi;
    FillTextDataManager(vmgi, editor);
    Filled filled;
    filled.managers = vmgi.TXTDT_MG.size();
    if (filled.managers == 0) return filled;
    // Layout runs before Write so that addresses and offsets are stored; only the first manager is
    // written here.
    vmgi.TXTDT_MG[0].Layout(0, &vmgi);
    MemorySink sink;
    vmgi.TXTDT_MG[0].Write(sink, false);
    filled.bytes = sink.Bytes();
    return filled;
}

// Reads a big-endian 16-bit value; at() throws on a read past the end, so short output fails the
// test instead of reading stray bytes.
uint32_t Be16(const std::vector<Byte>& bytes, size_t at) {
    return uint32_t{bytes.at(at)} << 8 | bytes.at(at + 1);
}
// Two 16-bit halves, high first: bytes 00 00 00 1C give 28.
uint32_t Be32(const std::vector<Byte>& bytes, size_t at) {
    return Be16(bytes, at) << 16 | Be16(bytes, at + 2);
}

// One unit named td1, with language code 25966 and character set 1, around the given items.
std::string Items(const std::string& items) {
    return "td1 = { TXTDT_LCD = 25966; CHRS = 1; TXTDT_LU_SRP = [ " + items + " ]; }";
}

TEST(TextDataManager, ItemsPointersAndTextOfOneUnit) {
    const Filled filled = Fill(
        "hasTextDataManager = 1; id = \"ABCDE\"; TXTDT_LU = [ " +
        Items("{ IDCD = 1; text = \"AB\"; }, { IDCD = 3; }, { IDCD = 2; text = \"C\"; }") + " ];");
    const std::vector<Byte>& b = filled.bytes;
    // A 20-byte header, one 8-byte search pointer, a 208-byte unit head, three 4-byte items and 5
    // text bytes make 253 in all.
    ASSERT_EQ(b.size(), 20u + 8 + 208 + 12 + 5);
    // The id is padded with spaces to 12 bytes.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 12), "ABCDE       ");
    EXPECT_EQ(Be16(b, 12 + 2), 1u) << "one language unit";
    EXPECT_EQ(Be16(b, 20), 25966u);
    EXPECT_EQ(b[23], 1u) << "character set";
    EXPECT_EQ(Be32(b, 24), 28u) << "unit start";
    const size_t unit = 28;
    // The unit spans 208 + 12 + 5 = 225 bytes, so its last byte is at 224.
    EXPECT_EQ(Be16(b, unit + 2), 207u + 12 + 5) << "unit end address";
    // The 16-bit slots from unit + 4 hold one offset per item code, code 1 first. Code 1's item is
    // the first entry, at 208, and code 2's is the third, at 216, while code 3's slot reads 0.
    EXPECT_EQ(Be16(b, unit + 4), 208u);
    EXPECT_EQ(Be16(b, unit + 6), 216u) << "first offset of a code-2 item";
    EXPECT_EQ(Be16(b, unit + 8), 0u);
    EXPECT_EQ(Be16(b, unit + 204), 3u) << "item count";
    // Text offsets count from the item count at unit + 204. Text starts at 208 + 12 = 220, so "AB"
    // is at 16 and "C", after AB and its byte 9, is at 19; the item without text gets 0.
    const uint32_t codes[] = {1, 3, 2}, offsets[] = {16, 0, 19};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(b[unit + 208 + 4 * k], codes[k]) << k;
        EXPECT_EQ(Be16(b, unit + 208 + 4 * k + 2), offsets[k]) << k;
    }
    // Each text is followed by byte 9.
    EXPECT_EQ(std::vector<Byte>(b.end() - 5, b.end()), (std::vector<Byte>{0x41, 0x42, 9, 0x43, 9}));
}

TEST(TextDataManager, UnitsFollowOneAnotherAndEmptyUnitsKeepTheirHead) {
    const Filled filled = Fill("hasTextDataManager = 1; TXTDT_LU = [ " +
                               Items("{ IDCD = 1; text = \"AB\"; }, { IDCD = 2; text = \"C\"; }") +
                               ", td2 = { TXTDT_LCD = 26226; } ];");
    const std::vector<Byte>& b = filled.bytes;
    // There are two search pointers now, so the first unit starts at 20 + 2 * 8 = 36.
    EXPECT_EQ(Be32(b, 24), 36u);
    EXPECT_EQ(Be32(b, 32), 257u) << "2 items and 5 text bytes before the second unit";
    EXPECT_EQ(Be16(b, 28), 26226u);
    const size_t second = Be32(b, 32);
    EXPECT_EQ(Be16(b, second + 4), 208u);
    EXPECT_EQ(Be16(b, second + 204), 0u);
    EXPECT_EQ(b.size(), second + 208) << "an empty unit is 208 bytes";
    EXPECT_EQ(std::string(b.begin(), b.begin() + 12), "            ") << "the default id";
}

TEST(TextDataManager, AbsentWithoutTheFlag) {
    // Units in the script are ignored unless hasTextDataManager is set.
    EXPECT_EQ(Fill("TXTDT_LU = [ " + Items("{ IDCD = 1; text = \"A\"; }") + " ];").managers, 0u);
}

TEST(TextDataManager, RefusesWhatTheUnitCannotHoldBeforeWritingAnything) {
    std::string title_items, long_text(70000, 'x');
    // 100 items, all of code 2.
    for (int k = 0; k < 100; ++k) title_items += std::string(k ? ", " : "") + "{ IDCD = 2; }";
    const struct {
        std::string vmg, message_part;
    } cases[] = {
        {"TXTDT_LU = [ " + Items(title_items) + " ];", "100 items of code 2"},
        {"TXTDT_LU = [ " + Items("{ IDCD = 1; text = \"" + long_text + "\"; }") + " ];",
         "16-bit offsets"},
        {"TXTDT_LU = [ " + Items("{ IDCD = 300; }") + " ];", "item code 300"},
        {"id = \"ABCDEFGHIJKLM\";", "\"id\""},
    };
    // Each case must throw during the fill. The id is a manager field, so only the other cases
    // must name unit td1.
    for (const auto& c : cases) {
        testing::Script script("DVDTitle = { VMG = { hasTextDataManager = 1; " + c.vmg + " }; }");
        VMGEditor editor;
        script.Editor().GetVMG(editor);
        VMGI vmgi;
        const std::string message = testing::ThrownText([&] { FillTextDataManager(vmgi, editor); });
        EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
        if (c.message_part != "\"id\"") {
            EXPECT_NE(message.find("\"td1\""), std::string::npos) << "names the unit: " << message;
        }
        // A refused fill adds no manager at all.
        EXPECT_TRUE(vmgi.TXTDT_MG.empty()) << c.message_part;
    }
}

}  // namespace
}  // namespace lumora
