#include "records/amgi.h"

#include "records/block_rounding.h"
#include "records/record_errors.h"

namespace lumora {
namespace {

constexpr std::uint32_t kBlock = kInformationBlock;

std::uint32_t RoundUp(std::uint64_t offset) {
    return RoundUpToBlock(offset, "Bytes of the audio manager information");
}

// Runs the layout arithmetic of the root once: start(field, at) is told where each optional
// table starts, table(record, at) lays out or sizes one table from there.
template <class Root, class Start, class Table>
std::uint32_t Walk(Root& root, std::uint32_t offset, Start start, Table table) {
    std::uint32_t d = RoundUp(std::uint64_t{RoundUp(offset)} + kBlock);
    d = RoundUp(table(root.ATT_SRPT, d));
    d = RoundUp(table(root.AOTT_SRPT, d));
    auto optional = [&](auto& field, auto& tables) {
        start(field, tables.empty() ? 0 : d);
        for (auto& one : tables) d = table(one, d);
        d = RoundUp(d);
    };
    optional(root.AMGI_MAT.AMGM_PGCI_UT_SA, root.AMGM_PGCI_UT);
    optional(root.AMGI_MAT.ATXTDT_MG_SA, root.ATXTDT_MG);
    return d;
}

// Calls f(name, table) for every table in file order; optional tables once per element.
template <class Root, class F>
void ForEachTable(Root& root, F f) {
    f("AMGI_MAT", root.AMGI_MAT);
    f("ATT_SRPT", root.ATT_SRPT);
    f("AOTT_SRPT", root.AOTT_SRPT);
    for (auto& one : root.AMGM_PGCI_UT) f("AMGM_PGCI_UT", one);
    for (auto& one : root.ATXTDT_MG) f("ATXTDT_MG", one);
}

}  // namespace

void AMGI::Attach(Byte** cursor, BSPMolecule* holder) {
    parent = holder;
    const bool was_attached = attached;
    Byte* const before = AMGI_MAT.buffer;
    attached = true;
    AMGI_MAT.Attach(cursor, this);
    buffer = AMGI_MAT.buffer;
    if (was_attached && buffer == before) return;
    ATT_SRPT.Attach(nullptr, this);
    AOTT_SRPT.Attach(nullptr, this);
    const auto present = [](const BSPAtom& start) { return start.Get() != 0 ? 1u : 0u; };
    record_detail::AttachVector(AMGM_PGCI_UT, present(AMGI_MAT.AMGM_PGCI_UT_SA), this);
    record_detail::AttachVector(ATXTDT_MG, present(AMGI_MAT.ATXTDT_MG_SA), this);
}

void AMGI::Write(ByteSink& sink, bool relayout) {
    if (relayout) Layout(0, this);
    BufferedSink out(sink);
    // The padding is measured from the sink's first byte, which is the file's.
    ForEachTable(*this, [&](const char*, auto& table) {
        table.Write(out, false);
        PadStream(out, kBlock);
    });
    out.Flush();
}

void AMGI::Clear() {
    ForEachTable(*this, [](const char*, auto& table) { table.Clear(); });
}

std::uint32_t AMGI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    // Every audio title has an audio-only search pointer, zero for a title without that form.
    RequireSameCount("AMGI", AOTT_SRPT.AOTT_SRP.size(), ATT_SRPT.ATT_SRP.size(), "audio titles");
    return Walk(
        *this, offset,
        [](BSPAtom& field, std::uint32_t start) {
            field.SetChecked(start, "Start of an audio manager table");
        },
        [this](auto& record, std::uint32_t at) { return record.Layout(at, this); });
}

std::uint32_t AMGI::Size(std::uint32_t offset) const {
    return Walk(
        *this, offset, [](const BSPAtom&, std::uint32_t) {},
        [](const auto& record, std::uint32_t at) { return record.Size(at); });
}

void AMGI::Dump(std::ostream& out) const {
    ForEachTable(*this, [&](const char* name, const auto& table) {
        out << name << ":\n";
        table.Dump(out, 1);
    });
}

}  // namespace lumora
