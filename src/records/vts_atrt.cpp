/*
 * Sizes the title set attribute table from its stored title set count on attach and stores that
 * count back on layout.
 */
#include "records/vts_atrt.h"

#include "records/record_errors.h"

namespace lumora {

void VTS_ATRT::AttachElements() {
    const std::uint32_t title_sets = VTS_ATRTI.VTS_Ns.count.Get();
    record_detail::AttachVector(VTS_ATR_SRP, title_sets, this);
    record_detail::AttachVector(VTS_ATR, title_sets, this);
}

std::uint32_t VTS_ATRT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("VTS_ATRT", VTS_ATR_SRP.size(), VTS_ATR.size(), "title set attributes");
    // Written after the check, so the pointers and the attribute records agree on this number.
    VTS_ATRTI.VTS_Ns.SetCount(VTS_ATR.size());
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
