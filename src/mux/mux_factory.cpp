/*
 * Supplies the muxing objects for DVD-Video and DVD-Audio streams, and registers itself as the mux
 * object factory. Pack planners and stream muxers first try the DVD-Audio kind and fall back to
 * the VOB kind.
 */
#include "mux/mux_factory.h"

#include "mux/dvd_audio_muxer_kinds.h"
#include "mux/dvd_video_stream_muxers.h"
#include "mux/plan_packs.h"
#include "mux/vobu_iterator.h"
#include "planning/vob_node.h"
#include "runtime/errors.h"

namespace lumora {

ref_ptr<PackListPlanner> MuxFactory::MakePackListPlanner(const StreamKey& key, AUList& list,
                                                         ProgramStream& stream) {
    // The DVD-Audio planner is tried only when the list's type matches the key. Otherwise, or when
    // it declines, the stream must be a VOB of that type.
    if (list.StreamType() == key.kind) {
        if (std::unique_ptr<PackListPlanner> planner = MakeDVDAudioPackPlanner(key, list, stream)) {
            return ref_ptr<PackListPlanner>(planner.release());
        }
    }
    auto* vob = dynamic_cast<CVNode*>(&stream);
    if (vob == nullptr || list.StreamType() != key.kind) {
        ThrowError("Illegal stream type in VOB.");
    }
    std::unique_ptr<PackListPlanner> planner =
        MakePackPlanner(vob->PackLists(), vob, list, VOBLeaves(*vob, false), key.index);
    if (!planner) ThrowError("Illegal stream type in VOB.");
    return ref_ptr<PackListPlanner>(planner.release());
}

void MuxFactory::AddStreamMuxer(StreamMuxerMap& muxers, const StreamMuxerRequest& request) {
    if (IsDVDAudioRequest(request)) {
        muxers.Add(request.key, MakeDVDAudioStreamMuxer(request, muxers));
        return;
    }
    muxers.Add(request.key, MakeVOBStreamMuxer(request, muxers));
}

std::unique_ptr<VOBUNavInfo> MuxFactory::MakeVOBUNavInfo(CVNode&) {
    return std::make_unique<VOBUNavInfo>();
}

std::unique_ptr<IncrementalMuxState> MuxFactory::MakeIncrementalMuxState(CVNode&) {
    return std::make_unique<IncrementalMuxState>();
}

void RegisterMuxFactory() {
    // The function-local static outlives every call, so the registered pointer stays valid.
    static MuxFactory factory;
    RegisterMuxObjectFactory(&factory);
}

}  // namespace lumora
