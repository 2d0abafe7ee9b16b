/*
 * Forwards each look-up of the command compiler to the matching number query of the audio volume
 * plan. Note that the cell look-up passes the cell before the program.
 */
#include "mux/audio_plan_command_context.h"

#include "planning/volume_plan.h"

namespace lumora {

int32_t AudioPlanCommandContext::FindDisplayListNumber(std::string_view displayList) const {
    return plan_.DListNumber(displayList);
}

int32_t AudioPlanCommandContext::FindProgramNumber(std::string_view program) const {
    return plan_.ProgramNumber(program);
}

int32_t AudioPlanCommandContext::FindCellNumber(std::string_view program,
                                                std::string_view cell) const {
    return plan_.CellNumber(cell, program);
}

}  // namespace lumora
