// The records that carry one domain's plan from the block planner to the VOB planner: the
// segments of every stream in every cell, the cells of every VOB, the blocks and the views of the
// program chains that say where each cell was placed.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "editors/pgc_editor.h"

namespace lumora {

/// The key under which a cell keeps the segments of one elementary stream.
struct SegmentKey {
    /// Stream type after folding stills into video (1) and subtitles into subpictures (5).
    int32_t kind = 0;
    /// The "logicalSequence" of the stream's track.
    int32_t logicalSequence = 0;
    /// The subpicture track's decode type code; 3 for every other kind.
    int32_t decodeType = 3;
    /// The number of distinct subpicture decode types of the program chain; 0 for other kinds.
    int32_t decodeTypeCount = 0;

    /// Lexicographic order over the four fields.
    auto operator<=>(const SegmentKey& other) const = default;
};

/// The elementary-stream slot of the key (0 for video, the subpicture slot, else sequence - 1).
int32_t SegmentSlotNumber(const SegmentKey& key);

/// The part of one stream of a track that falls into one cell.
struct StreamSegment {
    PGCEditor pgc;
    ButtonActionEditorArray buttons;
    std::string sfReference;
    int32_t streamID = 0;
    std::string streamName;
    /// Where the segment begins inside the elementary stream (ticks).
    int64_t esOffset = 0;
    /// Where the segment begins inside its cell (ticks).
    int64_t cellOffset = 0;
    int64_t duration = 0;
    bool line21Field1 = false;
    bool line21Field2 = false;
    double line21OffsetField1 = 0.0;
    double line21OffsetField2 = 0.0;
    /// Full paths of the closed-caption files ("" when absent).
    std::string line21FileField1;
    std::string line21FileField2;
};

/// Every stream's segments in one cell, by key.
using SegmentMap = std::map<SegmentKey, std::list<StreamSegment>>;

/// One cell as a VOB holds it.
struct CellPlan {
    SegmentMap segments;
    int64_t duration = 0;
    /// The cell joins its predecessor seamlessly.
    bool seamless = false;
    /// The cell that follows in play order is seamless.
    bool nextSeamless = false;
    /// Node name of the cell's entry point.
    std::string name;
    int32_t angleCount = 1;
    /// 0x80 for the cells of a title's last program without a next program chain.
    int32_t cellFlags = 0;
};

/// Where a cell was placed: its VOB (1-based in the domain) and its cell number in that VOB.
struct CellPlacement {
    std::string name;
    int32_t vobID = 0;
    int32_t cellID = 0;
};

/// A cell of a program chain with the places it was given, one per angle.
struct CellRecord {
    CellPlan plan;
    /// Left at its default by planning; printed in the dump.
    CellPlacement placement;
    std::list<CellPlacement> placements;
};

/// A program of a program chain and its cells in play order.
struct ProgramRecord {
    std::string name;
    std::list<CellRecord> cells;
};

/// A program chain read from the script.
struct PGCRecord {
    std::string name;
    std::list<ProgramRecord> programs;
    /// The title's "AGL_Ns" for a title program chain, else 1.
    int32_t angleCount = 1;
};

/// A run of VOBs forming one block.
struct BlockRecord {
    uint8_t interleaved = 0;
    uint8_t angle = 0;
    int32_t firstVOB = 0;
    int32_t vobCount = 0;
};

/// The cells placed in one VOB, in order.
struct VOBRecord {
    std::vector<CellPlan> cells;
};

/// A program's name and the placements of its cells.
struct ProgramView {
    std::string name;
    std::list<CellPlacement> placements;
};

/// A program chain's name and its programs' placements.
struct PGCView {
    std::string name;
    std::list<ProgramView> programs;
};

/// The block plan of one domain.
struct BlockPlanCollection {
    std::vector<VOBRecord> vobs;
    std::list<BlockRecord> blocks;
    std::list<PGCView> views;
    std::list<PGCRecord> pgcs;
};

/// Walks the cells of a program chain record across its programs in play order.
class PGCCellIterator {
  public:
    /// Stands on the first cell, or at the end when no program has one.
    explicit PGCCellIterator(PGCRecord& record);

    bool NotAtEnd() const { return program_ != record_->programs.end(); }
    CellRecord& Current() const { return *cell_; }
    /// Moves to the next cell, skipping programs without cells.
    void Next();

  private:
    void SkipEmptyPrograms();

    PGCRecord* record_;
    std::list<ProgramRecord>::iterator program_;
    std::list<CellRecord>::iterator cell_;
};

/// Writes the text dump of the collection.
std::ostream& DumpBlockPlan(std::ostream& stream, const BlockPlanCollection& collection);

}  // namespace lumora
