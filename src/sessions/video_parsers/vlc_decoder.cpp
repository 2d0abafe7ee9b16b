/*
 * Builds two-level lookup tables for the MPEG variable-length codes and hands out one shared
 * decoder per table. The constructor gives each 8-bit prefix used by longer codes its own second
 * table. It then writes each code's value and length into every slot the code covers, so Match
 * needs at most two indexed reads. Each decoder is a function-local static built on its first use.
 */
#include "sessions/video_parsers/vlc_decoder.h"

#include <algorithm>
#include <stdexcept>

namespace lumora {

VlcDecoder::VlcDecoder(std::span<const VlcSymbol> symbols) {
    // Codes longer than 8 bits share a second table per 8-bit prefix, as wide as the longest
    // of them needs.
    std::array<uint8_t, 256> longest{};
    for (const VlcSymbol& symbol : symbols) {
        const int length = symbol.code.length;
        if (length == 0 || length > 16) throw std::logic_error("VLC code length out of range");
        if (length > 8) {
            // A prefix's second table must reach the longest code under it; shorter codes there
            // fill several slots.
            const uint32_t prefix = symbol.code.bits >> (length - 8);
            longest[prefix] = std::max<uint8_t>(longest[prefix], static_cast<uint8_t>(length - 8));
        }
    }
    for (uint32_t prefix = 0; prefix < 256; ++prefix) {
        if (longest[prefix] == 0) continue;
        first_[prefix].subBits = longest[prefix];
        first_[prefix].subIndex = static_cast<uint32_t>(second_.size());
        second_.resize(second_.size() + (size_t{1} << longest[prefix]));
    }
    for (const VlcSymbol& symbol : symbols) {
        const int length = symbol.code.length;
        // The table must be prefix-free: a slot covered by two codes keeps the one written later.
        const Entry leaf{symbol.value, static_cast<uint8_t>(length), 0, 0};
        if (length <= 8) {
            // Every 8-bit index that starts with the code.
            const uint32_t start = uint32_t{symbol.code.bits} << (8 - length);
            // For example, a 3-bit code 101 gives start 5 << 5 = 160 and fills the 32 slots 160 to
            // 191.
            std::fill_n(first_.begin() + start, size_t{1} << (8 - length), leaf);
            continue;
        }
        const Entry& link = first_[symbol.code.bits >> (length - 8)];
        const int rest = length - 8;
        const uint32_t low = symbol.code.bits & ((1u << rest) - 1u);
        // Example: an 11-bit code under a prefix whose longest code is 12 bits has rest 3 and
        // subBits 4. Its low bits 010 give start subIndex + (2 << 1), and 2 slots are filled.
        const uint32_t start = link.subIndex + (low << (link.subBits - rest));
        std::fill_n(second_.begin() + start, size_t{1} << (link.subBits - rest), leaf);
    }
}

namespace {

using namespace macroblock_flag;

std::vector<VlcSymbol> AddressIncrementSymbols() {
    // Escape and stuffing take negative values, apart from increments 1 to 33.
    std::vector<VlcSymbol> symbols{{AddressEscapeCode(), vlc_value::kAddressEscape},
                                   {AddressStuffingCode(), vlc_value::kAddressStuffing}};
    for (int increment = 1; increment <= 33; ++increment)
        symbols.push_back({AddressIncrementCode(increment), increment});
    return symbols;
}

std::vector<VlcSymbol> MacroblockTypeSymbols(int picture_type) {
    std::vector<VlcSymbol> symbols;
    for (int flags = 0; flags < 32; ++flags) {
        const VlcCode& code = MacroblockTypeCode(picture_type, flags);
        // Flag combinations with no code in this picture type come back with length 0 and are left
        // out; the decoded value is the flag set itself.
        if (code.length != 0) symbols.push_back({code, flags});
    }
    return symbols;
}

std::vector<VlcSymbol> CodedBlockPatternSymbols() {
    std::vector<VlcSymbol> symbols;
    // CodedBlockPatternCode must give each of the 64 patterns a code, or the constructor's length
    // check throws.
    for (int cbp = 0; cbp < 64; ++cbp) symbols.push_back({CodedBlockPatternCode(cbp), cbp});
    return symbols;
}

std::vector<VlcSymbol> MotionCodeSymbols() {
    std::vector<VlcSymbol> symbols;
    for (int magnitude = 0; magnitude <= 16; ++magnitude)
        symbols.push_back({MotionCodeMagnitude(magnitude), magnitude});
    return symbols;
}

std::vector<VlcSymbol> DcSizeSymbols(const VlcCode& (*code)(int)) {
    std::vector<VlcSymbol> symbols;
    for (int size = 0; size <= 11; ++size) symbols.push_back({code(size), size});
    return symbols;
}

// The first coefficient of a non-intra block takes the short code of (0, 1) in place of the
// end of block, which cannot come first.
std::vector<VlcSymbol> CoefficientSymbols(CoefficientTable table, bool first) {
    std::vector<VlcSymbol> symbols{{CoefficientEscapeCode(), vlc_value::kEscape}};
    if (first) {
        symbols.push_back({FirstCoefficientCode(), 1});
    } else {
        symbols.push_back({EndOfBlockCode(table), vlc_value::kEndOfBlock});
    }
    for (int run = 0; run <= kMaxCodedRun; ++run) {
        for (int level = 1; level <= kMaxCodedLevel; ++level) {
            // Run 0, level 1 is already listed as the short first-form code above.
            if (first && run == 0 && level == 1) continue;
            const VlcCode code = CoefficientCode(run, level, table);
            // Pairs with no code are dropped. The packing matches CoefficientRun and
            // CoefficientLevel, so the first-form value 1 means run 0, level 1.
            if (code.length != 0) symbols.push_back({code, (run << 8) | level});
        }
    }
    return symbols;
}

}  // namespace

const VlcDecoder& AddressIncrementDecoder() {
    static const VlcDecoder decoder(AddressIncrementSymbols());
    return decoder;
}

const VlcDecoder& MacroblockTypeDecoder(int picture_type) {
    // All four tables are built on the first call, whatever type is asked for; types outside 1 to
    // 4 then throw.
    static const VlcDecoder decoders[4] = {
        VlcDecoder(MacroblockTypeSymbols(1)), VlcDecoder(MacroblockTypeSymbols(2)),
        VlcDecoder(MacroblockTypeSymbols(3)), VlcDecoder(MacroblockTypeSymbols(4))};
    if (picture_type < 1 || picture_type > 4) throw std::out_of_range("picture_coding_type");
    return decoders[picture_type - 1];
}

const VlcDecoder& CodedBlockPatternDecoder() {
    static const VlcDecoder decoder(CodedBlockPatternSymbols());
    return decoder;
}

const VlcDecoder& MotionCodeDecoder() {
    static const VlcDecoder decoder(MotionCodeSymbols());
    return decoder;
}

const VlcDecoder& LumaDcSizeDecoder() {
    static const VlcDecoder decoder(DcSizeSymbols(LumaDcSizeCode));
    return decoder;
}

const VlcDecoder& ChromaDcSizeDecoder() {
    static const VlcDecoder decoder(DcSizeSymbols(ChromaDcSizeCode));
    return decoder;
}

const VlcDecoder& CoefficientDecoder(CoefficientTable table) {
    static const VlcDecoder zero(CoefficientSymbols(CoefficientTable::kZero, false));
    static const VlcDecoder one(CoefficientSymbols(CoefficientTable::kOne, false));
    // Any table value other than kOne selects table zero.
    return table == CoefficientTable::kOne ? one : zero;
}

const VlcDecoder& FirstCoefficientDecoder() {
    static const VlcDecoder decoder(CoefficientSymbols(CoefficientTable::kZero, true));
    return decoder;
}

}  // namespace lumora
