// Tells the elementary-stream plan of a VOB how many bytes each segment contributes, from the
// VOB's access-unit lists.
#pragma once

#include "planning/au_list_map.h"
#include "planning/es_plan.h"

namespace lumora {

/// The plan's AU-list kind of a planned track format; kNone for formats without a list.
PlanStreamType AUListKindOfFormat(int32_t format);

/// Sets totalBytes of every segment: for video and audio tracks the sizes of the AUs that fall
/// into the segment's time range, for subpictures one AU a segment, for highlights one 694-byte
/// record. A walk that reaches the end of its list stops there; the remaining segments keep what
/// they gathered (0 when nothing).
void FillSegmentBytes(CESPlan& plan, const AUListMap& lists);

}  // namespace lumora
