/*
 * Sizes, lays out and writes the still video set information, padding its end to a 4096-byte
 * block.
 */
#include "records/asvsi.h"

#include "records/record_errors.h"

namespace lumora {
namespace {

std::uint32_t RoundUpToSetBlock(std::uint64_t end) {
    // Rounds up in 64 bits: e.g. 888 + 2 × 10 = 908 becomes 4096, and 4096 stays 4096.
    const std::uint64_t rounded = (end + ASVSI::kBlock - 1) / ASVSI::kBlock * ASVSI::kBlock;
    if (rounded > 0xFFFFFFFFu)
        ThrowValueTooLarge("Bytes of the audio still video set information", rounded, 0xFFFFFFFFu);
    return static_cast<std::uint32_t>(rounded);
}

}  // namespace

void ASVSI::AttachElements() {
    std::uint32_t stills = 0;
    // Each of the 99 units adds its still count, giving one map entry per still of the set.
    for (const ASVU_GI& unit : ASVUI.ASVU_GI) stills += unit.stillCount.Get();
    record_detail::AttachVector(ASV_ADMAP, stills, this);
}

std::uint32_t ASVSI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    return RoundUpToSetBlock(LayoutElements(offset + kSize));
}

std::uint32_t ASVSI::Size(std::uint32_t offset) const {
    // Matches Layout: 888 bytes of unit information, then 2 bytes per map entry.
    return RoundUpToSetBlock(std::uint64_t{offset} + kSize + 2 * std::uint64_t{ASV_ADMAP.size()});
}

void ASVSI::Write(ByteSink& sink, bool relayout) {
    BufferedSink out(sink);
    Record::Write(out, relayout);
    PadStream(out, kBlock);
    out.Flush();
}

}  // namespace lumora
