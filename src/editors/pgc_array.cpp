/*
 * Operates on an array of program chains: parental-level masks shared by the chains of a parental
 * group, per-domain track counts, and filtered counts and iterators. A group here means every
 * chain in the array whose parental group reference equals the given text, wherever it sits, not a
 * contiguous run. AssignGroupParentalLevels builds on RestrictGroupParentalLevels and
 * GetGroupParentalLevels, so after it runs the union of the group's masks equals the requested
 * mask.
 */
#include <algorithm>
#include <typeinfo>

#include "editors/editor_arrays.h"
#include "editors/lm_editor.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// "ZZ": no country.
constexpr uint32_t kDefaultCountryCode = 0x5A5A;

}  // namespace

LMEditor PGCArray::GetLMEditor() const {
    CheckValid();
    AVTreeMultiNode* parent = GetNode()->GetParent();
    // The array's parent node must be the auxiliary node itself. Otherwise std::bad_cast is thrown
    // instead of building a manager editor on the wrong node.
    if (!parent || parent != GetAux()) throw std::bad_cast();
    return LMEditor(EditorRecord(parent, GetAux(), GetUndoAccessor()));
}

uint32_t PGCArray::GetGroupParentalLevels(std::string_view group) const {
    // The levels of a group are the OR of its members' masks; a group with no members gives 0.
    uint32_t levels = 0;
    for (PGCEditor pgc : *this) {
        if (pgc.GetParentalGroupIDReference() == group) levels |= pgc.GetPTL_ID_FLD();
    }
    return levels;
}

void PGCArray::RestrictGroupParentalLevels(std::string_view group, uint32_t mask) {
    for (PGCEditor pgc : *this) {
        if (pgc.GetParentalGroupIDReference() == group)
            pgc.SetPTL_ID_FLD(pgc.GetPTL_ID_FLD() & mask);
    }
}

void PGCArray::AssignGroupParentalLevels(std::string_view group, uint32_t mask,
                                         uint32_t countryCode, bool markDone) {
    RestrictGroupParentalLevels(group, mask);
    // After the restriction, the union is a subset of mask, so XOR yields exactly the bits that no
    // member holds. For example, mask 0b0110 with members 0b0010 and 0b0000 gives a union of
    // 0b0010 and missing 0b0100.
    const uint32_t missing = mask ^ GetGroupParentalLevels(group);
    bool first = true;
    for (PGCEditor pgc : *this) {
        if (pgc.GetParentalGroupIDReference() != group) continue;
        // Only the first member takes the missing levels, which brings the group's union to
        // exactly mask.
        if (first) pgc.SetPTL_ID_FLD(pgc.GetPTL_ID_FLD() | missing);
        first = false;
        pgc.SetPtlCountryCode(countryCode);
        // The done flag lets a caller that walks the group's chains one by one skip the members
        // already handled.
        if (markDone) {
            pgc.SetPTLBlockOpDone(true);
            pgc.SetNeedsRefresh(true);
        }
    }
}

void PGCArray::MakeGroupLevelsExclusive(std::string_view group, std::string_view pgcKey) {
    // The owner keeps its own levels, and every other member of the group loses those bits, so no
    // other member shares a level with the owner.
    const PGCEditor owner = Find(pgcKey);
    const uint32_t levels = owner.GetPTL_ID_FLD();
    for (PGCEditor pgc : *this) {
        if (pgc.GetParentalGroupIDReference() == group && pgc.GetNode() != owner.GetNode()) {
            pgc.SetPTL_ID_FLD(pgc.GetPTL_ID_FLD() & ~levels);
        }
    }
}

void PGCArray::ResetParentalFields() {
    for (PGCEditor pgc : *this) {
        pgc.SetPTL_ID_FLD(0);
        // Each chain gets an empty level mask and the "ZZ" country.
        pgc.SetPtlCountryCode(kDefaultCountryCode);
    }
}

uint32_t PGCArray::GetMaxTrackCount(int32_t domainCode, std::string_view vts,
                                    int32_t trackTypeCode) const {
    uint32_t most = 0;
    for (PGCEditor pgc : *this) {
        if (pgc.GetDomainCode() == domainCode && pgc.GetVtsIDReference() == vts) {
            // The result is the largest count of tracks of the type in any chain of that domain
            // and title set, or 0 when no chain matches.
            most = std::max(most, pgc.CountTracksOfType(trackTypeCode));
        }
    }
    return most;
}

uint32_t PGCArray::CountVMGMenuPGCs() const {
    return static_cast<uint32_t>(CountIf(VMGMenuPGCPredicate()));
}

uint32_t PGCArray::CountOtherPGCs() const {
    return static_cast<uint32_t>(CountIf(OtherPGCPredicate()));
}

PGCArray::VMGMenuIterator PGCArray::BeginVMGMenuPGCs() const {
    return VMGMenuIterator(*this, VMGMenuPGCPredicate(), 0);
}

PGCArray::VMGMenuIterator PGCArray::EndVMGMenuPGCs() const {
    // End iterators start at GetCount(), the index just past the last chain, with the same
    // predicate as the matching begin.
    return VMGMenuIterator(*this, VMGMenuPGCPredicate(), GetCount());
}

PGCArray::OtherIterator PGCArray::BeginOtherPGCs() const {
    return OtherIterator(*this, OtherPGCPredicate(), 0);
}

PGCArray::OtherIterator PGCArray::EndOtherPGCs() const {
    return OtherIterator(*this, OtherPGCPredicate(), GetCount());
}

}  // namespace lumora
