/*
 * Sizes and lays out the title-set menu language-unit table and its units. AttachElements reads a
 * count from the header (units in the table, program chains in a unit) and passes it to
 * AttachVector for both the search-pointer vector and the element vector. Layout checks that the
 * two vectors agree, writes that size back into the header, and lays out the children from the
 * offset just past the record's own kSize bytes.
 */
#include "records/vtsm_pgci_ut.h"

#include "records/record_errors.h"

namespace lumora {

void VTSM_LU::AttachElements() {
    const std::uint32_t chains = VTSM_LUI.VTSM_PGCI_SRP_Ns.Get();
    record_detail::AttachVector(VTSM_PGCI_SRP, chains, this);
    record_detail::AttachVector(PGCI, chains, this);
}

std::uint32_t VTSM_LU::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // The sizes are compared before SetChecked, so the header count is written only from vectors
    // that agree.
    RequireSameCount("VTSM_LU", VTSM_PGCI_SRP.size(), PGCI.size(), "program chains");
    VTSM_LUI.VTSM_PGCI_SRP_Ns.SetChecked(PGCI.size(), "Program chains in one menu language unit");
    return LayoutElements(offset + kSize);
}

void VTSM_PGCI_UT::AttachElements() {
    const std::uint32_t units = VTSM_PGCI_UTI.VTSM_LU_Ns.Get();
    record_detail::AttachVector(VTSM_LU_SRP, units, this);
    record_detail::AttachVector(VTSM_LU, units, this);
}

std::uint32_t VTSM_PGCI_UT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("VTSM_PGCI_UT", VTSM_LU_SRP.size(), VTSM_LU.size(), "language units");
    VTSM_PGCI_UTI.VTSM_LU_Ns.SetChecked(VTSM_LU.size(), "Title set menu language units");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
