/*
 * Lays out, sizes and writes one copy of the simple audio play pointer table, padded to the next
 * multiple of the 16384-byte block. Every path first rejects more than 314 entries. As a result,
 * Layout only stores a count that fits, and Write emits nothing when it refuses.
 */
#include "records/sappt.h"

#include "records/record_errors.h"

namespace lumora {
namespace {

// More entries would push a copy past its block and every later copy off its 16384-byte place.
void RequireRoomFor(std::size_t entries) {
    if (entries > SAPPT::kMostEntries)
        ThrowValueTooLarge("Tracks in the simple audio play pointer table", entries,
                           SAPPT::kMostEntries);
}

std::uint32_t RoundUpToCopy(std::uint64_t end) {
    // Example: an end of 16400 becomes 32768, while an end of exactly 16384 stays as it is.
    const std::uint64_t rounded = (end + SAPPT::kBlock - 1) / SAPPT::kBlock * SAPPT::kBlock;
    if (rounded > 0xFFFFFFFFu)
        ThrowValueTooLarge("Bytes of the simple audio play pointer table", rounded, 0xFFFFFFFFu);
    return static_cast<std::uint32_t>(rounded);
}

}  // namespace

std::uint32_t SAPPT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireRoomFor(SAPP.size());
    SAPPTI.SAPP_Ns.Set(static_cast<std::uint32_t>(SAPP.size()));
    return RoundUpToCopy(LayoutElements(offset + kSize));
}

std::uint32_t SAPPT::Size(std::uint32_t offset) const {
    RequireRoomFor(SAPP.size());
    // Computes what Layout returns without touching state: 52 bytes per entry after the 18-byte
    // header.
    return RoundUpToCopy(std::uint64_t{offset} + kSize + 52 * std::uint64_t{SAPP.size()});
}

void SAPPT::Write(ByteSink& sink, bool relayout) {
    RequireRoomFor(SAPP.size());
    BufferedSink out(sink);
    Record::Write(out, relayout);
    PadStream(out, kBlock);
    out.Flush();
}

}  // namespace lumora
