// The stream muxers of audio still video units and audio objects.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "mux/stream_muxer.h"

namespace lumora {

/// The subpicture of an audio still video unit: all its packs go before the first still-video
/// pack, each at most one pack time before the next, at no more than 3.36 Mbit/s.
class ASVSPUStreamMuxer : public StreamMuxer {
  public:
    ASVSPUStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool EmitPack(int64_t scr, bool record) override;
    /// Caps the rate at 3360000 bit/s.
    void SetMuxRate(double rate) override;
    bool SharesUnitLimit() const override { return false; }
    bool IsReady() override;
    int64_t LatestStart() override;

  private:
    PeerLink video_{{PlanStreamType::kVideo, 0}};
    int64_t next_limit_ = std::numeric_limits<int64_t>::max();
};

/// The highlight stream of an audio still video unit: its first pack opens the unit, the
/// others are due 0.4 s before the still picture is shown.
class HLIStreamMuxer : public StreamMuxer {
  public:
    HLIStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool IsReady() override;
    int64_t LatestStart() override;

  private:
    PeerLink still_{{PlanStreamType::kVideo, 0}};
    bool looked_up_ = false;
    int64_t still_pts_ = std::numeric_limits<int64_t>::max();
};

/// DVD-Audio audio: its first pack comes after every other stream's.
class AOAudioStreamMuxer : public StreamMuxer {
  public:
    AOAudioStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                       std::vector<ProgramStream*> streams);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool IsReady() override;
};

/// Real-time information of an audio object: the base rules only.
class RTIStreamMuxer : public StreamMuxer {
  public:
    RTIStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
};

}  // namespace lumora
