/*
 * Walks, attaches and copies a title set information's tables in file order: the management table,
 * then the required and optional tables in the order of their start fields. Attach binds the
 * management table first because each optional table's presence, 0 or 1 element, is read from its
 * start field; every other table is bound to its own storage. Copying goes table by table in the
 * same order.
 */
#include "records/vtsi.h"

#include "records/information_file_members.h"

namespace lumora {
namespace {

// The optional tables are vectors of 0 or 1 element, so they are copied as vectors with this
// record as their holder.
template <class T>
void CopyOptional(std::vector<T>& target, const std::vector<T>& source, BSPMolecule* holder) {
    record_detail::CopyVector(target, source, holder);
}

}  // namespace

template <class Root, class Walker>
void VTSI::WalkTables(Root& root, Walker& walk) {
    walk.SkipBlock();
    walk.Required(root.VTSI_MAT.VTS_PTT_SRPT_SA, root.VTS_PTT_SRPT);
    walk.Required(root.VTSI_MAT.VTS_PGCIT_SA, root.VTS_PGCIT);
    walk.Optional(root.VTSI_MAT.VTSM_PGCI_UT_SA, root.VTSM_PGCI_UT);
    walk.Optional(root.VTSI_MAT.VTS_TMAPT_SA, root.VTS_TMAPT);
    walk.Optional(root.VTSI_MAT.VTSM_C_ADT_SA, root.VTSM_C_ADT);
    walk.Optional(root.VTSI_MAT.VTSM_VOBU_ADMAP_SA, root.VTSM_VOBU_ADMAP);
    walk.Required(root.VTSI_MAT.VTS_C_ADT_SA, root.VTS_C_ADT);
    walk.Required(root.VTSI_MAT.VTS_VOBU_ADMAP_SA, root.VTS_VOBU_ADMAP);
}

template <class Root, class F>
void VTSI::ForEachTable(Root& root, F f) {
    // Same order as WalkTables, with the management table first.
    f("VTSI_MAT", root.VTSI_MAT);
    f("VTS_PTT_SRPT", root.VTS_PTT_SRPT);
    f("VTS_PGCIT", root.VTS_PGCIT);
    for (auto& one : root.VTSM_PGCI_UT) f("VTSM_PGCI_UT", one);
    for (auto& one : root.VTS_TMAPT) f("VTS_TMAPT", one);
    for (auto& one : root.VTSM_C_ADT) f("VTSM_C_ADT", one);
    for (auto& one : root.VTSM_VOBU_ADMAP) f("VTSM_VOBU_ADMAP", one);
    f("VTS_C_ADT", root.VTS_C_ADT);
    f("VTS_VOBU_ADMAP", root.VTS_VOBU_ADMAP);
}

template class InformationFile<VTSI>;

VTSI::VTSI(const VTSI& other) : InformationFile() {
    // A source that was never attached leaves this copy default-built, with nothing attached or
    // copied.
    if (!other.attached) return;
    Attach();
    CopyFrom(other);
}

VTSI& VTSI::operator=(const VTSI& other) {
    // Self-assignment and an unattached source leave this object unchanged.
    if (this == &other || !other.attached) return *this;
    Attach();
    CopyFrom(other);
    return *this;
}

void VTSI::Attach(Byte** cursor, BSPMolecule* holder) {
    parent = holder;
    attached = true;
    // A copy of the cursor is passed, so binding the management table does not move the caller's
    // cursor.
    Byte* at = cursor != nullptr ? *cursor : nullptr;
    VTSI_MAT.Attach(at != nullptr ? &at : nullptr, this);
    buffer = VTSI_MAT.buffer;
    // A zero start field means the table is absent and gives a vector of 0 elements; any other
    // value gives 1.
    const auto present = [](const BSPAtom& start) { return start.Get() != 0 ? 1u : 0u; };
    VTS_PTT_SRPT.Attach(nullptr, this);
    VTS_PGCIT.Attach(nullptr, this);
    record_detail::AttachVector(VTSM_PGCI_UT, present(VTSI_MAT.VTSM_PGCI_UT_SA), this);
    record_detail::AttachVector(VTS_TMAPT, present(VTSI_MAT.VTS_TMAPT_SA), this);
    record_detail::AttachVector(VTSM_C_ADT, present(VTSI_MAT.VTSM_C_ADT_SA), this);
    record_detail::AttachVector(VTSM_VOBU_ADMAP, present(VTSI_MAT.VTSM_VOBU_ADMAP_SA), this);
    VTS_C_ADT.Attach(nullptr, this);
    VTS_VOBU_ADMAP.Attach(nullptr, this);
}

void VTSI::CopyFrom(const VTSI& other) {
    if (this == &other) return;
    VTSI_MAT.CopyFrom(other.VTSI_MAT);
    VTS_PTT_SRPT.CopyFrom(other.VTS_PTT_SRPT);
    VTS_PGCIT.CopyFrom(other.VTS_PGCIT);
    CopyOptional(VTSM_PGCI_UT, other.VTSM_PGCI_UT, this);
    CopyOptional(VTS_TMAPT, other.VTS_TMAPT, this);
    CopyOptional(VTSM_C_ADT, other.VTSM_C_ADT, this);
    CopyOptional(VTSM_VOBU_ADMAP, other.VTSM_VOBU_ADMAP, this);
    VTS_C_ADT.CopyFrom(other.VTS_C_ADT);
    VTS_VOBU_ADMAP.CopyFrom(other.VTS_VOBU_ADMAP);
}

}  // namespace lumora
