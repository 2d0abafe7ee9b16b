#include "records/vmgi.h"

#include "records/block_rounding.h"

namespace lumora {
namespace {

constexpr std::uint32_t kBlock = kInformationBlock;

std::uint32_t RoundUp(std::uint64_t offset) {
    return RoundUpToBlock(offset, "Bytes of the video manager information");
}

// Runs the layout arithmetic of the root once: start(field, present) is told where each table
// starts, and table(record) lays out or sizes one table from there.
template <class Root, class Start, class Table>
std::uint32_t Walk(Root& root, std::uint32_t offset, Start start, Table table) {
    std::uint32_t d = RoundUp(table(root.VMGI_MAT, offset));
    auto optional = [&](auto& field, auto& tables) {
        start(field, tables.empty() ? 0 : d);
        for (auto& one : tables) d = table(one, d);
        d = RoundUp(d);
    };
    start(root.VMGI_MAT.TT_SRPT_SA, d);
    d = RoundUp(table(root.TT_SRPT, d));
    optional(root.VMGI_MAT.VMGM_PGCI_UT_SA, root.VMGM_PGCI_UT);
    optional(root.VMGI_MAT.PTL_MAIT_SA, root.PTL_MAIT);
    start(root.VMGI_MAT.VTS_ATRT_SA, d);
    d = RoundUp(table(root.VTS_ATRT, d));
    optional(root.VMGI_MAT.TXTDT_MG_SA, root.TXTDT_MG);
    optional(root.VMGI_MAT.VMGM_C_ADT_SA, root.VMGM_C_ADT);
    optional(root.VMGI_MAT.VMGM_VOBU_ADMAP_SA, root.VMGM_VOBU_ADMAP);
    return d;
}

}  // namespace

VMGI::VMGI(const VMGI& other) : BSPMolecule() {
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
    record_detail::AttachVector(VMGM_PGCI_UT, VMGI_MAT.VMGM_PGCI_UT_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(PTL_MAIT, VMGI_MAT.PTL_MAIT_SA.Get() != 0 ? 1 : 0, this);
    VTS_ATRT.Attach(nullptr, this);
    record_detail::AttachVector(TXTDT_MG, VMGI_MAT.TXTDT_MG_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(VMGM_C_ADT, VMGI_MAT.VMGM_C_ADT_SA.Get() != 0 ? 1 : 0, this);
    record_detail::AttachVector(VMGM_VOBU_ADMAP, VMGI_MAT.VMGM_VOBU_ADMAP_SA.Get() != 0 ? 1 : 0,
                                this);
}

void VMGI::Write(ByteSink& sink, bool relayout) {
    if (relayout) Layout(0, this);
    BufferedSink out(sink);
    auto table = [&](auto& record) {
        record.Write(out, false);
        PadStream(out, kBlock);
    };
    table(VMGI_MAT);
    table(TT_SRPT);
    for (auto& one : VMGM_PGCI_UT) table(one);
    for (auto& one : PTL_MAIT) table(one);
    table(VTS_ATRT);
    for (auto& one : TXTDT_MG) table(one);
    for (auto& one : VMGM_C_ADT) table(one);
    for (auto& one : VMGM_VOBU_ADMAP) table(one);
    out.Flush();
}

void VMGI::Clear() {
    VMGI_MAT.Clear();
    TT_SRPT.Clear();
    for (auto& one : VMGM_PGCI_UT) one.Clear();
    for (auto& one : PTL_MAIT) one.Clear();
    VTS_ATRT.Clear();
    for (auto& one : TXTDT_MG) one.Clear();
    for (auto& one : VMGM_C_ADT) one.Clear();
    for (auto& one : VMGM_VOBU_ADMAP) one.Clear();
}

std::uint32_t VMGI::Layout(std::uint32_t offset, BSPMolecule* holder) {
    parent = holder;
    return Walk(
        *this, offset,
        [](BSPAtom& field, std::uint32_t start) {
            field.SetChecked(start, "Start of a video manager table");
        },
        [this](auto& record, std::uint32_t at) { return record.Layout(at, this); });
}

std::uint32_t VMGI::Size(std::uint32_t offset) const {
    return Walk(
        *this, offset, [](const BSPAtom&, std::uint32_t) {},
        [](const auto& record, std::uint32_t at) { return record.Size(at); });
}

void VMGI::Dump(std::ostream& out) const {
    auto table = [&](const char* name, const auto& record) {
        out << name << ":\n";
        record.Dump(out, 1);
    };
    table("VMGI_MAT", VMGI_MAT);
    table("TT_SRPT", TT_SRPT);
    for (const auto& one : VMGM_PGCI_UT) table("VMGM_PGCI_UT", one);
    for (const auto& one : PTL_MAIT) table("PTL_MAIT", one);
    table("VTS_ATRT", VTS_ATRT);
    for (const auto& one : TXTDT_MG) table("TXTDT_MG", one);
    for (const auto& one : VMGM_C_ADT) table("VMGM_C_ADT", one);
    for (const auto& one : VMGM_VOBU_ADMAP) table("VMGM_VOBU_ADMAP", one);
}

}  // namespace lumora
