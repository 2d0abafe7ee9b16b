/*
 * Sizes and lays out the video manager's menu program chain table and its language units, keeping
 * each search pointer vector the same length as the vector it points into.
 */
#include "records/vmgm_pgci_ut.h"

#include "records/record_errors.h"

namespace lumora {

void VMGM_LU::AttachElements() {
    const std::uint32_t chains = VMGM_LUI.PGCI_SRP_Ns.Get();
    record_detail::AttachVector(VMGM_PGCI_SRP, chains, this);
    record_detail::AttachVector(PGCI, chains, this);
}

std::uint32_t VMGM_LU::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // The counts are compared before any is stored, so 3 search pointers with 2 program chains are
    // refused rather than stored as 2.
    RequireSameCount("VMGM_LU", VMGM_PGCI_SRP.size(), PGCI.size(), "program chains");
    VMGM_LUI.PGCI_SRP_Ns.SetChecked(PGCI.size(), "Program chains in one menu language unit");
    return LayoutElements(offset + kSize);
}

void VMGM_PGCI_UT::AttachElements() {
    const std::uint32_t units = VMGM_PGCI_UTI.LU_Ns.Get();
    record_detail::AttachVector(VMGM_LU_SRP, units, this);
    record_detail::AttachVector(VMGM_LU, units, this);
}

std::uint32_t VMGM_PGCI_UT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("VMGM_PGCI_UT", VMGM_LU_SRP.size(), VMGM_LU.size(), "language units");
    VMGM_PGCI_UTI.LU_Ns.SetChecked(VMGM_LU.size(), "Menu language units");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
