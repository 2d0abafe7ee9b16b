/*
 * Recognises the termination unit of a colour-change list and rebuilds a colour-change command's
 * units from the bytes its size field covers. A first pass reads each unit's line word into a
 * probe to learn its change count and checks that the unit fits. A second pass sizes the vector
 * once, then copies each unit and its entries into their own storage.
 */
#include "records/sp_dcsq_commands.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace lumora {

namespace {

constexpr std::array<Byte, 4> kTerminationCode{0x0F, 0xFF, 0xFF, 0xFF};

[[noreturn]] void ThrowBadColourChange(const std::string& what) {
    throw std::runtime_error("Colour change command: " + what);
}

}  // namespace

bool PXCD::IsTermination() const {
    return buffer != nullptr &&
           std::equal(kTerminationCode.begin(), kTerminationCode.end(), buffer);
}

void CHG_COLCON::AttachElements() {
    PXCD.clear();
    // Own storage holds the three head bytes alone: no units behind them to read.
    if (BoundToOwnStorage()) return;
    const std::uint32_t counted = size.Get();
    // The size counts its own two bytes, so any value below 2 cannot describe the command.
    if (counted < 2) ThrowBadColourChange("size " + std::to_string(counted) + " is below 2");
    const std::uint32_t body = counted - 2;
    // Reserves the body's bytes against an active ElementBytesLimit before any of them are read.
    record_detail::ClaimElementBytes(body, 1);

    // The unit boundaries first, so that the vector is sized once and its elements stay put.
    std::vector<std::uint32_t> entries;
    for (std::uint32_t at = 0; at < body;) {
        if (body - at < lumora::PXCD::kSize)
            ThrowBadColourChange(std::to_string(body - at) + " bytes left over after the units");
        lumora::PXCD probe;
        probe.Attach();
        record_detail::CopyInputBytes(probe.buffer, buffer + kSize + at, lumora::PXCD::kSize);
        // A termination word has no change entries, even though its bits would read as a count.
        const std::uint32_t count = probe.IsTermination() ? 0 : probe.LN_CTLI.changes.Get();
        // Example: a line word with 3 changes gives 4 + 6 × 3 = 22 bytes.
        const std::uint32_t unit = lumora::PXCD::kSize + lumora::PX_CTLI::kSize * count;
        if (unit > body - at)
            ThrowBadColourChange("a unit runs past the size " + std::to_string(counted));
        entries.push_back(count);
        at += unit;
    }

    PXCD.resize(entries.size());
    const Byte* from = buffer + kSize;
    for (std::size_t i = 0; i < PXCD.size(); ++i) {
        lumora::PXCD& unit = PXCD[i];
        unit.Attach(nullptr, this);
        record_detail::CopyInputBytes(unit.buffer, from, lumora::PXCD::kSize);
        from += lumora::PXCD::kSize;
        // The counts come from the first pass, so each entry vector is resized once before its
        // elements are attached.
        unit.PX_CTLI.resize(entries[i]);
        for (PX_CTLI& entry : unit.PX_CTLI) {
            entry.Attach(nullptr, &unit);
            record_detail::CopyInputBytes(entry.buffer, from, lumora::PX_CTLI::kSize);
            from += lumora::PX_CTLI::kSize;
        }
    }
}

}  // namespace lumora
