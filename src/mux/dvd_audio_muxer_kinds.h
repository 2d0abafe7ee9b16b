// The stream muxers and pack planners of audio objects and audio stills, by stream kind.
#pragma once

#include <memory>

#include "mux/stream_muxer.h"
#include "planning/mux_factory.h"

namespace lumora {

/// The program end code of a still: a 4096-byte buffer without header allowance.
class ProgramEndStreamMuxer : public StreamMuxer {
  public:
    ProgramEndStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                          std::vector<ProgramStream*> streams);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
};

/// The video buffer of an audio still, in bytes.
inline constexpr uint32_t kStillVideoBufferBytes = 237568;

/// Whether the request is for a stream of an audio object or an audio still.
bool IsDVDAudioRequest(const StreamMuxerRequest& request);
/// The muxer of an audio-object stream (LPCM, MLP: audio; RTI) or of an audio still (video,
/// subpicture, highlight, program end); another kind raises "Illegal stream type in AOB." or
/// "Illegal stream type in ASVU.".
std::unique_ptr<StreamMuxer> MakeDVDAudioStreamMuxer(const StreamMuxerRequest& request,
                                                     StreamMuxerMap& key_map);
/// The pack planner of a stream of an audio object or an audio still; null for another
/// program stream.
std::unique_ptr<PackListPlanner> MakeDVDAudioPackPlanner(const StreamKey& key, AUList& list,
                                                         ProgramStream& stream);

}  // namespace lumora
