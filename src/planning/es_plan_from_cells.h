// Builds a VOB's elementary-stream plan from the cell plans the block planner placed in it.
#pragma once

#include <vector>

#include "planning/block_plan.h"
#include "planning/es_plan.h"
#include "planning/es_plan_builder.h"
#include "runtime/ref_ptr.h"

namespace lumora {

/// The cells as the plan builder takes them: one stream per segment key, in key order.
std::vector<ESPlanCell> ESPlanCellsOf(const std::vector<CellPlan>& cells);

/// A new plan with one track per stream the cells carry, each segment at its place in the VOB.
ref_ptr<CESPlan> BuildESPlans(const std::vector<CellPlan>& cells, bool line21Field1,
                              bool line21Field2);

}  // namespace lumora
