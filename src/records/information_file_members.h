// The members of InformationFile, included by the source of each information file, which makes
// them once for its own type.
#pragma once

#include "records/information_file.h"

namespace lumora {

// Layout and Size both run this single WalkTables sequence and differ only in their two callbacks.
// The start fields and the measured size therefore follow the same table order and the same block
// rounding. The result is the position after the last table, rounded up to a block.
template <class Derived>
template <class Root, class Start, class Table>
std::uint32_t InformationFile<Derived>::Walk(Root& root, std::uint32_t offset, Start start,
                                             Table table) {
    TableWalk<Start, Table> walk(offset, Derived::kBytesName, start, table);
    Derived::WalkTables(root, walk);
    return walk.At();
}

template <class Derived>
void InformationFile<Derived>::Write(ByteSink& sink, bool relayout) {
    auto& self = static_cast<Derived&>(*this);
    // Lays out before any byte is written, so the start fields that the tables write match the
    // offsets the padding produces. This file is passed as the holder.
    if (relayout) self.Layout(0, this);
    BufferedSink out(sink);
    // The padding is measured from the sink's first byte, which is the file's.
    Derived::ForEachTable(self, [&](const char*, auto& table) {
        table.Write(out, false);
        // The 2048-byte padding here mirrors the RoundUp steps of the walk that stored each
        // table's start.
        PadStream(out, kInformationBlock);
    });
    // BufferedSink declares no destructor that flushes, so without this call the last bytes it
    // holds would never reach the sink.
    out.Flush();
}

template <class Derived>
void InformationFile<Derived>::Clear() {
    Derived::ForEachTable(static_cast<Derived&>(*this),
                          [](const char*, auto& table) { table.Clear(); });
}

template <class Derived>
std::uint32_t InformationFile<Derived>::Layout(std::uint32_t offset, BSPMolecule* holder) {
    auto& self = static_cast<Derived&>(*this);
    parent = holder;
    // A check that throws stops the layout before any start field changes; only parent has been
    // set by then.
    self.CheckBeforeLayout();
    return Walk(
        self, offset,
        [](BSPAtom& field, std::uint32_t start) { field.SetChecked(start, Derived::kStartName); },
        [this](auto& record, std::uint32_t at) { return record.Layout(at, this); });
}

template <class Derived>
std::uint32_t InformationFile<Derived>::Size(std::uint32_t offset) const {
    return Walk(
        static_cast<const Derived&>(*this), offset, [](const BSPAtom&, std::uint32_t) {},
        [](const auto& record, std::uint32_t at) { return record.Size(at); });
}

template <class Derived>
void InformationFile<Derived>::Dump(std::ostream& out) const {
    Derived::ForEachTable(static_cast<const Derived&>(*this),
                          [&](const char* name, const auto& table) {
                              out << name << ":\n";
                              table.Dump(out, 1);
                          });
}

}  // namespace lumora
