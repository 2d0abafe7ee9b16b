// Multiplexes the program streams of an audio title set or of the audio still video set: each
// alone, numbered over the whole set and moved so that its first pack has SCR 0.
#pragma once

#include <ostream>
#include <string>

#include "planning/asvs_plan.h"
#include "planning/ats_plan.h"
#include "planning/program_stream.h"
#include "runtime/progress.h"

namespace lumora {

/// Name of the overrun report written into the output folder.
inline constexpr const char* kMuxErrorFileName = "muxerr.out";
/// Packs listed at most in an overrun report.
inline constexpr uint32_t kOverrunReportPacks = 1000;

/// Plans, multiplexes, numbers and rebases every audio object of the set. "muxerr.out" is made
/// empty in the volume's output folder first and receives the report of an overrun, which
/// then fails with "Buffer overrun.".
void MuxATS(ATSPlan& plan, const ProgressRange& progress);
/// The same for every still of the still-video set.
void MuxASVS(ASVSPlan& plan, const ProgressRange& progress);
/// The same for the title set with the report file in the given folder.
void MuxATS(ATSPlan& plan, const ProgressRange& progress, const std::string& folder);
/// The same for the still-video set with the report file in the given folder.
void MuxASVS(ASVSPlan& plan, const ProgressRange& progress, const std::string& folder);

/// Multiplexes one program stream from an open end; an overrun writes its report and fails
/// with "Buffer overrun.".
void MultiplexProgramStream(ProgramStream& stream, ProgressStepper& stepper, std::ostream& report);
/// Moves the program stream so that its first pack has SCR 0.
void RebaseProgramStream(ProgramStream& stream);

}  // namespace lumora
