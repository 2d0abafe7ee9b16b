/*
 * Reads and lays out the part-of-title table, where a title's chapter count is not stored but
 * follows from the gap between consecutive title-unit offsets. Attaching fills the title-unit
 * search pointers first, then each unit counts its chapters from them, and then the chapter
 * entries are copied. Layout runs the other way, deriving every offset and the end address from
 * the vector sizes.
 */
#include "records/vts_ptt_srpt.h"

#include <algorithm>

#include "records/record_errors.h"

namespace lumora {

void TTU::AttachElements() {
    std::uint32_t parts = 0;
    // The count needs the owning table's pointers; a unit without a VTS_PTT_SRPT parent, or with a
    // zero end address, gets no chapters.
    const auto* table = dynamic_cast<const VTS_PTT_SRPT*>(parent);
    const std::uint32_t end = table != nullptr ? table->PTT_SRPTI.PTT_SRPT_EA.Get() : 0;
    if (end != 0) {
        const auto& units = table->TTU;
        // The unit finds its own index by address in the parent's vector, so it must already sit
        // in that vector when it attaches.
        const auto at = std::find_if(units.begin(), units.end(),
                                     [this](const lumora::TTU& unit) { return &unit == this; });
        const auto i = static_cast<std::size_t>(at - units.begin());
        if (at != units.end() && i < table->TTU_SRP.size()) {
            const std::uint64_t start = table->TTU_SRP[i].TTU_SA.Get();
            // The last unit ends one byte past the end address; e.g. start 24 and end address 39
            // give next 40 and (40 - 24) / 4 = 4 chapters.
            const std::uint64_t next = i + 1 < table->TTU_SRP.size()
                                           ? table->TTU_SRP[i + 1].TTU_SA.Get()
                                           : std::uint64_t{end} + 1;
            // Offsets out of order mean no chapters rather than a wrapped-around count.
            if (next > start) {
                // Integer division drops a trailing remainder of fewer than 4 bytes.
                const std::uint64_t count = (next - start) / 4;
                if (count > VTS_PTT_SRPT::kMaxParts)
                    ThrowValueTooLarge("Chapters in one title", count, VTS_PTT_SRPT::kMaxParts);
                parts = static_cast<std::uint32_t>(count);
            }
        }
    }
    record_detail::AttachVector(PTT_SRP, parts, this);
}

// Attached over bytes, the table takes its search pointers from them before the title units
// count their chapters from those pointers, and then the chapters' own entries; attached to its
// own storage, everything starts at zero for the builder to fill.
void VTS_PTT_SRPT::AttachElements() {
    const std::uint32_t titles = PTT_SRPTI.TTU_Ns.Get();
    if (titles > kMaxTitles) ThrowValueTooLarge("Titles in one title set", titles, kMaxTitles);
    const bool from_bytes = !BoundToOwnStorage();
    record_detail::AttachVector(TTU_SRP, titles, this);
    if (from_bytes) {
        for (std::size_t i = 0; i < TTU_SRP.size(); ++i)
            record_detail::CopyInputBytes(TTU_SRP[i].buffer,
                                          buffer + kSize + lumora::TTU_SRP::kSize * i,
                                          lumora::TTU_SRP::kSize);
    }
    record_detail::AttachVector(TTU, titles, this);
    if (!from_bytes) return;
    for (std::size_t i = 0; i < TTU.size(); ++i) {
        const Byte* first = buffer + TTU_SRP[i].TTU_SA.Get();
        std::vector<lumora::PTT_SRP>& parts = TTU[i].PTT_SRP;
        for (std::size_t k = 0; k < parts.size(); ++k)
            record_detail::CopyInputBytes(parts[k].buffer, first + lumora::PTT_SRP::kSize * k,
                                          lumora::PTT_SRP::kSize);
    }
}

std::uint32_t VTS_PTT_SRPT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("VTS_PTT_SRPT", TTU_SRP.size(), TTU.size(), "titles");
    PTT_SRPTI.TTU_Ns.SetChecked(TTU.size(), "Titles in one title set", kMaxTitles);
    // Offsets count from the table's first byte; e.g. two titles with 3 and 2 chapters give starts
    // 16 and 28, q ends at 36 and the end address is 35.
    std::uint64_t q = 8 + 4 * std::uint64_t{TTU.size()};
    for (std::size_t i = 0; i < TTU.size(); ++i) {
        TTU_SRP[i].TTU_SA.SetChecked(q, "Size of the part-of-title table");
        q += 4 * std::uint64_t{TTU[i].PTT_SRP.size()};
    }
    PTT_SRPTI.PTT_SRPT_EA.SetChecked(q - 1, "Size of the part-of-title table");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
