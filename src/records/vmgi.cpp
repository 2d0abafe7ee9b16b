/*
 * Copies and attaches the video manager information as a whole. Attach gives every table storage
 * and sizes each optional table from its start field in the management table. CopyFrom then fills
 * the tables from a source, and the copy constructor and assignment run the two in that order.
 * WalkTables and ForEachTable visit the tables in one fixed order, with the management table
 * first.
 */
#include "records/vmgi.h"

#include "records/information_file_members.h"

namespace lumora {
template <class Root, class Walker>
void VMGI::WalkTables(Root& root, Walker& walk) {
    walk.Table(root.VMGI_MAT);
    // Required and Optional pair each start field with its table; the seven pairs follow the
    // management table in file order.
    walk.Required(root.VMGI_MAT.TT_SRPT_SA, root.TT_SRPT);
    walk.Optional(root.VMGI_MAT.VMGM_PGCI_UT_SA, root.VMGM_PGCI_UT);
    walk.Optional(root.VMGI_MAT.PTL_MAIT_SA, root.PTL_MAIT);
    walk.Required(root.VMGI_MAT.VTS_ATRT_SA, root.VTS_ATRT);
    walk.Optional(root.VMGI_MAT.TXTDT_MG_SA, root.TXTDT_MG);
    walk.Optional(root.VMGI_MAT.VMGM_C_ADT_SA, root.VMGM_C_ADT);
    walk.Optional(root.VMGI_MAT.VMGM_VOBU_ADMAP_SA, root.VMGM_VOBU_ADMAP);
}

template <class Root, class F>
void VMGI::ForEachTable(Root& root, F f) {
    f("VMGI_MAT", root.VMGI_MAT);
    f("TT_SRPT", root.TT_SRPT);
    // Optional tables are visited once per element, so an absent one, an empty vector, is skipped.
    for (auto& one : root.VMGM_PGCI_UT) f("VMGM_PGCI_UT", one);
    for (auto& one : root.PTL_MAIT) f("PTL_MAIT", one);
    f("VTS_ATRT", root.VTS_ATRT);
    for (auto& one : root.TXTDT_MG) f("TXTDT_MG", one);
    for (auto& one : root.VMGM_C_ADT) f("VMGM_C_ADT", one);
    for (auto& one : root.VMGM_VOBU_ADMAP) f("VMGM_VOBU_ADMAP", one);
}

template class InformationFile<VMGI>;

VMGI::VMGI(const VMGI& other) : InformationFile() {
    // An unattached source leaves the copy default-constructed; otherwise Attach must run first so
    // the tables have storage to copy into.
    if (!other.attached) return;
    Attach();
    CopyFrom(other);
}

VMGI& VMGI::operator=(const VMGI& other) {
    if (this == &other || !other.attached) return *this;
    Attach();
    CopyFrom(other);
    return *this;
}

void VMGI::CopyFrom(const VMGI& other) {
    if (this == &other) return;
    VMGI_MAT.CopyFrom(other.VMGI_MAT);
    TT_SRPT.CopyFrom(other.TT_SRPT);
    record_detail::CopyVector(VMGM_PGCI_UT, other.VMGM_PGCI_UT, this);
    record_detail::CopyVector(PTL_MAIT, other.PTL_MAIT, this);
    VTS_ATRT.CopyFrom(other.VTS_ATRT);
    record_detail::CopyVector(TXTDT_MG, other.TXTDT_MG, this);
    record_detail::CopyVector(VMGM_C_ADT, other.VMGM_C_ADT, this);
    record_detail::CopyVector(VMGM_VOBU_ADMAP, other.VMGM_VOBU_ADMAP, this);
}

void VMGI::Attach(Byte**, BSPMolecule* holder) {
    parent = holder;
    attached = true;
    VMGI_MAT.Attach(nullptr, this);
    TT_SRPT.Attach(nullptr, this);
    // An optional table gets one element when its start field is not 0, else none; a TXTDT_MG_SA
    // of 0 leaves TXTDT_MG empty.
    record_detail::AttachVector(VMGM_PGCI_UT, VMGI_MAT.VMGM_PGCI_UT_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(PTL_MAIT, VMGI_MAT.PTL_MAIT_SA.Get() != 0 ? 1 : 0, this);
    VTS_ATRT.Attach(nullptr, this);
    record_detail::AttachVector(TXTDT_MG, VMGI_MAT.TXTDT_MG_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(VMGM_C_ADT, VMGI_MAT.VMGM_C_ADT_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(VMGM_VOBU_ADMAP, VMGI_MAT.VMGM_VOBU_ADMAP_SA.Get() != 0 ? 1 : 0,
                                this);
}

}  // namespace lumora
