#include "commands/base_command.h"

namespace lumora {
namespace {

// A mask of width bits; a shift by 64 is undefined, so the full width is its own case.
std::uint64_t LowBits(unsigned width) {
    return width >= 64 ? ~0ull : (1ull << width) - 1;
}

}  // namespace

void CBaseCommand::SetBits(std::uint16_t lo, std::uint16_t hi, std::uint64_t value) {
    if (lo > hi || hi > 63) return;
    const std::uint64_t word = Word() | ((value & LowBits(hi - lo + 1u)) << lo);
    mLow = static_cast<std::uint32_t>(word);
    mHigh = static_cast<std::uint32_t>(word >> 32);
}

std::uint64_t CBaseCommand::GetBits(std::uint16_t lo, std::uint16_t hi) const {
    if (lo > hi || hi > 63) return 0;
    return (Word() >> lo) & LowBits(hi - lo + 1u);
}

}  // namespace lumora
