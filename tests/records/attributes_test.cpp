/*
 * Tests of the stream attribute records that read the written bytes directly. Audio and subpicture
 * language codes land big-endian at bytes 2 and 3. Each stream count setter accepts its limit and
 * refuses anything larger. The menu video record leaves the film bit clear however its other
 * fields are filled. Every slot of the audio, subpicture and multichannel tables has a fixed place
 * in the block. The block tests bind a zeroed VTS_ATRI::kSize array and index it by absolute
 * offset.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "record_builders.h"
#include "records/vts_atrt.h"

namespace lumora {
namespace {

using testing::Fresh;
using testing::Written;

TEST(StreamAttributes, LanguageCodeIsBigEndianAtOffsetTwo) {
    VTS_AST_ATR audio = Fresh<VTS_AST_ATR>();
    // ('e' << 8) | 'n' is 0x656E; the high byte 0x65 must come first at byte 2, with 0x6E after
    // it.
    audio.languageCode.Set(('e' << 8) | 'n');
    VTS_SPST_ATR subpicture = Fresh<VTS_SPST_ATR>();
    subpicture.languageCode.Set(('e' << 8) | 'n');
    for (const std::vector<Byte>& bytes : {Written(audio), Written(subpicture)}) {
        EXPECT_EQ(bytes[2], 0x65);
        EXPECT_EQ(bytes[3], 0x6E);
    }
}

TEST(StreamAttributes, StreamCountsRefuseMoreStreamsThanTheDomainHolds) {
    VTS_ATRI attributes;
    std::array<Byte, VTS_ATRI::kSize> bytes{};
    Byte* cursor = bytes.data();
    attributes.Attach(&cursor, nullptr);
    const struct {
        const char* name;
        void (*set)(VTS_ATRI&, std::uint32_t);
        std::uint32_t most;
        std::uint32_t cut_to_one;  // would read back as 1 if cut to the field's width
    } cases[] = {
        {"title audio", [](VTS_ATRI& a, std::uint32_t n) { a.VTS_AST_Ns.SetCount(n); }, 8, 17},
        {"menu audio", [](VTS_ATRI& a, std::uint32_t n) { a.VTSM_AST_Ns.SetCount(n); }, 1, 17},
        {"title subpicture", [](VTS_ATRI& a, std::uint32_t n) { a.VTS_SPST_Ns.SetCount(n); }, 32,
         65},
        {"menu subpicture", [](VTS_ATRI& a, std::uint32_t n) { a.VTSM_SPST_Ns.SetCount(n); }, 1,
         65},
    };
    for (const auto& c : cases) {
        c.set(attributes, c.most);
        EXPECT_THROW(c.set(attributes, c.most + 1), std::runtime_error) << c.name;
        // Values such as 17 and 65 have low bits equal to 1, so a check that only cut the value to
        // the field's width would let them through; the setter has to compare the whole value.
        EXPECT_THROW(c.set(attributes, c.cut_to_one), std::runtime_error) << c.name;
    }
    // Each field still holds its limit after both refused sets, so a refused set leaves the bytes
    // as they were.
    EXPECT_EQ(bytes[3], 1) << "menu audio count";
    EXPECT_EQ(bytes[259], 8) << "title audio count";
    EXPECT_EQ(bytes[341], 32) << "title subpicture count";
}

TEST(StreamAttributes, MenuVideoAttributesKeepTheFilmBitReserved) {
    VTSM_V_ATR menu = Fresh<VTSM_V_ATR>();
    VTS_V_ATR title = Fresh<VTS_V_ATR>();
    for (BSPAtom* field :
         {&menu.compressionMode, &menu.tvSystem, &menu.aspectRatio, &menu.displayMode,
          &menu.line21Switch1, &menu.line21Switch2, &menu.sourceResolution, &menu.letterboxed})
        field->Set(0xFF);
    title.filmCameraMode.Set(1);
    // Each menu field set to 0xFF fills only its own bits, and bit 0 of the second byte, where the
    // title record keeps filmCameraMode, stays 0.
    EXPECT_EQ(Written(menu), (std::vector<Byte>{0xFF, 0xFC}));
    EXPECT_EQ(Written(title), (std::vector<Byte>{0x00, 0x01}));
}

TEST(StreamAttributes, TablesHoldEveryEntryWhateverTheCount) {
    VTS_ATRI attributes;
    std::array<Byte, VTS_ATRI::kSize> bytes{};
    Byte* cursor = bytes.data();
    attributes.Attach(&cursor, nullptr);
    attributes.VTS_AST_ATRT.streams[7].codingMode.Set(6);
    attributes.VTS_SPST_ATRT.streams[31].codeExtension.Set(9);
    attributes.VTS_MU_AST_ATRT.streams[7].extension[15].Set(0xAB);
    attributes.VTS_AST_ATRT.streams[0].quantization.Set(15);
    // Stream 7 of the audio table sits 7 * 8 bytes past 260, at 316, with the coding mode in the
    // top three bits (6 << 5 is 0xC0), even though no stream count was set.
    EXPECT_EQ(bytes[260 + 7 * 8], 6 << 5);
    EXPECT_EQ(bytes[342 + 31 * 6 + 5], 9);
    // The multichannel table starts at 536 with 24-byte entries, so the last byte of entry 7 is
    // 536 + 192 - 1 = 727.
    EXPECT_EQ(bytes[536 + 8 * 24 - 1], 0xAB);
    EXPECT_EQ(bytes[261], 3 << 6) << "a quantization code of 15 keeps its low two bits";
}

}  // namespace
}  // namespace lumora
