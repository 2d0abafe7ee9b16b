// The two access-unit passes over a domain's VOB set: video first (which fixes the domain's
// video attributes), then audio, subpictures, highlights and DIVX once the VOBUs are planned.
#pragma once

#include <cstdint>
#include <vector>

#include "planning/au_list_planner.h"
#include "planning/domain_plan.h"
#include "planning/pci_au_planner.h"

namespace lumora {

class CStreamParamAudio;
class CStreamParamVideo;
class CVNode;
class VOBSNode;

/// Audio stream numbers of a VOB: 0 to 7.
inline constexpr uint32_t kAudioStreamCount = 8;
/// Subpicture stream numbers of a VOB: 0 to 31.
inline constexpr uint32_t kSubpictureStreamCount = 32;

/// A VOB node as the per-stream planners see it.
class VOBNodePlanTarget : public AUPlanVOB {
  public:
    explicit VOBNodePlanTarget(CVNode& vob) : vob_(vob) {}

    AUListMap& AULists() override;
    int64_t PlayTime() const override;
    /// The program chain and time within it that play the VOB time (ConvertVOBTimeToPGCTime).
    PGCTime LocateVOBTime(int64_t vob_time) const override;
    /// True when the VOB's set has AssetCompliance 3.
    bool FrameOnlyVideo() const override;

  private:
    CVNode& vob_;
};

/// The location of a VOB's start, where the attribute checks report.
PGCTime VOBStartLocation(const CVNode& vob);
/// The start and play time of every VOBU of the VOB, across its cells in order.
std::vector<VOBUTimes> VOBUTimesOf(const CVNode& vob);

/// Takes the first video stream's format, aspect ratio, compression type and picture size into
/// the domain's attributes; a format other than PAL or NTSC fails with "Unsupported video
/// format.".
void SetDomainVideoAttributes(VideoAttributes& attributes, const CStreamParamVideo& params,
                              const CVNode& vob);
/// Compares a further video stream with the domain's attributes; the first difference fails
/// with its planning error at the VOB's start.
void CheckDomainVideoAttributes(const VideoAttributes& attributes, const CStreamParamVideo& params,
                                const CVNode& vob);
/// Stores the coding of an audio stream number the first time it is seen and compares it every
/// later time (type; for linear PCM also quantization, rate and channels). A stream number
/// above 7 fails with "Audio stream number out of range.".
void SetOrCheckAudioAttributes(VideoAttributes& attributes, const CStreamParamAudio& params,
                               int32_t track_format, uint32_t stream_number, const CVNode& vob);

/// Plans the video of every VOB of the set and fixes the domain's video attributes.
void FirstPassAUPlanning(VOBSNode& set, VideoAttributes& attributes, const ProgressRange& progress);
/// Plans the audio, subpicture, highlight (or plain presentation-control) and DIVX units of every
/// VOB of the set, then the bytes of its plan's segments. The DIVX interval is that of the domain
/// node that holds the set (none without one).
void SecondPassAUPlanning(VOBSNode& set, VideoAttributes& attributes,
                          const ProgressRange& progress);
/// The DIVX interval of the domain node that holds the set; 0 without one.
uint32_t DIVXIntervalOf(const VOBSNode& set);

}  // namespace lumora
