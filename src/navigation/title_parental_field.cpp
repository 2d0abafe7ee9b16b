/*
 * Builds a title's parental ID field from its title-domain program chains. The first entry chain
 * found gives the base field. When that chain names a parental group, the fields of the title's
 * non-entry chains in the same group are ORed into it.
 */
#include "editors/domain_code.h"
#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"
#include "navigation/sector_arithmetic.h"

namespace lumora {

namespace {

bool IsTitleChain(const PGCEditor& pgc, std::string_view titleName) {
    return pgc.GetDomainCode() == kDomainTitle && pgc.GetTtIDReference() == titleName;
}

}  // namespace

uint16_t GetTitleParentalIDField(LMEditor& script, std::string_view titleName) {
    PGCArray pgcs;
    script.GetPGCArray(pgcs);
    const size_t count = pgcs.GetCount();
    size_t entry = count;
    for (size_t i = 0; i < count && entry == count; ++i) {
        const PGCEditor pgc = pgcs.At(i);
        if (IsTitleChain(pgc, titleName) && pgc.GetEntryType()) entry = i;
    }
    // A title with no entry chain gives 0, and an entry chain without a group returns its own
    // field alone.
    if (entry == count) return 0;

    const PGCEditor entry_pgc = pgcs.At(entry);
    uint32_t field = entry_pgc.GetPTL_ID_FLD();
    const std::string group = entry_pgc.GetParentalGroupIDReference();
    if (group.empty()) return static_cast<uint16_t>(field);
    for (size_t i = 0; i < count; ++i) {
        const PGCEditor pgc = pgcs.At(i);
        if (IsTitleChain(pgc, titleName) && !pgc.GetEntryType() &&
            pgc.GetParentalGroupIDReference() == group)
            field |= pgc.GetPTL_ID_FLD();
    }
    return static_cast<uint16_t>(field);
}

}  // namespace lumora
