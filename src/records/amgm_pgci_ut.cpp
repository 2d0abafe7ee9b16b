/*
 * Sizes and lays out the audio menu language-unit table and its units. AttachElements sizes each
 * pointer and element vector pair from the stored count. Layout checks that the pair agrees,
 * stores the count and lays the elements out after the 8-byte header.
 */
#include "records/amgm_pgci_ut.h"

#include "records/record_errors.h"

namespace lumora {

void AMGM_LU::AttachElements() {
    const std::uint32_t chains = AMGM_LUI.PGCI_SRP_Ns.Get();
    record_detail::AttachVector(AMGM_PGCI_SRP, chains, this);
    record_detail::AttachVector(PGCI, chains, this);
}

std::uint32_t AMGM_LU::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("AMGM_LU", AMGM_PGCI_SRP.size(), PGCI.size(), "program chains");
    // Storing the vector size means a later attach sizes both vectors back to the same length.
    AMGM_LUI.PGCI_SRP_Ns.SetChecked(PGCI.size(), "Program chains in one audio menu language unit");
    return LayoutElements(offset + kSize);
}

void AMGM_PGCI_UT::AttachElements() {
    const std::uint32_t units = AMGM_PGCI_UTI.LU_Ns.Get();
    record_detail::AttachVector(AMGM_LU_SRP, units, this);
    record_detail::AttachVector(AMGM_LU, units, this);
}

std::uint32_t AMGM_PGCI_UT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("AMGM_PGCI_UT", AMGM_LU_SRP.size(), AMGM_LU.size(), "language units");
    AMGM_PGCI_UTI.LU_Ns.SetChecked(AMGM_LU.size(), "Audio menu language units");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
