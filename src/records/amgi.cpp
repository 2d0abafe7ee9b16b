/*
 * Binds, checks and walks the tables of the audio manager information. Attach binds the management
 * table first, because the optional tables are sized from its start fields. ForEachTable hands
 * every table to a callback in file order, and WalkTables gives a walker the tables and the start
 * fields of the optional ones.
 */
#include "records/amgi.h"

#include "records/information_file_members.h"
#include "records/record_errors.h"

namespace lumora {

template <class Root, class Walker>
void AMGI::WalkTables(Root& root, Walker& walk) {
    walk.Align();
    walk.SkipBlock();
    walk.Table(root.ATT_SRPT);
    walk.Table(root.AOTT_SRPT);
    walk.Optional(root.AMGI_MAT.AMGM_PGCI_UT_SA, root.AMGM_PGCI_UT);
    walk.Optional(root.AMGI_MAT.ATXTDT_MG_SA, root.ATXTDT_MG);
}

template <class Root, class F>
void AMGI::ForEachTable(Root& root, F f) {
    f("AMGI_MAT", root.AMGI_MAT);
    f("ATT_SRPT", root.ATT_SRPT);
    f("AOTT_SRPT", root.AOTT_SRPT);
    for (auto& one : root.AMGM_PGCI_UT) f("AMGM_PGCI_UT", one);
    for (auto& one : root.ATXTDT_MG) f("ATXTDT_MG", one);
}

template class InformationFile<AMGI>;

void AMGI::Attach(Byte** cursor, BSPMolecule* holder) {
    parent = holder;
    const bool was_attached = attached;
    // Taken before rebinding, so the early return below can tell whether the buffer moved.
    Byte* const before = AMGI_MAT.buffer;
    attached = true;
    AMGI_MAT.Attach(cursor, this);
    buffer = AMGI_MAT.buffer;
    // A repeat attach to the same buffer keeps the tables already built.
    if (was_attached && buffer == before) return;
    ATT_SRPT.Attach(nullptr, this);
    AOTT_SRPT.Attach(nullptr, this);
    // A nonzero start field means the table is present: one element, else none.
    const auto present = [](const BSPAtom& start) { return start.Get() != 0 ? 1u : 0u; };
    record_detail::AttachVector(AMGM_PGCI_UT, present(AMGI_MAT.AMGM_PGCI_UT_SA), this);
    record_detail::AttachVector(ATXTDT_MG, present(AMGI_MAT.ATXTDT_MG_SA), this);
}

void AMGI::CheckBeforeLayout() const {
    RequireSameCount("AMGI", AOTT_SRPT.AOTT_SRP.size(), ATT_SRPT.ATT_SRP.size(), "audio titles");
}

}  // namespace lumora
