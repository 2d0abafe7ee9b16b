/*
 * Runs the two access-unit passes over a VOB set. The first pass plans every VOB's video tracks.
 * The first video stream fixes the domain's video attributes and the field period, and every later
 * stream is checked against them. The second pass takes its field period from those attributes, so
 * it must follow the first. In each VOB it plans the other tracks: audio after its attributes are
 * set or checked, subpictures, and highlights. It then plans presentation-control units when no
 * highlight track exists, DIVX units when the domain gives an interval, and finally the segment
 * bytes. Both passes split their progress range over the VOBs by play time. VOBNodePlanTarget
 * presents a VOB node to the planners through AUPlanVOB. Every check failure is thrown as a
 * pgc_error located at the VOB's start.
 */
#include "planning/au_passes.h"

#include <memory>

#include "planning/audio_au_planner.h"
#include "planning/domain_nodes.h"
#include "planning/es_plan_bytes.h"
#include "planning/pgc_location.h"
#include "planning/planning_error.h"
#include "planning/spu_au_planner.h"
#include "planning/video_au_planner.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/assertion.h"
#include "runtime/progress.h"
#include "sessions/core/stream_types.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora {
namespace {

// The Video_Format values accepted for a domain.
constexpr int32_t kPAL = 1;
constexpr int32_t kNTSC = 2;
// The AssetCompliance value that makes FrameOnlyVideo true.
constexpr int32_t kAssetComplianceFrameOnly = 3;

// Never returns, so code after a Fail call can rely on the checked condition holding, as the audio
// branch does when it dereferences params.
[[noreturn]] void Fail(const char* message, const CVNode& vob) {
    throw pgc_error(message, VOBStartLocation(vob));
}

// Still streams count as video, so they are planned in the first pass and skipped in the second.
bool IsVideoFormat(int32_t format) {
    return format == eMPEGVideoStream || format == eMPEGStillStream;
}

bool IsAudioFormat(int32_t format) {
    return format == ePCMAudioStream || format == eAC3AudioStream || format == eMPEGAudioStream ||
           format == eDTSAudioStream;
}

// The VOBs of the set in playing order, each with its part of the progress range by play time.
struct VOBPart {
    CVNode* vob;
    ProgressRange progress;
};

// VOBs are gathered block by block, in each block's order, and each is weighted by its play time
// divided by 27000000. For example, play times 27000000 and 54000000 give weights 1.0 and 2.0.
// Ranges are paired with VOBs by position.
std::vector<VOBPart> VOBParts(VOBSNode& set, const ProgressRange& progress) {
    std::vector<CVNode*> vobs;
    std::vector<double> weights;
    for (CBlockNode& block : set.Blocks()) {
        for (const ref_ptr<CVNode>& vob : block.VOBs()) {
            vobs.push_back(vob.get());
            weights.push_back(static_cast<double>(vob->PlayTime()) / 27000000.0);
        }
    }
    const std::vector<ProgressRange> ranges = progress.SplitWeighted(weights);
    std::vector<VOBPart> parts;
    parts.reserve(vobs.size());
    for (size_t i = 0; i < vobs.size(); ++i) parts.push_back({vobs[i], ranges[i]});
    return parts;
}

const CStreamParamVideo& VideoParams(AUTrackSource& source) {
    const auto* params = dynamic_cast<const CStreamParamVideo*>(source.GetParamInfo());
    // Fails with the video planner's message when the track's parameters are not video parameters.
    if (params == nullptr) ThrowError("VideoAUPlanner: No video params?");
    return *params;
}

// The number of tracks the second pass plans: every track but the video.
uint32_t SecondPassTrackCount(const CESPlan& plan) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < plan.TrackCount(); ++i) {
        if (!IsVideoFormat(plan.TrackFormat(i))) ++count;
    }
    return count;
}

void PlanSecondPassVOB(CVNode& vob, VideoAttributes& attributes, int64_t field_period,
                       uint32_t divx_interval, const ProgressRange& progress) {
    VOBNodePlanTarget target(vob);
    AUListMap& lists = vob.AULists();
    int64_t video_start = 0;
    if (const auto* video =
            dynamic_cast<const VideoAUList*>(Find(lists, AUList::StreamType::kVideo, 0))) {
        // video_start stays 0 unless the VOB already has a non-empty video list, which the first
        // pass creates.
        if (video->Size() > 0) video_start = VideoStartOf(lists, field_period);
    }
    CESPlan* plan = vob.ESPlan();
    if (plan == nullptr) return;

    const std::vector<ProgressRange> parts = progress.Split(SecondPassTrackCount(*plan));
    size_t next_part = 0;
    bool has_pci = false;
    for (uint32_t i = 0; i < plan->TrackCount(); ++i) {
        const esTRACK& track = plan->GetTrack(i);
        if (IsVideoFormat(track.format)) continue;
        // Every non-video track consumes a progress part, including a format that matches none of
        // the branches below and so plans nothing.
        const ProgressRange part = parts[next_part++];
        if (IsAudioFormat(track.format)) {
            TrackReaderSource source(track);
            const uint32_t number = source.DecodeNumber();
            const auto* params = dynamic_cast<const CStreamParamAudio*>(source.GetParamInfo());
            if (params == nullptr) {
                Fail("Setting audio info on stream which is not an audio type?????", vob);
            }
            SetOrCheckAudioAttributes(attributes, *params, track.format, number, vob);
            PlanAudioAUs(lists, source, number, target, part);
        } else if (track.format == eSPUStream) {
            // The range is checked on the plan's decode number before a reader is opened on the
            // track.
            if (track.decodeNumber >= kSubpictureStreamCount) {
                Fail("Subpicture stream number out of range.", vob);
            }
            TrackReaderSource source(track);
            const uint32_t number = source.DecodeNumber();
            PlanSubpictureAUs(lists, source, field_period, number, target, part);
            // Records in the VOB's navigation info that this subpicture stream number is present.
            vob.NavInfo().SetSubpictureStreamPresent(number, true);
        } else if (track.format == eHLIStream) {
            TrackReaderSource source(track);
            PlanHighlightAUs(lists, field_period, video_start, VOBUTimesOf(vob), source, target,
                             part);
            has_pci = true;
        }
    }
    // Plain presentation-control units are planned only when no highlight track was planned for
    // this VOB.
    if (!has_pci) PlanPCIAUs(lists, field_period, VOBUTimesOf(vob));
    if (divx_interval != 0) PlanDIVXAUs(lists, divx_interval);
    // Runs after every list of the VOB is planned, so the segment bytes cover all streams.
    FillSegmentBytes(*plan, lists);
    progress.Map(1.0);
}

}  // namespace

AUListMap& VOBNodePlanTarget::AULists() {
    return vob_.AULists();
}

int64_t VOBNodePlanTarget::PlayTime() const {
    return vob_.PlayTime();
}

PGCTime VOBNodePlanTarget::LocateVOBTime(int64_t vob_time) const {
    PGCTime location;
    ConvertVOBTimeToPGCTime(location, vob_, vob_time);
    return location;
}

// Walks from the VOB to its block and on to the set; a missing owner at either step gives false.
bool VOBNodePlanTarget::FrameOnlyVideo() const {
    const CBlockNode* block = vob_.Owner();
    const VOBSNode* set = block == nullptr ? nullptr : block->Owner();
    return set != nullptr && set->AssetCompliance() == kAssetComplianceFrameOnly;
}

PGCTime VOBStartLocation(const CVNode& vob) {
    PGCTime location;
    ConvertAUTimeToPGCTime(location, vob);
    return location;
}

// The VOBUs are listed cell by cell, in the order each cell holds them; the reserve uses the VOB's
// VOBU count.
std::vector<VOBUTimes> VOBUTimesOf(const CVNode& vob) {
    std::vector<VOBUTimes> times;
    times.reserve(vob.VOBUCount());
    for (const CCellNode& cell : vob.Cells()) {
        for (const CVobuNode& vobu : cell.VOBUs())
            times.push_back({vobu.StartTime(), vobu.PlayTime()});
    }
    return times;
}

void SetDomainVideoAttributes(VideoAttributes& attributes, const CStreamParamVideo& params,
                              const CVNode& vob) {
    // The format is checked first, so a rejected stream leaves the attributes untouched.
    if (params.Video_Format != kPAL && params.Video_Format != kNTSC) {
        Fail("Unsupported video format.", vob);
    }
    attributes.SetVideoFormat(params.Video_Format);
    attributes.SetAspectRatio(params.Aspect);
    attributes.SetCompressionType(params.MPEG_Type);
    attributes.SetHorizontalResolution(static_cast<int16_t>(params.H_Size));
    attributes.SetVerticalResolution(static_cast<int16_t>(params.V_Size));
}

void CheckDomainVideoAttributes(const VideoAttributes& attributes, const CStreamParamVideo& params,
                                const CVNode& vob) {
    // The checks run in a fixed order (format, aspect ratio, compression, horizontal size,
    // vertical size), and only the first mismatch is reported.
    if (params.Video_Format == kNTSC) {
        if (attributes.VideoFormat() != kNTSC) Fail("Expected NTSC video.", vob);
    } else if (params.Video_Format == kPAL) {
        if (attributes.VideoFormat() != kPAL) Fail("Expected PAL video.", vob);
    } else {
        Fail("Unsupported video format.", vob);
    }
    if (params.Aspect != attributes.AspectRatio()) Fail("Inconsistent video aspect ratio.", vob);
    if (params.MPEG_Type != attributes.CompressionType()) {
        Fail("Inconsistent video compression type.", vob);
    }
    if (static_cast<int16_t>(params.H_Size) != attributes.HorizontalResolution()) {
        Fail("Inconsistent video horizontal resolution.", vob);
    }
    if (static_cast<int16_t>(params.V_Size) != attributes.VerticalResolution()) {
        Fail("Inconsistent video vertical resolution.", vob);
    }
}

void SetOrCheckAudioAttributes(VideoAttributes& attributes, const CStreamParamAudio& params,
                               int32_t track_format, uint32_t stream_number, const CVNode& vob) {
    int32_t type = 0;
    // Non-PCM codings keep quantization 16. For PCM it comes from bitsPerSample, or 0 when the
    // parameters are not PCM parameters.
    uint16_t quantization = 16;
    switch (track_format) {
        case ePCMAudioStream: {
            type = 0;
            const auto* pcm = dynamic_cast<const CStreamParamPCM*>(&params);
            quantization = pcm == nullptr ? 0 : static_cast<uint16_t>(pcm->bitsPerSample);
            break;
        }
        case eAC3AudioStream:
            type = 1;
            break;
        case eMPEGAudioStream:
            type = 2;
            break;
        case eDTSAudioStream:
            type = 4;
            break;
        default:
            Fail("Setting audio info on stream which is not an audio type?????", vob);
    }
    // The type is resolved first, so a non-audio format is reported before an out-of-range stream
    // number.
    if (stream_number >= kAudioStreamCount) Fail("Audio stream number out of range.", vob);
    std::vector<AudioAttributes>& audio = attributes.Audio();
    // The audio table grows to all 8 entries the first time and never shrinks; each entry starts
    // as kNotSet.
    if (audio.size() < kAudioStreamCount) audio.resize(kAudioStreamCount);
    AudioAttributes& entry = audio[stream_number];
    const auto rate = static_cast<uint16_t>(params.samplingRate);
    const auto channels = static_cast<uint16_t>(params.channels);
    // On the first sighting of a stream number, all four values are stored without any comparison.
    if (entry.AudioType() == AudioAttributes::kNotSet) {
        entry.SetAudioType(type);
        entry.SetQuantization(quantization);
        entry.SetSamplingRate(rate);
        entry.SetChannels(channels);
        return;
    }
    if (entry.AudioType() != type) Fail("Inconsistent audio type.", vob);
    // Only PCM compares more than the type. For example, AC-3 stream 1 at 48000 Hz and later at
    // 44100 Hz passes, while PCM would fail on the rate.
    if (type != 0) return;
    if (entry.Quantization() != quantization) Fail("Inconsistent audio quantization.", vob);
    if (entry.SamplingRate() != rate) Fail("Inconsistent audio sampling rate.", vob);
    if (entry.Channels() != channels) Fail("Inconsistent number of audio channels.", vob);
}

void FirstPassAUPlanning(VOBSNode& set, VideoAttributes& attributes,
                         const ProgressRange& progress) {
    // The default period, replaced only when the set's first video stream is NTSC.
    int64_t field_period = 540000;
    bool seen_video = false;
    for (const VOBPart& part : VOBParts(set, progress)) {
        CVNode& vob = *part.vob;
        CESPlan* plan = vob.ESPlan();
        if (plan == nullptr) continue;
        VOBNodePlanTarget target(vob);
        for (uint32_t i = 0; i < plan->TrackCount(); ++i) {
            const esTRACK& track = plan->GetTrack(i);
            if (!IsVideoFormat(track.format)) continue;
            TrackReaderSource source(track);
            const CStreamParamVideo& params = VideoParams(source);
            // seen_video spans all VOBs of the set, so only the set's very first video track sets
            // the attributes. Every later track, even one in the same VOB, is checked against
            // them.
            if (!seen_video) {
                SetDomainVideoAttributes(attributes, params, vob);
                if (params.Video_Format == kNTSC) field_period = 450450;
            } else {
                CheckDomainVideoAttributes(attributes, params, vob);
            }
            PlanVideoAUs(vob.AULists(), source, field_period, target, part.progress);
            seen_video = true;
        }
    }
}

uint32_t DIVXIntervalOf(const VOBSNode& set) {
    const DomainPlan* domain = set.Owner();
    const CDomainNode* node = domain == nullptr ? nullptr : domain->Owner();
    // An interval of 0 also results when the set or domain has no owner, and 0 turns off DIVX
    // planning in the second pass.
    return node == nullptr ? 0 : node->DIVXInterval();
}

void SecondPassAUPlanning(VOBSNode& set, VideoAttributes& attributes,
                          const ProgressRange& progress) {
    // Derived from the attributes the first pass wrote, so FirstPassAUPlanning must run first.
    const int64_t field_period = VideoFieldPeriod(attributes);
    const uint32_t divx_interval = DIVXIntervalOf(set);
    for (const VOBPart& part : VOBParts(set, progress)) {
        PlanSecondPassVOB(*part.vob, attributes, field_period, divx_interval, part.progress);
    }
}

}  // namespace lumora
