// Builds the elementary-stream plan of a VOB from the VOB's planned cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/editor_arrays.h"
#include "planning/es_plan.h"
#include "runtime/ref_ptr.h"

namespace lumora {

/// One piece of a stream inside a planned cell.
struct ESPlanPiece {
    ButtonActionEditorArray buttons;
    std::string SFRef;
    int32_t StreamID = 0;
    /// Where the piece starts in the session stream (ticks).
    int64_t startTime = 0;
    /// Where the piece starts in its cell (ticks).
    int64_t cellOffset = 0;
    /// Length of the piece (ticks); pieces of 0 or less are not planned.
    int64_t duration = 0;
    bool line21Field1On = false;
    bool line21Field2On = false;
    double line21Field1Value = 0.0;
    double line21Field2Value = 0.0;
    std::string line21Field1Text;
    std::string line21Field2Text;
    /// Name of the program chain element the piece belongs to.
    std::string PGCName;
};

/// One elementary stream of a planned cell and its pieces, in order.
struct ESPlanCellStream {
    /// The session stream type (1 to 10).
    int32_t format = 0;
    int32_t trackNumber = 0;
    int32_t decodeType = 3;
    /// Slots per subpicture track (the number of its display variants).
    int32_t slotStride = 0;
    std::vector<ESPlanPiece> pieces;
};

/// A planned cell: its play time and its streams in the order the cell keeps them.
struct ESPlanCell {
    int64_t duration = 0;
    std::vector<ESPlanCellStream> streams;
};

/// The planned format of a session stream type: stills are planned as video, subtitle
/// subpictures as subpictures.
int32_t PlannedTrackFormat(int32_t format);

/// A new plan with one track per stream number, planned format and decode type met in the cells,
/// each with its pieces placed at their offsets in the VOB.
ref_ptr<CESPlan> BuildESPlan(const std::vector<ESPlanCell>& cells, bool line21Field1,
                             bool line21Field2);

}  // namespace lumora
