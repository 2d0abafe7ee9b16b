/*
 * Entry points that cut one AU list into packs: each Plan function builds the planner class of one
 * stream kind and drives it until it reports no more packs, while MakePackPlanner and
 * PlanStreamPacks choose the planner from the list's stream type at run time. Every path goes
 * through Checked, so a null list reaches RequireFailed with the name "auList" before any planner
 * is built. The planners write into the shared PackListMap and read the program stream and leaf
 * iterator they are handed; only the kinds that take a stream index receive it.
 */
#include "mux/plan_packs.h"

#include "mux/audio_pack_planner.h"
#include "mux/data_pack_planner.h"
#include "mux/dvd_audio_pack_planner.h"
#include "mux/video_pack_planner.h"
#include "runtime/assertion.h"

namespace lumora {
namespace {

// Packs asked of a planner per PlanPacks call; the loops stop only on a zero return, so this sets
// the batch size, not a limit on the total.
constexpr uint32_t kPacksPerCall = 10;

// Turns the pointer into the reference the planner constructors take, failing the "auList"
// requirement when it is null.
const AUList& Checked(const AUList* au_list) {
    if (au_list == nullptr) RequireFailed("auList", __FILE__, __LINE__);
    return *au_list;
}

// Shared driver of the Plan functions: the Index pack holds zero or one stream index and is passed
// straight to the planner constructor, so one template serves kinds with and without an index.
template <typename Planner, typename... Index>
void Run(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
         const LeafIterator& leaves, Index... index) {
    Planner planner(map, program_stream, Checked(au_list), leaves, index...);
    // The loop's only work is the calls themselves: it repeats PlanPacks until it returns 0, which
    // ends the planning of the list.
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

// The AC3, MPA, PCM, AOPCM, DTS, SPU and RTI planners take the stream index; NAV, HLI, video, MLP,
// DIVX and program-end planners are built without one.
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

std::unique_ptr<PackListPlanner> MakePackPlanner(PackListMap& map, ProgramStream* program_stream,
                                                 const AUList& au_list, const LeafIterator& leaves,
                                                 uint32_t stream_index) {
    using Type = PlanStreamType;
    auto* ps = program_stream;
    // Several stream types share one planner: both APCM rates go to the AOPCM planner and both MLP
    // rates to the MLP planner, which takes no stream index.
    switch (au_list.StreamType()) {
        case Type::kNAV:
            return std::make_unique<NAVPackPlanner>(map, ps, au_list, leaves);
        case Type::kHLI:
            return std::make_unique<HLIPackPlanner>(map, ps, au_list, leaves);
        case Type::kVideo:
            return std::make_unique<VideoPackPlanner>(map, ps, au_list, leaves);
        case Type::kAC3:
            return std::make_unique<AC3PackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kMPA:
            return std::make_unique<MPAPackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kPCM:
            return std::make_unique<PCMPackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kAPCM48:
        case Type::kAPCM441:
            return std::make_unique<AOPCMPackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kMLP48:
        case Type::kMLP441:
            return std::make_unique<MLPPackPlanner>(map, ps, au_list, leaves);
        case Type::kDTS:
            return std::make_unique<DTSPackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kSPU:
            return std::make_unique<SPUPackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kRTI:
            return std::make_unique<RTIPackPlanner>(map, ps, au_list, leaves, stream_index);
        case Type::kDIVX:
            return std::make_unique<DIVXPackPlanner>(map, ps, au_list, leaves);
        case Type::kProgramEnd:
            return std::make_unique<ProgramEndPackPlanner>(map, ps, au_list, leaves);
        // Types with no planner give null rather than a failure, so a caller can skip them.
        default:
            return nullptr;
    }
}

// The same batched loop as Run, with the planner picked at run time; a null list still fails the
// check before its type is read, and false only means the type gets no pack list.
bool PlanStreamPacks(PackListMap& map, ProgramStream* program_stream, const AUList* au_list,
                     const LeafIterator& leaves, uint32_t stream_index) {
    std::unique_ptr<PackListPlanner> planner =
        MakePackPlanner(map, program_stream, Checked(au_list), leaves, stream_index);
    if (!planner) return false;
    while (planner->PlanPacks(kPacksPerCall) != 0) {
    }
    return true;
}

}  // namespace lumora
