/*
 * Sizes the time map table's search pointers and maps from the header count on attach, and writes
 * that count back on layout.
 */
#include "records/vts_tmapt.h"

#include "records/record_errors.h"

namespace lumora {

void VTS_TMAPT::AttachElements() {
    const std::uint32_t maps = VTS_TMAPTI.VTS_TMAP_Ns.Get();
    record_detail::AttachVector(VTS_TMAP_SRP, maps, this);
    record_detail::AttachVector(VTS_TMAP, maps, this);
}

std::uint32_t VTS_TMAPT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Checked first, so the stored count matches both vectors.
    RequireSameCount("VTS_TMAPT", VTS_TMAP_SRP.size(), VTS_TMAP.size(), "maps");
    VTS_TMAPTI.VTS_TMAP_Ns.SetChecked(VTS_TMAP.size(), "Time maps in one title set");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
