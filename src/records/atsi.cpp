/*
 * Holds one audio title set's information as a 2048-byte management table followed by the program
 * chain table, each padded to whole 2048-byte blocks. Attach binds the management table first and
 * then gives the program chain table its own storage. Layout and Size compute the same
 * block-rounded file size. Write can lay the file out again before it streams both tables with
 * padding.
 */
#include "records/atsi.h"

#include "records/block_rounding.h"

namespace lumora {
namespace {

constexpr std::uint32_t kBlock = kInformationBlock;

std::uint32_t RoundUp(std::uint64_t offset) {
    return RoundUpToBlock(offset, "Bytes of an audio title set information");
}

}  // namespace

ATSI::ATSI(const ATSI& other) : BSPMolecule() {
    // An unattached source leaves the copy unattached, with no storage and no values.
    if (!other.attached) return;
    Attach();
    CopyFrom(other);
}

void ATSI::Attach(Byte** cursor, BSPMolecule* holder) {
    parent = holder;
    const bool was_attached = attached;
    Byte* const before = ATSI_MAT.buffer;
    attached = true;
    ATSI_MAT.Attach(cursor, this);
    buffer = ATSI_MAT.buffer;
    // A repeat attach that leaves the management table on the same buffer keeps the program chain
    // table's existing storage and elements.
    if (was_attached && buffer == before) return;
    ATS_PGCIT.Attach(nullptr, this);
}

void ATSI::Write(ByteSink& sink, bool relayout) {
    if (relayout) Layout(0, this);
    BufferedSink out(sink);
    ATSI_MAT.Write(out, false);
    PadStream(out, kBlock);
    ATS_PGCIT.Write(out, false);
    PadStream(out, kBlock);
    out.Flush();
}

void ATSI::CopyFrom(const ATSI& other) {
    if (this == &other) return;
    ATSI_MAT.CopyFrom(other.ATSI_MAT);
    ATS_PGCIT.CopyFrom(other.ATS_PGCIT);
}

void ATSI::Clear() {
    ATSI_MAT.Clear();
    ATS_PGCIT.Clear();
}

std::uint32_t ATSI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Example: offset 0 rounds to 0, and adding the 2048-byte management table gives 2048, where
    // the program chain table starts. An end of 2100 then rounds up to 4096.
    return RoundUp(ATS_PGCIT.Layout(RoundUp(std::uint64_t{RoundUp(offset)} + kBlock), this));
}

std::uint32_t ATSI::Size(std::uint32_t offset) const {
    return RoundUp(ATS_PGCIT.Size(RoundUp(std::uint64_t{RoundUp(offset)} + kBlock)));
}

void ATSI::Dump(std::ostream& out) const {
    out << "ATSI_MAT:\n";
    ATSI_MAT.Dump(out, 1);
    out << "ATS_PGCIT:\n";
    ATS_PGCIT.Dump(out, 1);
}

}  // namespace lumora
