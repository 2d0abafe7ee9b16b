#include "mux/plan_packs.h"

#include "mux/audio_pack_planner.h"
#include "mux/data_pack_planner.h"
#include "mux/dvd_audio_pack_planner.h"
#include "mux/video_pack_planner.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

constexpr uint32_t kPacksPerCall = 10;

const AUList& Checked(const AUList* au_list) {
    if (au_list == nullptr) RequireFailed("auList", __FILE__, __LINE__);
    return *au_list;
}

template <typename Planner, typename... Index>
void Run(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
         const LeafIterator& leaves, Index... index) {
    Planner planner(map, program_stream, Checked(au_list), leaves, index...);
    while (planner.PlanPacks(kPacksPerCall) != 0) {
    }
}

}  // namespace

void PlanNAVPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves) {
    Run<NAVPackPlanner>(map, program_stream, au_list, leaves);
}

void PlanHLIPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves) {
    Run<HLIPackPlanner>(map, program_stream, au_list, leaves);
}

void PlanVideoPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                    const LeafIterator& leaves) {
    Run<VideoPackPlanner>(map, program_stream, au_list, leaves);
}

void PlanAC3Packs(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index) {
    Run<AC3PackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanMPAPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index) {
    Run<MPAPackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanPCMPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index) {
    Run<PCMPackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanAOPCMPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                    const LeafIterator& leaves, uint32_t stream_index) {
    Run<AOPCMPackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanMLPPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves) {
    Run<MLPPackPlanner>(map, program_stream, au_list, leaves);
}

void PlanDTSPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index) {
    Run<DTSPackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanSPUPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index) {
    Run<SPUPackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanRTIPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                  const LeafIterator& leaves, uint32_t stream_index) {
    Run<RTIPackPlanner>(map, program_stream, au_list, leaves, stream_index);
}

void PlanDIVXPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                   const LeafIterator& leaves) {
    Run<DIVXPackPlanner>(map, program_stream, au_list, leaves);
}

void PlanProgramEndPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                         const LeafIterator& leaves) {
    Run<ProgramEndPackPlanner>(map, program_stream, au_list, leaves);
}

bool PlanStreamPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                     const LeafIterator& leaves, uint32_t stream_index) {
    using Type = PlanStreamType;
    switch (Checked(au_list).StreamType()) {
        case Type::kNAV:
            PlanNAVPacks(map, program_stream, au_list, leaves);
            return true;
        case Type::kHLI:
            PlanHLIPacks(map, program_stream, au_list, leaves);
            return true;
        case Type::kVideo:
            PlanVideoPacks(map, program_stream, au_list, leaves);
            return true;
        case Type::kAC3:
            PlanAC3Packs(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kMPA:
            PlanMPAPacks(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kPCM:
            PlanPCMPacks(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kAPCM48:
        case Type::kAPCM441:
            PlanAOPCMPacks(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kMLP48:
        case Type::kMLP441:
            PlanMLPPacks(map, program_stream, au_list, leaves);
            return true;
        case Type::kDTS:
            PlanDTSPacks(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kSPU:
            PlanSPUPacks(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kRTI:
            PlanRTIPacks(map, program_stream, au_list, leaves, stream_index);
            return true;
        case Type::kDIVX:
            PlanDIVXPacks(map, program_stream, au_list, leaves);
            return true;
        case Type::kProgramEnd:
            PlanProgramEndPacks(map, program_stream, au_list, leaves);
            return true;
        default:
            return false;
    }
}

}  // namespace lumora
