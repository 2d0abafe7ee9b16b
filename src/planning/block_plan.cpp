/*
 * Writes the block plan collection as text and walks a program chain's cells in play order.
 * DumpBlockPlan prints views, then blocks, then program chain records, each section followed by a
 * blank line. PGCCellIterator keeps a program iterator and a cell iterator into the record; the
 * cell iterator is meaningful only while the program iterator is not at the end.
 */
#include "planning/block_plan.h"

#include <iomanip>

#include "records/stream_slots.h"

namespace lumora {
namespace {

void DumpPlacement(std::ostream& stream, const CellPlacement& placement) {
    stream << "\t\tVOBID = " << std::setw(4) << placement.vobID << " CellID = " << std::setw(4)
           << placement.cellID << '\n';
}

void DumpViews(std::ostream& stream, const std::list<PGCView>& views) {
    for (const PGCView& view : views) {
        stream << view.name << '\n';
        for (const ProgramView& program : view.programs) {
            stream << '\t' << program.name << '\n';
            for (const CellPlacement& placement : program.placements)
                DumpPlacement(stream, placement);
            stream << '\n';
        }
        stream << '\n';
    }
}

void DumpBlocks(std::ostream& stream, const std::list<BlockRecord>& blocks) {
    for (const BlockRecord& block : blocks) {
        // Angle wins over interleaved; FormBlocks sets both flags together for a multi-angle
        // block.
        const char* kind = block.angle ? "Angle" : block.interleaved ? "Interleaved" : "Contiguous";
        stream << kind << " Block."
               << "First VOB:  " << block.firstVOB << ".\tNum VOBs:  " << block.vobCount << "."
               << '\n'
               << '\n';
    }
}

void DumpCell(std::ostream& stream, const CellRecord& cell) {
    stream << "\t\tVOB " << cell.placement.vobID << "\tCell " << cell.placement.cellID << '\n';
    stream << "\t\t    ";
    for (const CellPlacement& placement : cell.placements) DumpPlacement(stream, placement);
    stream << '\n';
    const CellPlan& plan = cell.plan;
    stream << "\t\tCell:  " << plan.name << '\t' << std::boolalpha << plan.seamless
           << plan.nextSeamless << std::noboolalpha << std::setw(12) << plan.duration
           << std::setw(5) << plan.angleCount << '\n';
    // Segments print in SegmentKey order, then in list order within a key.
    for (const auto& [key, segments] : plan.segments) {
        for (const StreamSegment& segment : segments) {
            stream << "\t\t\t" << std::setw(32) << segment.streamName << std::setw(12)
                   << segment.esOffset << std::setw(12) << segment.cellOffset << std::setw(12)
                   << segment.duration << std::setw(32) << segment.sfReference << std::setw(12)
                   << segment.streamID << '\n';
        }
    }
}

void DumpRecords(std::ostream& stream, const std::list<PGCRecord>& records) {
    for (const PGCRecord& record : records) {
        stream << std::setw(32) << record.name << '\n';
        for (const ProgramRecord& program : record.programs) {
            stream << '\t' << std::setw(32) << program.name << '\n';
            for (const CellRecord& cell : program.cells) DumpCell(stream, cell);
        }
    }
}

}  // namespace

int32_t SegmentSlotNumber(const SegmentKey& key) {
    // Fields are passed in the order kind, decode-type count, logical sequence, decode type.
    return ComputeSlotNumber(key.kind, key.decodeTypeCount, key.logicalSequence, key.decodeType);
}

PGCCellIterator::PGCCellIterator(PGCRecord& record)
    : record_(&record), program_(record.programs.begin()) {
    SkipEmptyPrograms();
}

void PGCCellIterator::SkipEmptyPrograms() {
    while (program_ != record_->programs.end() && program_->cells.empty()) ++program_;
    if (program_ != record_->programs.end()) cell_ = program_->cells.begin();
}

void PGCCellIterator::Next() {
    // At the end Next does nothing, so extra calls leave the iterator at the end.
    if (!NotAtEnd()) return;
    // Within a program the cell advances; past its last cell the walk moves to the next program
    // that has cells.
    if (++cell_ != program_->cells.end()) return;
    ++program_;
    SkipEmptyPrograms();
}

std::ostream& DumpBlockPlan(std::ostream& stream, const BlockPlanCollection& collection) {
    DumpViews(stream, collection.views);
    stream << '\n';
    DumpBlocks(stream, collection.blocks);
    stream << '\n';
    DumpRecords(stream, collection.pgcs);
    stream << '\n';
    return stream;
}

}  // namespace lumora
