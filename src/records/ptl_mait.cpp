/*
 * Keeps the parental management table's counts in step with its vectors. Each level reaches the
 * table header through its country, reading its title-set count on attach and storing it on
 * layout. The table sizes both its search pointers and its countries from one country count, and
 * before laying out it checks that these agree and that every level has the same number of title
 * sets.
 */
#include "records/ptl_mait.h"

#include <optional>

#include "records/record_errors.h"

namespace lumora {
namespace {

// Null when the holder is not a country or the country's parent is not a table.
PTL_MAIT* TableOf(BSPMolecule* level_holder) {
    auto* country = dynamic_cast<PTL_MAI*>(level_holder);
    return country != nullptr ? dynamic_cast<PTL_MAIT*>(country->parent) : nullptr;
}

}  // namespace

void PTL_LVLI::AttachElements() {
    const PTL_MAIT* table = TableOf(parent);
    record_detail::AttachVector(PTL_ID_FLD_VTS,
                                table != nullptr ? table->PTL_MAITI.VTS_Ns.count.Get() : 0, this);
}

std::uint32_t PTL_LVLI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Every level overwrites this one field; the table's Layout has already refused levels that
    // disagree.
    if (PTL_MAIT* table = TableOf(holder)) table->PTL_MAITI.VTS_Ns.SetCount(PTL_ID_FLD_VTS.size());
    return LayoutElements(offset + kSize);
}

void PTL_MAIT::AttachElements() {
    const std::uint32_t countries = PTL_MAITI.PTL_Ns.Get();
    record_detail::AttachVector(PTL_MAI_SRP, countries, this);
    record_detail::AttachVector(PTL_MAI, countries, this);
}

std::uint32_t PTL_MAIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    RequireSameCount("PTL_MAIT", PTL_MAI_SRP.size(), PTL_MAI.size(), "countries");
    // Every level stores its own number of title sets in the one header field.
    std::optional<std::size_t> title_sets;
    for (const lumora::PTL_MAI& country : PTL_MAI)
        for (const lumora::PTL_LVLI& level : country.PTL_LVLI) {
            // The first level seen sets the number that every other level must match.
            if (!title_sets) title_sets = level.PTL_ID_FLD_VTS.size();
            if (*title_sets != level.PTL_ID_FLD_VTS.size())
                ThrowSelfConsistencyFailure("PTL_MAIT",
                                            "parental levels differ in their number of title sets");
        }
    PTL_MAITI.PTL_Ns.SetChecked(PTL_MAI.size(), "Countries in the parental management table");
    return LayoutElements(offset + kSize);
}

}  // namespace lumora
