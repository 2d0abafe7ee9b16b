/*
 * Sizes and lays out an audio program chain with its program, cell and still-video tables. Their
 * counts live in the chain's general information. AttachElements reads them through the holder to
 * size each table, and Layout writes them back from the vector sizes. ATS_PGC::Layout checks the
 * still pointers against the programs, lays out the programs and then the cells, and stores where
 * the still table starts before laying it out.
 */
#include "records/ats_pgc.h"

#include <algorithm>
#include <string>

#include "records/record_errors.h"

namespace lumora {
namespace {

ATS_PGC_CNT* CountsOf(BSPMolecule* holder) {
    // Any other holder, or none, gives null: counts then read as 0 and nothing is stored.
    auto* pgc = dynamic_cast<ATS_PGC*>(holder);
    return pgc != nullptr ? &pgc->ATS_PGC_GI.ATS_PGC_CNT : nullptr;
}

std::uint32_t ProgramsOf(BSPMolecule* holder) {
    const ATS_PGC_CNT* counts = CountsOf(holder);
    return counts != nullptr ? counts->programs.Get() : 0;
}

void SetProgramCount(BSPMolecule* holder, std::size_t programs) {
    if (ATS_PGC_CNT* counts = CountsOf(holder))
        counts->programs.SetChecked(programs, "Tracks in one audio program chain");
}

}  // namespace

std::uint32_t AsvStillCount(const std::vector<ATS_PG_ASV_PBI_SRP>& pointers) {
    if (pointers.empty()) return 0;
    // Starts at the largest 32-bit value so that the first pointer sets the minimum.
    std::uint32_t first = 0xFFFFFFFFu;
    std::uint32_t last_end = 0;
    for (const ATS_PG_ASV_PBI_SRP& pointer : pointers) {
        first = std::min(first, pointer.firstStill.Get());
        last_end = std::max(last_end, pointer.lastStillEnd.Get());
    }
    // Stills are 10 bytes each: e.g. first 6 and last end 25 give (25 + 1 − 6) / 10 = 2.
    return last_end > first ? (last_end + 1 - first) / 10 : 0;
}

void ATS_PGIT::AttachElements() {
    record_detail::AttachVector(ATS_PGI, ProgramsOf(parent), this);
}

std::uint32_t ATS_PGIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    SetProgramCount(holder, ATS_PGI.size());
    // The table has no header of its own, so the programs start at the offset itself.
    return LayoutElements(offset);
}

void ATS_C_PBIT::AttachElements() {
    const ATS_PGC_CNT* counts = CountsOf(parent);
    record_detail::AttachVector(ATS_C_PBI, counts != nullptr ? counts->cells.Get() : 0, this);
}

std::uint32_t ATS_C_PBIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    if (ATS_PGC_CNT* counts = CountsOf(holder))
        counts->cells.SetChecked(ATS_C_PBI.size(), "Cells in one audio program chain");
    return LayoutElements(offset);
}

void ATS_ASV_PBIT::AttachElements() {
    record_detail::AttachVector(ATS_PG_ASV_PBI_SRP, ProgramsOf(parent), this);
    record_detail::AttachVector(ATS_ASV_PBI, AsvStillCount(ATS_PG_ASV_PBI_SRP), this);
}

std::uint32_t ATS_ASV_PBIT::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    SetProgramCount(holder, ATS_PG_ASV_PBI_SRP.size());
    // The search pointers address the table's bytes in 16 bits.
    const std::uint64_t bytes =
        6 * std::uint64_t{ATS_PG_ASV_PBI_SRP.size()} + 10 * std::uint64_t{ATS_ASV_PBI.size()};
    // E.g. 3 pointers and 6553 stills make 18 + 65530 = 65548 bytes, which is refused.
    if (bytes > 0x10000)
        ThrowValueTooLarge("Bytes of the still-video table of one audio program chain", bytes,
                           0x10000);
    return LayoutElements(offset);
}

void ATS_PGC::AttachElements() {
    ATS_PGIT.Attach(nullptr, this);
    ATS_C_PBIT.Attach(nullptr, this);
    // The still table exists only when stillsStart is nonzero; Layout sets it only for a chain
    // that has one.
    record_detail::AttachVector(ATS_ASV_PBIT, ATS_PGC_GI.stillsStart.Get() != 0 ? 1 : 0, this);
}

std::uint32_t ATS_PGC::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Checked before any sub-layout, so no count is stored for a chain whose still pointers and
    // programs disagree.
    for (const lumora::ATS_ASV_PBIT& stills : ATS_ASV_PBIT)
        if (stills.ATS_PG_ASV_PBI_SRP.size() != ATS_PGIT.ATS_PGI.size())
            ThrowSelfConsistencyFailure("ATS_PGC",
                                        std::to_string(stills.ATS_PG_ASV_PBI_SRP.size()) +
                                            " still search pointers for " +
                                            std::to_string(ATS_PGIT.ATS_PGI.size()) + " programs");
    // Programs follow the 16-byte general information directly, and the cells follow the programs.
    std::uint32_t d = ATS_PGIT.Layout(offset + kSize, this);
    d = ATS_C_PBIT.Layout(d, this);
    // Stored from the program chain's first byte, so that it never depends on where the
    // program chain lies in its table.
    ATS_PGC_GI.stillsStart.SetChecked(ATS_ASV_PBIT.empty() ? 0 : d - offset,
                                      "Bytes before the stills of one audio program chain");
    // d ends just past the still table, or just past the cells when there is none.
    for (lumora::ATS_ASV_PBIT& stills : ATS_ASV_PBIT) d = stills.Layout(d, this);
    return d;
}

}  // namespace lumora
