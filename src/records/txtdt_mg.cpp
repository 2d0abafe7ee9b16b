/*
 * Sizes and lays out the text data manager and its language units: AttachElements sizes each
 * vector from counts already read, and Layout stores counts from vector sizes before laying out
 * the elements after the fixed part.
 */
#include "records/txtdt_mg.h"

#include "records/record_errors.h"

namespace lumora {

void TXTDT_LU::AttachElements() {
    const std::uint32_t items = TXTDTI.IT_TXTDT_SRP_Ns.Get();
    record_detail::AttachVector(IT_TXTDT_SRP, items, this);
    record_detail::AttachVector(IT_TXT, TxtdtTextBytes(TXTDT_LUI.TXTDT_LU_EA.Get(), items), this);
}

std::uint32_t TXTDT_LU::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    TXTDTI.IT_TXTDT_SRP_Ns.SetChecked(IT_TXTDT_SRP.size(), "Text items of one language");
    // The end address is 207 plus 4 per item plus the text bytes, summed in 64 bits before the
    // check; 2 items and 10 text bytes give 225.
    TXTDT_LUI.TXTDT_LU_EA.SetChecked(
        std::uint64_t{IT_TXT.size()} + 4 * std::uint64_t{IT_TXTDT_SRP.size()} + 207,
        "Bytes of text data of one language");
    return LayoutElements(offset + kSize);
}

void TXTDT_MG::AttachElements() {
    const std::uint32_t units = TXTDT_MGI.TXTDT_LU_Ns.Get();
    record_detail::AttachVector(TXTDT_LU_SRP, units, this);
    record_detail::AttachVector(TXTDT_LU, units, this);
}

std::uint32_t TXTDT_MG::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("TXTDT_MG", TXTDT_LU_SRP.size(), TXTDT_LU.size(), "language units");
    TXTDT_MGI.TXTDT_LU_Ns.SetChecked(TXTDT_LU.size(), "Text data languages");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
