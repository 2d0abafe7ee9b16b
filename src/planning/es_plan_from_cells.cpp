/*
 * Turns the block planner's cell plans into the plan builder's input, then builds the VOB's
 * elementary-stream plan from it. Each cell becomes one planned cell with its duration. Each
 * segment key of a cell becomes one stream carrying the key's format, track, decode type and
 * stride, and each segment under that key becomes one piece, in the cell's own order.
 */
#include "planning/es_plan_from_cells.h"


namespace lumora {
namespace {

ESPlanPiece PieceOf(const StreamSegment& segment) {
    ESPlanPiece piece;
    piece.buttons = segment.buttons;
    piece.SFRef = segment.sfReference;
    piece.StreamID = segment.streamID;
    piece.startTime = segment.esOffset;
    piece.cellOffset = segment.cellOffset;
    piece.duration = segment.duration;
    piece.line21Field1On = segment.line21Field1;
    piece.line21Field2On = segment.line21Field2;
    piece.line21Field1Value = segment.line21OffsetField1;
    piece.line21Field2Value = segment.line21OffsetField2;
    piece.line21Field1Text = segment.line21FileField1;
    piece.line21Field2Text = segment.line21FileField2;
    // A segment without a valid PGC leaves the piece's PGC name at its default.
    if (segment.pgc.IsValid()) piece.PGCName = segment.pgc.GetName();
    return piece;
}

}  // namespace

std::vector<ESPlanCell> ESPlanCellsOf(const std::vector<CellPlan>& cells) {
    std::vector<ESPlanCell> planned;
    planned.reserve(cells.size());
    for (const CellPlan& cell : cells) {
        // Filled in place through this reference, which is used only before the next cell is
        // added.
        ESPlanCell& out = planned.emplace_back();
        out.duration = cell.duration;
        for (const auto& [key, segments] : cell.segments) {
            ESPlanCellStream& stream = out.streams.emplace_back();
            stream.format = key.kind;
            stream.trackNumber = key.logicalSequence;
            stream.decodeType = key.decodeType;
            stream.slotStride = key.decodeTypeCount;
            for (const StreamSegment& segment : segments) stream.pieces.push_back(PieceOf(segment));
        }
    }
    return planned;
}

ref_ptr<CESPlan> BuildESPlans(const std::vector<CellPlan>& cells, bool line21Field1,
                              bool line21Field2) {
    return BuildESPlan(ESPlanCellsOf(cells), line21Field1, line21Field2);
}

}  // namespace lumora
