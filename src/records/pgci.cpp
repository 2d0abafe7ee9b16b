/*
 * Sizes and lays out a program chain's optional tables, whose counts live in the chain's general
 * information rather than in the tables. On attach, PGCI sizes each table vector to 0 or 1 from
 * whether its start offset is nonzero, and each table then sizes its elements from the program or
 * cell count reached through its parent. Layout runs the other way: PGCI walks the tables in file
 * order and stores each start offset, and each table writes its element count back into the
 * parent's counts. A table whose parent is not a PGCI attaches no elements and stores no count.
 */
#include "records/pgci.h"

#include <string>

#include "records/record_errors.h"

namespace lumora {
namespace {

// Null when the holder is absent or is not a program chain; callers then treat the table as having
// zero elements.
PGC_CNT* CountsOf(BSPMolecule* holder) {
    auto* pgc = dynamic_cast<PGCI*>(holder);
    return pgc != nullptr ? &pgc->PGC_GI.PGC_CNT : nullptr;
}

// Shared by the playback and position tables, which both store into the one cell count.
void SetCellCount(BSPMolecule* holder, std::size_t cells) {
    if (PGC_CNT* counts = CountsOf(holder))
        counts->PGC_C_Ns.SetChecked(cells, "Cells in one program chain");
}

// Used as a multiplier, so an absent table gets start offset 0, the value for none.
std::uint32_t Present(const auto& table) {
    return table.empty() ? 0 : 1;
}

}  // namespace

void PGC_CMDT::AttachElements() {
    record_detail::AttachVector(PRE_CMD, PGC_CMDTI.PRE_CMD_Ns.Get(), this);
    record_detail::AttachVector(POST_CMD, PGC_CMDTI.POST_CMD_Ns.Get(), this);
    record_detail::AttachVector(C_CMD, PGC_CMDTI.C_CMD_Ns.Get(), this);
}

std::uint32_t PGC_CMDT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    PGC_CMDTI.PRE_CMD_Ns.SetChecked(PRE_CMD.size(), "Pre-commands in one program chain");
    PGC_CMDTI.POST_CMD_Ns.SetChecked(POST_CMD.size(), "Post-commands in one program chain");
    PGC_CMDTI.C_CMD_Ns.SetChecked(C_CMD.size(), "Cell commands in one program chain");
    // E.g. 3 commands laid out at offset 236 end at 236 + 8 + 24 = 268.
    return LayoutElements(offset + kSize);
}

void PGC_PGMAP::AttachElements() {
    // Attach sets parent before calling this, so the program count comes from the holding chain.
    const PGC_CNT* counts = CountsOf(parent);
    record_detail::AttachVector(EN_CN, counts != nullptr ? counts->PGC_PG_Ns.Get() : 0, this);
}

std::uint32_t PGC_PGMAP::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    if (PGC_CNT* counts = CountsOf(holder))
        counts->PGC_PG_Ns.SetChecked(EN_CN.size(), "Programs in one program chain");
    LayoutElements(offset);
    // Size rounds to even rather than using LayoutElements' result: 3 programs at offset 268 end
    // at 271, padded to 272.
    return Size(offset);
}

std::uint32_t PGC_PGMAP::Size(std::uint32_t offset) const {
    const auto end = offset + static_cast<std::uint32_t>(EN_CN.size());
    return end + (end & 1);
}

void PGC_PGMAP::Write(ByteSink& sink, bool relayout) {
    Record::Write(sink, relayout);
    // Matches the even length that Size reports.
    PadStream(sink, 2);
}

void C_PBIT::AttachElements() {
    const PGC_CNT* counts = CountsOf(parent);
    record_detail::AttachVector(C_PBI, counts != nullptr ? counts->PGC_C_Ns.Get() : 0, this);
}

std::uint32_t C_PBIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    SetCellCount(holder, C_PBI.size());
    return LayoutElements(offset);
}

void C_POSIT::AttachElements() {
    const PGC_CNT* counts = CountsOf(parent);
    record_detail::AttachVector(C_POSI, counts != nullptr ? counts->PGC_C_Ns.Get() : 0, this);
}

std::uint32_t C_POSIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    SetCellCount(holder, C_POSI.size());
    return LayoutElements(offset);
}

void PGCI::AttachElements() {
    record_detail::AttachVector(PGC_CMDT, PGC_GI.PGC_CMDT_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(PGC_PGMAP, PGC_GI.PGC_PGMAP_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(C_PBIT, PGC_GI.C_PBIT_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(C_POSIT, PGC_GI.C_POSIT_SA.Get() != 0 ? 1 : 0, this);
}

std::uint32_t PGCI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Both tables store into the single cell count, so differing sizes are refused before any
    // offset is stored.
    if (!C_PBIT.empty() && !C_POSIT.empty() && C_PBIT[0].C_PBI.size() != C_POSIT[0].C_POSI.size())
        ThrowSelfConsistencyFailure(
            "PGCI", std::to_string(C_PBIT[0].C_PBI.size()) + " cells with playback information, " +
                        std::to_string(C_POSIT[0].C_POSI.size()) + " with positions");
    // Each start offset is stored before its table is laid out, as the offsets are 16 bits wide:
    // a program chain too long for them is refused rather than cut.
    const char* kTooLong = "Bytes before a table of one program chain";
    // Offsets count from the chain's first byte, so the first present table starts right after the
    // 236-byte general information.
    std::uint32_t b = kSize;
    PGC_GI.PGC_CMDT_SA.SetChecked(Present(PGC_CMDT) * b, kTooLong);
    for (auto& table : PGC_CMDT) b = table.Layout(b, this);
    PGC_GI.PGC_PGMAP_SA.SetChecked(Present(PGC_PGMAP) * b, kTooLong);
    for (auto& table : PGC_PGMAP) b = table.Layout(b, this);
    PGC_GI.C_PBIT_SA.SetChecked(Present(C_PBIT) * b, kTooLong);
    for (auto& table : C_PBIT) b = table.Layout(b, this);
    PGC_GI.C_POSIT_SA.SetChecked(Present(C_POSIT) * b, kTooLong);
    for (auto& table : C_POSIT) b = table.Layout(b, this);
    return offset + b;
}

}  // namespace lumora
