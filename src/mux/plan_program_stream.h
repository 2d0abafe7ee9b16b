// The pack planning of a whole program stream, run before it is multiplexed.
#pragma once

#include "mux/leaf_iterator.h"
#include "planning/au_list_map.h"
#include "planning/mux_factory.h"
#include "planning/program_stream.h"
#include "runtime/progress.h"

namespace lumora {

/// Clears the pack counts of the leaves from the iterator on, then plans the packs of every AU
/// list in key order, reporting one equal part of the range per list; a map without lists
/// reports nothing.
void PlanProgramStreamPacks(PackListMap& packs, const AUListMap& lists, ProgramStream* stream,
                            const LeafIterator& leaves, const ProgressRange& progress);

}  // namespace lumora
