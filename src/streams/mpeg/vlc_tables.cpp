// Variable-length code tables of ISO/IEC 13818-2 Annex B, written as in the standard's tables.
#include "streams/mpeg/vlc_tables.h"

#include <string_view>

namespace lumora {
namespace {

// Turns a string of digits into a code, skipping spaces. Each other character shifts bits left and
// adds 1 for '1' and 0 for anything else, while length counts the digits. For "0001 1", bits is 3
// and length is 5. Leading zeros live only in length, so "1" and "01" share bits 1 and differ by
// length; writers need both fields. The longest strings here have 16 digits, which fills the
// 16-bit bits field exactly.
constexpr VlcCode Code(std::string_view text) {
    VlcCode code;
    for (char c : text) {
        if (c == ' ') continue;
        code.bits = static_cast<uint16_t>((code.bits << 1) | (c == '1' ? 1 : 0));
        ++code.length;
    }
    return code;
}

// Table B-1, increments 1 to 33.
constexpr std::array<VlcCode, 34> kAddressIncrement = {
    VlcCode{},
    Code("1"),
    Code("011"),
    Code("010"),
    Code("0011"),
    Code("0010"),
    Code("0001 1"),
    Code("0001 0"),
    Code("0000 111"),
    Code("0000 110"),
    Code("0000 1011"),
    Code("0000 1010"),
    Code("0000 1001"),
    Code("0000 1000"),
    Code("0000 0111"),
    Code("0000 0110"),
    Code("0000 0101 11"),
    Code("0000 0101 10"),
    Code("0000 0101 01"),
    Code("0000 0101 00"),
    Code("0000 0100 11"),
    Code("0000 0100 10"),
    Code("0000 0100 011"),
    Code("0000 0100 010"),
    Code("0000 0100 001"),
    Code("0000 0100 000"),
    Code("0000 0011 111"),
    Code("0000 0011 110"),
    Code("0000 0011 101"),
    Code("0000 0011 100"),
    Code("0000 0011 011"),
    Code("0000 0011 010"),
    Code("0000 0011 001"),
    Code("0000 0011 000"),
};

// Short names so the rows below read as flag combinations; the combined flags index the 32-entry
// tables directly.
constexpr int kQ = macroblock_flag::kQuant, kF = macroblock_flag::kMotionForward,
              kB = macroblock_flag::kMotionBackward, kP = macroblock_flag::kPattern,
              kI = macroblock_flag::kIntra;

// Fills a sparse table indexed by flag set. Entries not listed are value-initialised, equal to
// VlcCode{} and so to kNone; a repeated flag set keeps its last code.
constexpr std::array<VlcCode, 32> TypeTable(std::initializer_list<std::pair<int, VlcCode>> list) {
    std::array<VlcCode, 32> table{};
    for (const auto& [flags, code] : list) table[flags] = code;
    return table;
}

// Table B-2 (I), Table B-3 (P), Table B-4 (B), and the one type of MPEG-1 D pictures.
constexpr auto kTypeI = TypeTable({{kI, Code("1")}, {kQ | kI, Code("01")}});
// Combinations with the backward flag are not listed, so they give the empty code in P pictures.
constexpr auto kTypeP = TypeTable({{kF | kP, Code("1")},
                                   {kP, Code("01")},
                                   {kF, Code("001")},
                                   {kI, Code("0001 1")},
                                   {kQ | kF | kP, Code("0001 0")},
                                   {kQ | kP, Code("0000 1")},
                                   {kQ | kI, Code("0000 01")}});
constexpr auto kTypeB = TypeTable({{kF | kB, Code("10")},
                                   {kF | kB | kP, Code("11")},
                                   {kB, Code("010")},
                                   {kB | kP, Code("011")},
                                   {kF, Code("0010")},
                                   {kF | kP, Code("0011")},
                                   {kI, Code("0001 1")},
                                   {kQ | kF | kB | kP, Code("0001 0")},
                                   {kQ | kF | kP, Code("0000 11")},
                                   {kQ | kB | kP, Code("0000 10")},
                                   {kQ | kI, Code("0000 01")}});
// Only the intra flag set has a code; every other flag set gives the empty code.
constexpr auto kTypeD = TypeTable({{kI, Code("1")}});

// The same sparse fill, indexed by the 6-bit coded block pattern 0 to 63.
constexpr std::array<VlcCode, 64> PatternTable(
    std::initializer_list<std::pair<int, VlcCode>> list) {
    std::array<VlcCode, 64> table{};
    for (const auto& [cbp, code] : list) table[cbp] = code;
    return table;
}

// Table B-9, in the standard's order of codes.
constexpr auto kPattern = PatternTable({
    {60, Code("111")},         {4, Code("1101")},         {8, Code("1100")},
    {16, Code("1011")},        {32, Code("1010")},        {12, Code("1001 1")},
    {48, Code("1001 0")},      {20, Code("1000 1")},      {40, Code("1000 0")},
    {28, Code("0111 1")},      {44, Code("0111 0")},      {52, Code("0110 1")},
    {56, Code("0110 0")},      {1, Code("0101 1")},       {61, Code("0101 0")},
    {2, Code("0100 1")},       {62, Code("0100 0")},      {24, Code("0011 11")},
    {36, Code("0011 10")},     {3, Code("0011 01")},      {63, Code("0011 00")},
    {5, Code("0010 111")},     {9, Code("0010 110")},     {17, Code("0010 101")},
    {33, Code("0010 100")},    {6, Code("0010 011")},     {10, Code("0010 010")},
    {18, Code("0010 001")},    {34, Code("0010 000")},    {7, Code("0001 1111")},
    {11, Code("0001 1110")},   {19, Code("0001 1101")},   {35, Code("0001 1100")},
    {13, Code("0001 1011")},   {49, Code("0001 1010")},   {21, Code("0001 1001")},
    {41, Code("0001 1000")},   {14, Code("0001 0111")},   {50, Code("0001 0110")},
    {22, Code("0001 0101")},   {42, Code("0001 0100")},   {15, Code("0001 0011")},
    {51, Code("0001 0010")},   {23, Code("0001 0001")},   {43, Code("0001 0000")},
    {25, Code("0000 1111")},   {37, Code("0000 1110")},   {26, Code("0000 1101")},
    {38, Code("0000 1100")},   {29, Code("0000 1011")},   {45, Code("0000 1010")},
    {53, Code("0000 1001")},   {57, Code("0000 1000")},   {30, Code("0000 0111")},
    {46, Code("0000 0110")},   {54, Code("0000 0101")},   {58, Code("0000 0100")},
    {31, Code("0000 0011 1")}, {47, Code("0000 0011 0")}, {55, Code("0000 0010 1")},
    {59, Code("0000 0010 0")}, {27, Code("0000 0001 1")}, {39, Code("0000 0001 0")},
    {0, Code("0000 0000 1")},
});

// Table B-10, magnitudes without the trailing sign bit.
constexpr std::array<VlcCode, 17> kMotionMagnitude = {
    Code("1"),
    Code("01"),
    Code("001"),
    Code("0001"),
    Code("0000 11"),
    Code("0000 101"),
    Code("0000 100"),
    Code("0000 011"),
    Code("0000 0101 1"),
    Code("0000 0101 0"),
    Code("0000 0100 1"),
    Code("0000 0100 01"),
    Code("0000 0100 00"),
    Code("0000 0011 11"),
    Code("0000 0011 10"),
    Code("0000 0011 01"),
    Code("0000 0011 00"),
};

// Table B-12 and Table B-13.
constexpr std::array<VlcCode, 12> kLumaDcSize = {
    Code("100"),      Code("00"),        Code("01"),          Code("101"),
    Code("110"),      Code("1110"),      Code("1111 0"),      Code("1111 10"),
    Code("1111 110"), Code("1111 1110"), Code("1111 1111 0"), Code("1111 1111 1"),
};
// Indexed by dc size 0 to 11; its codes differ from the luma table at the same size.
constexpr std::array<VlcCode, 12> kChromaDcSize = {
    Code("00"),        Code("01"),          Code("10"),           Code("110"),
    Code("1110"),      Code("1111 0"),      Code("1111 10"),      Code("1111 110"),
    Code("1111 1110"), Code("1111 1111 0"), Code("1111 1111 10"), Code("1111 1111 11"),
};

// One row of a coefficient table: a run of zero coefficients before a nonzero one, and that
// coefficient's magnitude.
struct CoefficientEntry {
    int run;
    int level;
    VlcCode code;
};

// Table B-14 without the sign bit; (0, 1) is the form used after the first coefficient.
constexpr CoefficientEntry kCoefficients[] = {
    {0, 1, Code("11")},
    {1, 1, Code("011")},
    {0, 2, Code("0100")},
    {2, 1, Code("0101")},
    {0, 3, Code("0010 1")},
    {3, 1, Code("0011 1")},
    {4, 1, Code("0011 0")},
    {1, 2, Code("0001 10")},
    {5, 1, Code("0001 11")},
    {6, 1, Code("0001 01")},
    {7, 1, Code("0001 00")},
    {0, 4, Code("0000 110")},
    {2, 2, Code("0000 100")},
    {8, 1, Code("0000 111")},
    {9, 1, Code("0000 101")},
    {0, 5, Code("0010 0110")},
    {0, 6, Code("0010 0001")},
    {1, 3, Code("0010 0101")},
    {3, 2, Code("0010 0100")},
    {10, 1, Code("0010 0111")},
    {11, 1, Code("0010 0011")},
    {12, 1, Code("0010 0010")},
    {13, 1, Code("0010 0000")},
    {0, 7, Code("0000 0010 10")},
    {1, 4, Code("0000 0011 00")},
    {2, 3, Code("0000 0010 11")},
    {4, 2, Code("0000 0011 11")},
    {5, 2, Code("0000 0010 01")},
    {14, 1, Code("0000 0011 10")},
    {15, 1, Code("0000 0011 01")},
    {16, 1, Code("0000 0010 00")},
    {0, 8, Code("0000 0001 1101")},
    {0, 9, Code("0000 0001 1000")},
    {0, 10, Code("0000 0001 0011")},
    {0, 11, Code("0000 0001 0000")},
    {1, 5, Code("0000 0001 1011")},
    {2, 4, Code("0000 0001 0100")},
    {3, 3, Code("0000 0001 1100")},
    {4, 3, Code("0000 0001 0010")},
    {6, 2, Code("0000 0001 1110")},
    {7, 2, Code("0000 0001 0101")},
    {8, 2, Code("0000 0001 0001")},
    {17, 1, Code("0000 0001 1111")},
    {18, 1, Code("0000 0001 1010")},
    {19, 1, Code("0000 0001 1001")},
    {20, 1, Code("0000 0001 0111")},
    {21, 1, Code("0000 0001 0110")},
    {0, 12, Code("0000 0000 1101 0")},
    {0, 13, Code("0000 0000 1100 1")},
    {0, 14, Code("0000 0000 1100 0")},
    {0, 15, Code("0000 0000 1011 1")},
    {1, 6, Code("0000 0000 1011 0")},
    {1, 7, Code("0000 0000 1010 1")},
    {2, 5, Code("0000 0000 1010 0")},
    {3, 4, Code("0000 0000 1001 1")},
    {5, 3, Code("0000 0000 1001 0")},
    {9, 2, Code("0000 0000 1000 1")},
    {10, 2, Code("0000 0000 1000 0")},
    {22, 1, Code("0000 0000 1111 1")},
    {23, 1, Code("0000 0000 1111 0")},
    {24, 1, Code("0000 0000 1110 1")},
    {25, 1, Code("0000 0000 1110 0")},
    {26, 1, Code("0000 0000 1101 1")},
    {0, 16, Code("0000 0000 0111 11")},
    {0, 17, Code("0000 0000 0111 10")},
    {0, 18, Code("0000 0000 0111 01")},
    {0, 19, Code("0000 0000 0111 00")},
    {0, 20, Code("0000 0000 0110 11")},
    {0, 21, Code("0000 0000 0110 10")},
    {0, 22, Code("0000 0000 0110 01")},
    {0, 23, Code("0000 0000 0110 00")},
    {0, 24, Code("0000 0000 0101 11")},
    {0, 25, Code("0000 0000 0101 10")},
    {0, 26, Code("0000 0000 0101 01")},
    {0, 27, Code("0000 0000 0101 00")},
    {0, 28, Code("0000 0000 0100 11")},
    {0, 29, Code("0000 0000 0100 10")},
    {0, 30, Code("0000 0000 0100 01")},
    {0, 31, Code("0000 0000 0100 00")},
    {0, 32, Code("0000 0000 0011 000")},
    {0, 33, Code("0000 0000 0010 111")},
    {0, 34, Code("0000 0000 0010 110")},
    {0, 35, Code("0000 0000 0010 101")},
    {0, 36, Code("0000 0000 0010 100")},
    {0, 37, Code("0000 0000 0010 011")},
    {0, 38, Code("0000 0000 0010 010")},
    {0, 39, Code("0000 0000 0010 001")},
    {0, 40, Code("0000 0000 0010 000")},
    {1, 8, Code("0000 0000 0011 111")},
    {1, 9, Code("0000 0000 0011 110")},
    {1, 10, Code("0000 0000 0011 101")},
    {1, 11, Code("0000 0000 0011 100")},
    {1, 12, Code("0000 0000 0011 011")},
    {1, 13, Code("0000 0000 0011 010")},
    {1, 14, Code("0000 0000 0011 001")},
    {1, 15, Code("0000 0000 0001 0011")},
    {1, 16, Code("0000 0000 0001 0010")},
    {1, 17, Code("0000 0000 0001 0001")},
    {1, 18, Code("0000 0000 0001 0000")},
    {6, 3, Code("0000 0000 0001 0100")},
    {11, 2, Code("0000 0000 0001 1010")},
    {12, 2, Code("0000 0000 0001 1001")},
    {13, 2, Code("0000 0000 0001 1000")},
    {14, 2, Code("0000 0000 0001 0111")},
    {15, 2, Code("0000 0000 0001 0110")},
    {16, 2, Code("0000 0000 0001 0101")},
    {27, 1, Code("0000 0000 0001 1111")},
    {28, 1, Code("0000 0000 0001 1110")},
    {29, 1, Code("0000 0000 0001 1101")},
    {30, 1, Code("0000 0000 0001 1100")},
    {31, 1, Code("0000 0000 0001 1011")},
};

// Table B-15 where it differs from Table B-14, without the sign bit; every pair not listed here
// keeps its Table B-14 code.
constexpr CoefficientEntry kIntraCoefficients[] = {
    {0, 1, Code("10")},
    {1, 1, Code("010")},
    {0, 2, Code("110")},
    {2, 1, Code("0010 1")},
    {0, 3, Code("0111")},
    {3, 1, Code("0011 1")},
    {4, 1, Code("0001 10")},
    {1, 2, Code("0011 0")},
    {5, 1, Code("0001 11")},
    {6, 1, Code("0000 110")},
    {7, 1, Code("0000 100")},
    {0, 4, Code("1110 0")},
    {2, 2, Code("0000 111")},
    {8, 1, Code("0000 101")},
    {9, 1, Code("1111 000")},
    {0, 5, Code("1110 1")},
    {0, 6, Code("0001 01")},
    {1, 3, Code("1111 001")},
    {3, 2, Code("0010 0110")},
    {10, 1, Code("1111 010")},
    {11, 1, Code("0010 0001")},
    {12, 1, Code("0010 0101")},
    {13, 1, Code("0010 0100")},
    {0, 7, Code("0001 00")},
    {1, 4, Code("0010 0111")},
    {2, 3, Code("1111 1100")},
    {4, 2, Code("1111 1101")},
    {5, 2, Code("0000 0010 0")},
    {14, 1, Code("0000 0010 1")},
    {15, 1, Code("0000 0011 1")},
    {16, 1, Code("0000 0011 01")},
    {0, 8, Code("1111 011")},
    {0, 9, Code("1111 100")},
    {0, 10, Code("0010 0011")},
    {0, 11, Code("0010 0010")},
    {1, 5, Code("0010 0000")},
    {2, 4, Code("0000 0011 00")},
    {0, 12, Code("1111 1010")},
    {0, 13, Code("1111 1011")},
    {0, 14, Code("1111 1110")},
    {0, 15, Code("1111 1111")},
};

// Starts from the first table's entries, then for the intra table writes the differing entries
// over them, so each pair ends with the last code assigned. Pairs listed in neither table stay
// empty and must be written another way.
constexpr CoefficientGrid BuildGrid(bool intra_table) {
    CoefficientGrid grid{};
    for (const auto& entry : kCoefficients) grid[entry.run][entry.level] = entry.code;
    if (intra_table) {
        for (const auto& entry : kIntraCoefficients) grid[entry.run][entry.level] = entry.code;
    }
    return grid;
}

// Index 0 is the plain grid, and index 1 is the grid with the intra overlay.
constexpr CoefficientGrid kCoefficientGrids[2] = {BuildGrid(false), BuildGrid(true)};
// Has static storage because functions below return it by reference; a local empty code would
// leave the reference dangling.
constexpr VlcCode kNone{};

}  // namespace

// Index 0 is the empty code, since increments start at 1; .at throws std::out_of_range outside 0
// to 33.
const VlcCode& AddressIncrementCode(int increment) {
    return kAddressIncrement.at(increment);
}

VlcCode AddressEscapeCode() {
    return Code("0000 0001 000");
}

VlcCode AddressStuffingCode() {
    return Code("0000 0001 111");
}

// Picture types 1 to 4 select the I, P, B and D tables, and any other type gives kNone. Flags
// outside 0 to 31 throw std::out_of_range, and a valid flag set the table does not list gives the
// empty code.
const VlcCode& MacroblockTypeCode(int picture_type, int flags) {
    switch (picture_type) {
        case 1:
            return kTypeI.at(flags);
        case 2:
            return kTypeP.at(flags);
        case 3:
            return kTypeB.at(flags);
        case 4:
            return kTypeD.at(flags);
        default:
            return kNone;
    }
}

// cbp must be 0 to 63, or .at throws.
const VlcCode& CodedBlockPatternCode(int cbp) {
    return kPattern.at(cbp);
}

// Magnitudes 0 to 16 only; the sign bit is not part of the code returned.
const VlcCode& MotionCodeMagnitude(int magnitude) {
    return kMotionMagnitude.at(magnitude);
}

// Sizes 0 to 11; larger sizes throw std::out_of_range.
const VlcCode& LumaDcSizeCode(int size) {
    return kLumaDcSize.at(size);
}

const VlcCode& ChromaDcSizeCode(int size) {
    return kChromaDcSize.at(size);
}

// Every table value other than kOne selects the plain grid.
const CoefficientGrid& CoefficientCodes(CoefficientTable table) {
    return kCoefficientGrids[table == CoefficientTable::kOne ? 1 : 0];
}

VlcCode CoefficientCode(int run, int level, CoefficientTable table) {
    // The range test keeps the plain array indexing below inside the grid. A pair inside the
    // limits that neither table lists, such as run 2 level 6, still returns the empty code.
    if (run < 0 || run > kMaxCodedRun || level < 1 || level > kMaxCodedLevel) return kNone;
    return CoefficientCodes(table)[run][level];
}

VlcCode EndOfBlockCode(CoefficientTable table) {
    // The end-of-block code differs between the two tables; the plain table's code here matches
    // its own (0, 1) entry's first two digits only by prefix, not length.
    return table == CoefficientTable::kOne ? Code("0110") : Code("10");
}

VlcCode CoefficientEscapeCode() {
    return Code("0000 01");
}

// A one-bit code, shorter than the two-digit "11" that the plain grid holds for run 0 level 1.
VlcCode FirstCoefficientCode() {
    return Code("1");
}

}  // namespace lumora
