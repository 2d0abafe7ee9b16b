#include "records/vts_pgcit.h"

#include <string>

#include "records/record_errors.h"

namespace lumora {

namespace {

// Search pointers and the elements they point to are sized together; a table whose two
// vectors disagree would point past its own elements.
template <class Pointers, class Elements>
void RequireSameCount(const char* table, const Pointers& pointers, const Elements& elements,
                      const char* what) {
    if (pointers.size() != elements.size())
        ThrowSelfConsistencyFailure(table, std::to_string(pointers.size()) +
                                               " search pointers for " +
                                               std::to_string(elements.size()) + " " + what);
}

}  // namespace

void VTS_PGCIT::AttachElements() {
    const std::uint32_t chains = VTS_PGCITI.VTS_PGCI_SRP_Ns.Get();
    record_detail::AttachVector(VTS_PGCI_SRP, chains, this);
    record_detail::AttachVector(PGCI, chains, this);
}

std::uint32_t VTS_PGCIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("VTS_PGCIT", VTS_PGCI_SRP, PGCI, "program chains");
    VTS_PGCITI.VTS_PGCI_SRP_Ns.SetChecked(PGCI.size(), "Title program chains in one title set");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
