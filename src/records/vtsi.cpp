#include "records/vtsi.h"

#include "records/block_rounding.h"

namespace lumora {
namespace {

constexpr std::uint32_t kBlock = kInformationBlock;

std::uint32_t RoundUp(std::uint64_t offset) {
    return RoundUpToBlock(offset, "Bytes of a title set information");
}

// The layout arithmetic of the root, run once for Layout and once for Size: start(field, at)
// is told where each table starts, table(record, at) lays out or sizes one table from there.
template <class Root, class Start, class Table>
std::uint32_t Walk(Root& root, std::uint32_t offset, Start start, Table table) {
    std::uint32_t p = RoundUp(std::uint64_t{offset} + kBlock);
    auto required = [&](auto& field, auto& record) {
        start(field, p);
        p = RoundUp(table(record, p));
    };
    auto optional = [&](auto& field, auto& tables) {
        start(field, tables.empty() ? 0 : p);
        for (auto& one : tables) p = table(one, p);
        p = RoundUp(p);
    };
    required(root.VTSI_MAT.VTS_PTT_SRPT_SA, root.VTS_PTT_SRPT);
    required(root.VTSI_MAT.VTS_PGCIT_SA, root.VTS_PGCIT);
    optional(root.VTSI_MAT.VTSM_PGCI_UT_SA, root.VTSM_PGCI_UT);
    optional(root.VTSI_MAT.VTS_TMAPT_SA, root.VTS_TMAPT);
    optional(root.VTSI_MAT.VTSM_C_ADT_SA, root.VTSM_C_ADT);
    optional(root.VTSI_MAT.VTSM_VOBU_ADMAP_SA, root.VTSM_VOBU_ADMAP);
    required(root.VTSI_MAT.VTS_C_ADT_SA, root.VTS_C_ADT);
    required(root.VTSI_MAT.VTS_VOBU_ADMAP_SA, root.VTS_VOBU_ADMAP);
    return p;
}

// Calls f(name, table) for every table in file order; optional tables once per element.
template <class Root, class F>
void ForEachTable(Root& root, F f) {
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

template <class T>
void CopyOptional(std::vector<T>& target, const std::vector<T>& source, BSPMolecule* holder) {
    record_detail::CopyVector(target, source, holder);
}

}  // namespace

VTSI::VTSI(const VTSI& other) : BSPMolecule() {
    if (!other.attached) return;
    Attach();
    CopyFrom(other);
}

VTSI& VTSI::operator=(const VTSI& other) {
    if (this == &other || !other.attached) return *this;
    Attach();
    CopyFrom(other);
    return *this;
}

void VTSI::Attach(Byte** cursor, BSPMolecule* holder) {
    parent = holder;
    attached = true;
    Byte* at = cursor != nullptr ? *cursor : nullptr;
    VTSI_MAT.Attach(at != nullptr ? &at : nullptr, this);
    buffer = VTSI_MAT.buffer;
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

void VTSI::Write(ByteSink& sink, bool relayout) {
    if (relayout) Layout(0, this);
    BufferedSink out(sink);
    ForEachTable(*this, [&](const char*, auto& table) {
        table.Write(out, false);
        PadStream(out, kBlock);
    });
    out.Flush();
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

void VTSI::Clear() {
    ForEachTable(*this, [](const char*, auto& table) { table.Clear(); });
}

std::uint32_t VTSI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    return Walk(
        *this, offset,
        [](BSPAtom& field, std::uint32_t start) {
            field.SetChecked(start, "Start of a title set table");
        },
        [this](auto& record, std::uint32_t at) { return record.Layout(at, this); });
}

std::uint32_t VTSI::Size(std::uint32_t offset) const {
    return Walk(
        *this, offset, [](const BSPAtom&, std::uint32_t) {},
        [](const auto& record, std::uint32_t at) { return record.Size(at); });
}

void VTSI::Dump(std::ostream& out) const {
    ForEachTable(*this, [&](const char* name, const auto& table) {
        out << name << ":\n";
        table.Dump(out, 1);
    });
}

}  // namespace lumora
