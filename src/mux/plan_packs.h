// The plan functions: cut one AU list of a program stream into packs with its kind's planner.
#pragma once

#include <cstdint>
#include <memory>

#include "mux/leaf_iterator.h"
#include "mux/pack_list_map.h"
#include "planning/au_list.h"
#include "planning/mux_factory.h"
#include "planning/program_stream.h"

namespace lumora {

// Each function plans the whole stream into the map's list for the stream's key; the leaf
// iterator stands on the program stream's first leaf. A null AU list fails the check "auList".

void PlanNAVPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves);
void PlanHLIPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves);
void PlanVideoPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                    const LeafIterator& leaves);
void PlanAC3Packs(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index);
void PlanMPAPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index);
void PlanPCMPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index);
void PlanAOPCMPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                    const LeafIterator& leaves, uint32_t stream_index);
void PlanMLPPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves);
void PlanDTSPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index);
void PlanSPUPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index);
void PlanRTIPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index);
void PlanDIVXPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                   const LeafIterator& leaves);
void PlanProgramEndPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                         const LeafIterator& leaves);

/// A planner of the list's stream type (the index goes to the kinds that take one) whose list is
/// registered in the map; null for the types that get no pack list ("NONE", "Audio", "VBI").
std::unique_ptr<PackListPlanner> MakePackPlanner(PackListMap& map, ProgramStream* program_stream,
                                                 const AUList& au_list, const LeafIterator& leaves,
                                                 uint32_t stream_index);

/// Plans the list with the function of its stream type (the index goes to the kinds that take
/// one); returns false for the types that get no pack list ("NONE", "Audio", "VBI").
bool PlanStreamPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                     const LeafIterator& leaves, uint32_t stream_index);

}  // namespace lumora
