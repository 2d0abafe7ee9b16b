/*
 * Refuses search pointer and program chain counts that differ, stores the count in the 8-byte
 * header, then lays out each element after it.
 */
#include "records/ats_pgcit.h"

#include "records/record_errors.h"

namespace lumora {

std::uint32_t ATS_PGCIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("ATS_PGCIT", ATS_PGCI_SRP.size(), ATS_PGC.size(), "program chains");
    ATS_PGCITI.ATS_PGCI_SRP_Ns.SetChecked(ATS_PGC.size(), "Program chains in one audio title set");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
