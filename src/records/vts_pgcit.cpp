/*
 * Sizes the title program chain table's search pointers and chains from the header count on
 * attach, and writes that count back on layout.
 */
#include "records/vts_pgcit.h"

#include "records/record_errors.h"

namespace lumora {

void VTS_PGCIT::AttachElements() {
    const std::uint32_t chains = VTS_PGCITI.VTS_PGCI_SRP_Ns.Get();
    record_detail::AttachVector(VTS_PGCI_SRP, chains, this);
    record_detail::AttachVector(PGCI, chains, this);
}

std::uint32_t VTS_PGCIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("VTS_PGCIT", VTS_PGCI_SRP.size(), PGCI.size(), "program chains");
    // Stored only after the count check, so this number fits both vectors.
    VTS_PGCITI.VTS_PGCI_SRP_Ns.SetChecked(PGCI.size(), "Title program chains in one title set");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
