/*
 * Drives a planner until it is exhausted, and builds the reader's error texts.
 */
#include "planning/au_list_planner.h"

#include "runtime/progress.h"

namespace lumora {

void RunPlanner(AUListPlanner& planner, uint32_t batch, const ProgressRange& progress) {
    uint32_t planned = 0;
    // Plan is called at least once, and progress is also reported after the final call that
    // returns 0.
    do {
        planned = planner.Plan(batch);
        progress.Map(planner.Progress());
    } while (planned > 0);
}

std::string StreamErrorText(const char* prefix, int32_t status) {
    return std::string(prefix) + std::to_string(status);
}

}  // namespace lumora
