/*
 * Checks the MPEG-2 variable-length code tables. In each table no code may be a prefix of another,
 * each table must have the expected number of entries, and a few codes must match exact bit
 * strings.
 */
#include "streams/mpeg/vlc_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumora {
namespace {

// Renders the low length bits of a code, most significant first, plus an optional suffix; bits 2
// with length 3 gives 010.
std::string Bits(VlcCode code, std::string suffix = "") {
    std::string text;
    for (int bit = code.length - 1; bit >= 0; --bit) text += ((code.bits >> bit) & 1) ? '1' : '0';
    return text + suffix;
}

// A decoder must be able to tell every code of a table from every other: none may start
// another. A mistyped entry almost always breaks this.
void ExpectPrefixFree(const std::vector<std::string>& codes, const char* table) {
    for (size_t a = 0; a < codes.size(); ++a) {
        for (size_t b = 0; b < codes.size(); ++b) {
            if (a != b) {
                // rfind with position 0 matches only at the start, so a result of 0 means codes[a]
                // starts codes[b]. Two equal codes fail this check in both directions.
                EXPECT_NE(codes[b].rfind(codes[a], 0), 0u)
                    << table << ": " << codes[a] << " starts " << codes[b];
            }
        }
    }
}

TEST(VlcTables, EveryTableIsPrefixFreeAndComplete) {
    // The escape and stuffing codes share the table with increments 1 to 33, so they must be
    // prefix-free against those codes too.
    std::vector<std::string> increments{Bits(AddressEscapeCode()), Bits(AddressStuffingCode())};
    for (int i = 1; i <= 33; ++i) increments.push_back(Bits(AddressIncrementCode(i)));
    ExpectPrefixFree(increments, "macroblock_address_increment");

    // This table is indexed by types 1 to 4, and index 0 is unused. A zero length marks a flag
    // combination that a type lacks, so only real entries are counted.
    const size_t type_counts[] = {0, 2, 7, 11, 1};
    for (int type = 1; type <= 4; ++type) {
        std::vector<std::string> types;
        for (int flags = 0; flags < 32; ++flags) {
            if (MacroblockTypeCode(type, flags).length)
                types.push_back(Bits(MacroblockTypeCode(type, flags)));
        }
        EXPECT_EQ(types.size(), type_counts[type]);
        ExpectPrefixFree(types, "macroblock_type");
    }

    std::vector<std::string> patterns;
    for (int cbp = 0; cbp < 64; ++cbp) patterns.push_back(Bits(CodedBlockPatternCode(cbp)));
    ExpectPrefixFree(patterns, "coded_block_pattern");

    std::vector<std::string> motion{Bits(MotionCodeMagnitude(0))};
    for (int m = 1; m <= 16; ++m) {
        // Each nonzero magnitude is followed by a sign bit, so both signed forms join the set.
        // Magnitude 0 has no sign bit.
        motion.push_back(Bits(MotionCodeMagnitude(m), "0"));
        motion.push_back(Bits(MotionCodeMagnitude(m), "1"));
    }
    ExpectPrefixFree(motion, "motion_code");

    std::vector<std::string> luma, chroma;
    for (int size = 0; size <= 11; ++size) {
        luma.push_back(Bits(LumaDcSizeCode(size)));
        chroma.push_back(Bits(ChromaDcSizeCode(size)));
    }
    ExpectPrefixFree(luma, "dct_dc_size_luminance");
    ExpectPrefixFree(chroma, "dct_dc_size_chrominance");

    for (const CoefficientTable table : {CoefficientTable::kZero, CoefficientTable::kOne}) {
        std::vector<std::string> coefficients{Bits(EndOfBlockCode(table)),
                                              Bits(CoefficientEscapeCode())};
        for (int run = 0; run < 64; ++run) {
            for (int level = 1; level <= 2047; ++level) {
                const VlcCode code = CoefficientCode(run, level, table);
                // A sign bit follows each run-level code, so the test adds one, as a decoder would
                // see it. Each table has 111 such codes, plus end of block and escape, for 113
                // entries.
                if (code.length) coefficients.push_back(Bits(code, "0"));
            }
        }
        EXPECT_EQ(coefficients.size(), 2u + 111u);
        ExpectPrefixFree(coefficients, "DCT coefficients");
    }
    // The first coefficient of a non-intra block has no end of block before it, so its short
    // form may take the place of the end-of-block code.
    std::vector<std::string> first{Bits(FirstCoefficientCode(), "0"),
                                   Bits(FirstCoefficientCode(), "1"),
                                   Bits(CoefficientEscapeCode())};
    for (int run = 0; run < 64; ++run) {
        for (int level = 1; level <= kMaxCodedLevel; ++level) {
            const VlcCode code = CoefficientCode(run, level);
            // The run 0, level 1 code is left out because the first-coefficient form, with either
            // sign bit, stands in for it.
            if (code.length && (run != 0 || level != 1)) first.push_back(Bits(code, "0"));
        }
    }
    ExpectPrefixFree(first, "first DCT coefficient");

    EXPECT_EQ(Bits(AddressStuffingCode()), "00000001111");
    EXPECT_EQ(Bits(CoefficientEscapeCode()), "000001");
    EXPECT_EQ(Bits(EndOfBlockCode(CoefficientTable::kZero)), "10");
    EXPECT_EQ(Bits(EndOfBlockCode(CoefficientTable::kOne)), "0110");
}

}  // namespace
}  // namespace lumora
