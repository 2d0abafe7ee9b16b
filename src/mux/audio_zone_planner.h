// Plans a script's DVD-Audio zone into the volume plan: the audio volume and manager values,
// the still-video set and every audio title set, each multiplexed right after it is planned.
#pragma once

#include <cstdint>

#include "accessors/ats_accessors.h"
#include "accessors/lumora_accessor.h"
#include "planning/asvs_plan.h"
#include "planning/ats_plan.h"
#include "planning/volume_plan.h"
#include "runtime/progress.h"

namespace lumora {

/// Seconds on the audio grid (1/1323000000 s), rounded to the nearest unit.
int64_t SecondsToGridUnits(double seconds);
/// Seconds on the audio grid rounded to the nearest whole frame of the period, halves upward.
int64_t SecondsToFrameGrid(double seconds, int64_t frame_period);

/// Plans the script's audio zone; failures are exceptions and leave the plan as far as it got.
void PlanAudioZone(CVolumePlan& plan, CLumoraAccessor script, const ProgressRange& progress);
/// Plans one audio title set: its audio objects, program chains, programs and display lists.
void PlanATS(ATSPlan& plan, const CATSArrayAccessor& ats, const ProgressRange& progress);
/// Plans one audio object: coding mode, tracks, index units and AU lists.
void PlanAOB(CAOBNode& aob, const CAOBArrayAccessor& entry, const ProgressRange& progress);
/// Plans one program's display lists against the still-video set.
void PlanAudioProgram(CAPGNode& program, const CAPGArrayAccessor& entry, ASVSPlan* asvs);
/// Gives the video title set marked "IsATS" the number after the audio title sets; a second
/// marked set is refused, naming both.
void NumberVideoATS(CVolumePlan& plan, const CLumoraAccessor& script, uint32_t ats_count);

}  // namespace lumora
