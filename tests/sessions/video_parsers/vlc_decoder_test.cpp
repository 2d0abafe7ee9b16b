// Every code of every table decodes to its value and length whatever bits follow it; bits that
// start no code decode to nothing.
#include "sessions/video_parsers/vlc_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace lumora {
namespace {

// Pairs a code as the table builds it with the value its decoder must return; code.bits holds the
// code right-aligned in code.length bits, as the shift below shows.
struct Expected {
    VlcCode code;
    int32_t value;
};

void ExpectDecodes(const VlcDecoder& decoder, const std::vector<Expected>& codes,
                   const std::string& table) {
    for (const Expected& expected : codes) {
        // Each code is put at the top of a 16-bit word and the bits below are filled from three
        // tails (all zeros, all ones, alternating bits), so a decoder whose result depended on
        // bits past the code would fail on one of them. For a 3-bit code 011 with tail 0xFFFF: 011
        // shifted left by 13 is 0x6000, the mask (1 << 13) - 1 is 0x1FFF, so Match sees 0x7FFF.
        for (const uint32_t after : {0x0000u, 0xFFFFu, 0x5A5Au}) {
            const uint32_t bits = (uint32_t{expected.code.bits} << (16 - expected.code.length)) |
                                  (after & ((1u << (16 - expected.code.length)) - 1u));
            const VlcMatch match = decoder.Match(bits);
            EXPECT_EQ(match.length, expected.code.length) << table << " value " << expected.value;
            EXPECT_EQ(match.value, expected.value) << table << " value " << expected.value;
        }
    }
}

TEST(VlcDecoder, DecodesEveryCodeOfEveryTable) {
    // The two codes with special values share the table with the increments 1 to 33.
    std::vector<Expected> increments{{AddressEscapeCode(), vlc_value::kAddressEscape},
                                     {AddressStuffingCode(), vlc_value::kAddressStuffing}};
    for (int increment = 1; increment <= 33; ++increment)
        increments.push_back({AddressIncrementCode(increment), increment});
    ExpectDecodes(AddressIncrementDecoder(), increments, "macroblock_address_increment");

    for (int type = 1; type <= 4; ++type) {
        std::vector<Expected> types;
        // Flag sets 0 to 31 are tried against each type's table; a zero length marks a set with no
        // code there, and the value expected back is the flag set itself.
        for (int flags = 0; flags < 32; ++flags) {
            if (MacroblockTypeCode(type, flags).length) {
                types.push_back({MacroblockTypeCode(type, flags), flags});
            }
        }
        ExpectDecodes(MacroblockTypeDecoder(type), types,
                      "macroblock_type " + std::to_string(type));
    }

    std::vector<Expected> patterns, motion, luma, chroma;
    for (int cbp = 0; cbp < 64; ++cbp) patterns.push_back({CodedBlockPatternCode(cbp), cbp});
    for (int m = 0; m <= 16; ++m) motion.push_back({MotionCodeMagnitude(m), m});
    for (int size = 0; size <= 11; ++size) {
        luma.push_back({LumaDcSizeCode(size), size});
        chroma.push_back({ChromaDcSizeCode(size), size});
    }
    ExpectDecodes(CodedBlockPatternDecoder(), patterns, "coded_block_pattern");
    ExpectDecodes(MotionCodeDecoder(), motion, "motion_code");
    ExpectDecodes(LumaDcSizeDecoder(), luma, "dct_dc_size_luminance");
    ExpectDecodes(ChromaDcSizeDecoder(), chroma, "dct_dc_size_chrominance");

    // Each coefficient table has its own end-of-block code, and both share the one escape code.
    for (const CoefficientTable table : {CoefficientTable::kZero, CoefficientTable::kOne}) {
        std::vector<Expected> coefficients{{EndOfBlockCode(table), vlc_value::kEndOfBlock},
                                           {CoefficientEscapeCode(), vlc_value::kEscape}};
        // The first coefficient has its own code for run 0, level 1, whose value is (0 << 8) | 1 =
        // 1; every other first-coefficient code is the table-zero code.
        std::vector<Expected> first{{FirstCoefficientCode(), 1},
                                    {CoefficientEscapeCode(), vlc_value::kEscape}};
        for (int run = 0; run <= kMaxCodedRun; ++run) {
            for (int level = 1; level <= kMaxCodedLevel; ++level) {
                const VlcCode code = CoefficientCode(run, level, table);
                if (code.length == 0) continue;
                // Run goes above bit 8 and level in the low byte: run 2, level 3 gives 0x203.
                coefficients.push_back({code, (run << 8) | level});
                // Run 0, level 1 is left out here because the first-coefficient list already holds
                // FirstCoefficientCode for it.
                if (table == CoefficientTable::kZero && (run != 0 || level != 1)) {
                    first.push_back({code, (run << 8) | level});
                }
            }
        }
        ExpectDecodes(CoefficientDecoder(table), coefficients, "DCT coefficients");
        if (table == CoefficientTable::kZero) {
            ExpectDecodes(FirstCoefficientDecoder(), first, "first DCT coefficient");
        }
    }
}

TEST(VlcDecoder, BitsThatStartNoCodeDecodeToNothing) {
    // A length of 0 is how Match reports bits that begin no code of its table.
    EXPECT_EQ(CoefficientDecoder(CoefficientTable::kZero).Match(0x0000).length, 0);
    EXPECT_EQ(CoefficientDecoder(CoefficientTable::kOne).Match(0x000F).length, 0);
    EXPECT_EQ(FirstCoefficientDecoder().Match(0x0000).length, 0);
    EXPECT_EQ(AddressIncrementDecoder().Match(0x0120).length, 0);  // 0000 0001 001
    EXPECT_EQ(MacroblockTypeDecoder(2).Match(0x0000).length, 0);
    EXPECT_EQ(MotionCodeDecoder().Match(0x0200).length, 0);  // 0000 0010
    EXPECT_EQ(CodedBlockPatternDecoder().Match(0x0000).length, 0);
}

}  // namespace
}  // namespace lumora
