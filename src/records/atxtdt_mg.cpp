/*
 * Lays out and attaches the audio text data manager and its language units. Layout stores each
 * unit's item count and 16-bit end address, and attach reads them back to size the pointer and
 * text vectors.
 */
#include "records/atxtdt_mg.h"

#include "records/record_errors.h"

namespace lumora {

void ATXTDT_LU::AttachElements() {
    const std::uint32_t items = ATXTDTI.IT_ATXT_SRP_Ns.Get();
    record_detail::AttachVector(IT_ATXT_SRP, items, this);
    // The text length comes from the stored end address and item count, the reverse of the formula
    // in Layout.
    record_detail::AttachVector(IT_ATXT, AtxtdtTextBytes(ATXTDT_LUI.ATXTDT_LU_EA.Get(), items),
                                this);
}

std::uint32_t ATXTDT_LU::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    ATXTDTI.IT_ATXT_SRP_Ns.SetChecked(IT_ATXT_SRP.size(), "Audio text items of one language");
    // The end address is the offset of the last byte: 46 header bytes, plus 4 per pointer, plus
    // the text, minus 1. For example, 3 items with 20 text bytes give 20 + 12 + 45 = 77.
    ATXTDT_LUI.ATXTDT_LU_EA.SetChecked(
        std::uint64_t{IT_ATXT.size()} + 4 * std::uint64_t{IT_ATXT_SRP.size()} + 45,
        "Bytes of audio text data of one language");
    return LayoutElements(offset + kSize);
}

void ATXTDT_MG::AttachElements() {
    const std::uint32_t units = ATXTDT_MGI.ATXTDT_LU_Ns.Get();
    record_detail::AttachVector(ATXTDT_LU_SRP, units, this);
    record_detail::AttachVector(ATXTDT_LU, units, this);
}

std::uint32_t ATXTDT_MG::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Both vectors are attached with one shared count, so they must agree before that count is
    // stored.
    RequireSameCount("ATXTDT_MG", ATXTDT_LU_SRP.size(), ATXTDT_LU.size(), "language units");
    ATXTDT_MGI.ATXTDT_LU_Ns.SetChecked(ATXTDT_LU.size(), "Audio text data languages");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
