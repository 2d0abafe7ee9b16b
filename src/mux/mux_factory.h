// The multiplexer's factory for the objects plan nodes make, registered with planning.
#pragma once

#include <memory>

#include "planning/mux_factory.h"

namespace lumora {

/// Makes the pack planners and stream muxers of VOB streams for the plan nodes.
class MuxFactory : public MuxObjectFactory {
  public:
    /// The planner of the key's kind over the VOB's AU list, its list in the VOB's map; a
    /// program stream that is not a VOB, or a kind without planner, gives the runtime error
    /// "Illegal stream type in VOB.".
    ref_ptr<PackListPlanner> MakePackListPlanner(const StreamKey& key, AUList& list,
                                                 ProgramStream& stream) override;
    /// Stores the VOB stream muxer of the request's kind under its key; a kind a VOB cannot
    /// carry gives the runtime error "Illegal stream type in VOB.".
    void AddStreamMuxer(StreamMuxerMap& muxers, const StreamMuxerRequest& request) override;
    /// A plain navigation-pack state.
    std::unique_ptr<VOBUNavInfo> MakeVOBUNavInfo(CVNode& vob) override;
    /// A plain incremental multiplexing state.
    std::unique_ptr<IncrementalMuxState> MakeIncrementalMuxState(CVNode& vob) override;
};

/// Registers the multiplexer's factory with planning.
void RegisterMuxFactory();

}  // namespace lumora
