// The information files of a disc (video manager, title set, audio manager): tables one after
// another, each from a 2048-byte boundary. A file names its tables once, in file order, in
// ForEachTable and walks its layout once in WalkTables; writing, clearing, laying out, sizing
// and dumping all come from those two.
#pragma once

#include <cstdint>
#include <ostream>

#include "records/block_rounding.h"
#include "records/bsp_atom.h"
#include "records/bsp_molecule.h"
#include "records/byte_stream.h"

namespace lumora {

/// The layout arithmetic of an information file, run once for Layout and once for Size: start
/// is told where a table starts (field, position), table lays out or sizes one table from a
/// position and answers where it ends.
template <class StartFn, class TableFn>
class TableWalk {
  public:
    TableWalk(std::uint32_t at, const char* what, StartFn start, TableFn table)
        : at_(at), what_(what), start_(start), table_(table) {}

    /// Where the next table starts.
    std::uint32_t At() const { return at_; }
    /// Moves to the next block boundary.
    void Align() { at_ = RoundUp(at_); }
    /// Leaves one block from here and moves to the boundary after it.
    void SkipBlock() { at_ = RoundUp(std::uint64_t{at_} + kInformationBlock); }
    /// A table no start field points at.
    template <class Record>
    void Table(Record& record) {
        at_ = RoundUp(table_(record, at_));
    }
    /// A table that is always present, with the field that holds its start.
    template <class Field, class Record>
    void Required(Field& field, Record& record) {
        start_(field, at_);
        Table(record);
    }
    /// A table of 0 or 1 elements; its start field holds 0 when it is absent.
    template <class Field, class Tables>
    void Optional(Field& field, Tables& tables) {
        start_(field, tables.empty() ? 0 : at_);
        for (auto& one : tables) at_ = table_(one, at_);
        at_ = RoundUp(at_);
    }

  private:
    std::uint32_t RoundUp(std::uint64_t offset) const { return RoundUpToBlock(offset, what_); }

    std::uint32_t at_;
    const char* what_;
    StartFn start_;
    TableFn table_;
};

/// The operations every information file has, over the derived file's ForEachTable and
/// WalkTables. Defined in information_file_members.h and made once for each file in its source.
template <class Derived>
class InformationFile : public BSPMolecule {
  public:
    /// Writes the information file: each table, zero-filled to the next 2048-byte boundary.
    void Write(ByteSink& sink, bool relayout = false);
    /// Clears every table; vector sizes stay.
    void Clear();
    /// Stores the byte offsets of the tables; returns the file size, a multiple of 2048.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    /// The file size Layout would give; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const;
    /// Prints every table.
    void Dump(std::ostream& out) const;

  protected:
    /// What a file checks before its layout; nothing by default.
    void CheckBeforeLayout() const {}

  private:
    template <class Root, class Start, class Table>
    static std::uint32_t Walk(Root& root, std::uint32_t offset, Start start, Table table);
};

}  // namespace lumora
