// The stream muxers of a VOB: the readiness rules that keep navigation, video, subpicture and
// audio packs in the order a DVD player expects.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "mux/stream_muxer.h"

namespace lumora {

/// The P-STD video buffer of a DVD-Video stream in bytes.
inline constexpr uint32_t kVideoBufferBytes = 237568;

/// The navigation stream: its first pack opens the program stream and each unit's first pack
/// waits for the streams sharing the unit limit.
class NAVStreamMuxer : public StreamMuxer {
  public:
    NAVStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams,
                   uint32_t angle_number);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    /// Sends the pack; the stop flag then marks that it opened an interleaved unit.
    bool EmitPack(int64_t scr, bool record) override;
    bool IsReady() override;
    /// The VOB's position in its angle block (0 outside one).
    uint32_t AngleNumber() const { return angle_number_; }

  private:
    uint32_t angle_number_;
    PeerLink video_{{PlanStreamType::kVideo, 0}};
};

/// Still video of an audio still video unit, and the first rule of the VOB's video: a video
/// pack never goes before the navigation pack of a later VOBU.
class StillVideoStreamMuxer : public StreamMuxer {
  public:
    StillVideoStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                          std::vector<ProgramStream*> streams, uint32_t buffer_bytes);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool SharesUnitLimit() const override { return false; }
    bool IsReady() override;

  protected:
    PeerLink nav_{{PlanStreamType::kNAV, 0}};
};

/// The VOB's video: after the still-video rule, the later decode time of video and DIVX goes
/// first, and the first video pack precedes every subpicture pack.
class VideoStreamMuxer : public StillVideoStreamMuxer {
  public:
    using StillVideoStreamMuxer::StillVideoStreamMuxer;
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool IsReady() override;

  private:
    PeerLink divx_{{PlanStreamType::kDIVX, 0}};
};

/// A subpicture stream: inside its cell and unit, at most ten packs in 1316571 ticks.
class SPUStreamMuxer : public StreamMuxer {
  public:
    SPUStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams);
    /// A copy with an empty record of recent SCRs.
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool EmitPack(int64_t scr, bool record) override;
    bool IsReady() override;
    int64_t LatestStart() override;

  private:
    PeerLink nav_{{PlanStreamType::kNAV, 0}};
    std::deque<int64_t> recent_scrs_;
};

/// The DVD-Video audio codings: held back at the unit limit until the navigation pack goes.
class AudioStreamMuxer : public StreamMuxer {
  public:
    AudioStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams,
                     uint32_t header_allowance);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool IsReady() override;

  private:
    PeerLink nav_{{PlanStreamType::kNAV, 0}};
};

/// AC-3 audio: an 18-byte header allowance.
class AC3StreamMuxer : public AudioStreamMuxer {
  public:
    AC3StreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams)
        : AudioStreamMuxer(list, key_map, std::move(streams), 18) {}
};

/// MPEG audio: a 14-byte header allowance.
class MPAStreamMuxer : public AudioStreamMuxer {
  public:
    MPAStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams)
        : AudioStreamMuxer(list, key_map, std::move(streams), 14) {}
};

/// Linear PCM audio: a 21-byte header allowance.
class PCMStreamMuxer : public AudioStreamMuxer {
  public:
    PCMStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams)
        : AudioStreamMuxer(list, key_map, std::move(streams), 21) {}
};

/// DTS audio: a 14-byte header allowance.
class DTSStreamMuxer : public AudioStreamMuxer {
  public:
    DTSStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams)
        : AudioStreamMuxer(list, key_map, std::move(streams), 14) {}
};

/// The DIVX stream: interleaved with the video by decode time, the video first on a tie.
class DIVXStreamMuxer : public StreamMuxer {
  public:
    DIVXStreamMuxer(PackList* list, StreamMuxerMap* key_map, std::vector<ProgramStream*> streams);
    std::unique_ptr<StreamMuxer> Clone(StreamMuxerMap& key_map) const override;
    bool SharesUnitLimit() const override { return false; }
    bool IsReady() override;

  private:
    PeerLink video_{{PlanStreamType::kVideo, 0}};
};

/// The stream muxer of a VOB stream of the key's kind; a kind a VOB cannot carry gives the
/// runtime error "Illegal stream type in VOB.".
std::unique_ptr<StreamMuxer> MakeVOBStreamMuxer(const StreamMuxerRequest& request,
                                                StreamMuxerMap& key_map);

}  // namespace lumora
