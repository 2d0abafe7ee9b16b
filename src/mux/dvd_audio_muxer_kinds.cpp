/*
 * Chooses the stream muxer and the pack planner for the streams of DVD-Audio objects and audio
 * stills. A request counts as DVD-Audio when it is flagged as an audio still or its stream kind is
 * an audio-object kind. MakeDVDAudioStreamMuxer then picks a muxer class by stream kind, checking
 * the still's kinds first. MakeDVDAudioPackPlanner tells the two program-stream node types apart
 * by dynamic cast and hands each one's leaves and pack lists to the shared planner factory.
 */
#include "mux/dvd_audio_muxer_kinds.h"

#include "mux/dvd_audio_stream_muxers.h"
#include "mux/dvd_video_stream_muxers.h"
#include "mux/leaf_iterator.h"
#include "mux/plan_packs.h"
#include "planning/aob_node.h"
#include "planning/asvs_plan.h"
#include "runtime/errors.h"

namespace lumora {

ProgramEndStreamMuxer::ProgramEndStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                                             std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 4096, 0) {}

std::unique_ptr<StreamMuxer> ProgramEndStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    // The copy keeps this muxer's list and streams but is bound to the given map, so it works
    // against the map of the copy being built.
    auto copy = std::make_unique<ProgramEndStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    return copy;
}

bool IsDVDAudioRequest(const StreamMuxerRequest& request) {
    // The still flag is tested first, so a still's streams come here whatever their kind.
    if (request.audio_still) return true;
    return IsAOBStreamType(request.key.kind);
}

std::unique_ptr<StreamMuxer> MakeDVDAudioStreamMuxer(const StreamMuxerRequest& request,
                                                     StreamMuxerMap& key_map) {
    // Yields null when the request's packs are not a PackList; that pointer is passed to the muxer
    // as it stands.
    auto* list = dynamic_cast<PackList*>(request.packs);
    const std::vector<ProgramStream*>& streams = request.streams;
    // Every still case returns or raises, so a still's request never reaches the audio-object
    // switch below.
    if (request.audio_still) {
        switch (request.key.kind) {
            case PlanStreamType::kHLI:
                return std::make_unique<HLIStreamMuxer>(list, &key_map, streams);
            case PlanStreamType::kVideo:
                return std::make_unique<StillVideoStreamMuxer>(list, &key_map, streams,
                                                               kStillVideoBufferBytes);
            case PlanStreamType::kSPU:
                return std::make_unique<ASVSPUStreamMuxer>(list, &key_map, streams);
            case PlanStreamType::kProgramEnd:
                return std::make_unique<ProgramEndStreamMuxer>(list, &key_map, streams);
            default:
                ThrowError("Illegal stream type in ASVU.");
        }
    }
    switch (request.key.kind) {
        // Both LPCM families and both MLP families share one audio muxer.
        case PlanStreamType::kAPCM48:
        case PlanStreamType::kAPCM441:
        case PlanStreamType::kMLP48:
        case PlanStreamType::kMLP441:
            return std::make_unique<AOAudioStreamMuxer>(list, &key_map, streams);
        case PlanStreamType::kRTI:
            return std::make_unique<RTIStreamMuxer>(list, &key_map, streams);
        default:
            ThrowError("Illegal stream type in AOB.");
    }
}

std::unique_ptr<PackListPlanner> MakeDVDAudioPackPlanner(const StreamKey& key, AUList& list,
                                                         ProgramStream& stream) {
    if (auto* aob = dynamic_cast<CAOBNode*>(&stream)) {
        const LeafIterator leaves(std::make_unique<EntryListCursor>(aob->Leaves(), false));
        return MakePackPlanner(aob->PackLists(), aob, list, leaves, key.index);
    }
    if (auto* still = dynamic_cast<CASVNode*>(&stream)) {
        // A still's leaves come from its single entry rather than from a list of leaves.
        const LeafIterator leaves(still->Entry(), false);
        return MakePackPlanner(still->PackLists(), still, list, leaves, key.index);
    }
    // Null marks a program stream that is neither an audio object nor an audio still.
    return nullptr;
}

}  // namespace lumora
