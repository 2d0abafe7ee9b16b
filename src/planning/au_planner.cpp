/*
 * Builds and drives the per-stream planners of one VOB behind a single planner interface. The
 * constructor requires a video track. It then creates one TrackReaderSource and one planner for
 * each video, subpicture or specific-audio track, keyed by {plan stream type, decode number}, and
 * skips every other track. Plan shares each batch among the planners in key order.
 * EstimatedAUCount adds up the VOB's play time divided by a fixed period for each planned stream
 * type.
 */
#include "planning/au_planner.h"

#include "planning/audio_au_planner.h"
#include "planning/plan_stream_type.h"
#include "planning/planning_error.h"
#include "planning/spu_au_planner.h"
#include "planning/video_au_planner.h"
#include "planning/vob_node.h"
#include "runtime/errors.h"

namespace lumora {

// A kind with period 0, such as subpictures, adds nothing to the estimate.
int64_t EstimatePeriod(PlanStreamType kind) {
    switch (kind) {
        case AUList::StreamType::kVideo:
            return 900900;
        case AUList::StreamType::kAC3:
            return 864000;
        case AUList::StreamType::kMPA:
            return 648000;
        case AUList::StreamType::kPCM:
            return 45000;
        case AUList::StreamType::kDTS:
            return 288000;
        default:
            return 0;
    }
}

// The play time is captured once here, so the estimate uses the VOB's play time at construction.
AUPlanner::AUPlanner(CVNode& vob, int64_t field_period) : target_(vob), play_time_(vob.PlayTime()) {
    CESPlan* plan = vob.ESPlan();
    const uint32_t tracks = plan == nullptr ? 0 : plan->TrackCount();
    bool has_video = false;
    for (uint32_t i = 0; i < tracks; ++i) {
        has_video |= SessionToPlanStreamType(plan->TrackFormat(i)) == AUList::StreamType::kVideo;
    }
    // Checked before any planner stores a list in the VOB.
    if (!has_video) ThrowError("There must be video in every PGC.");
    for (uint32_t i = 0; i < tracks; ++i) {
        const esTRACK& track = plan->GetTrack(i);
        const StreamKey key{SessionToPlanStreamType(track.format), track.decodeNumber};
        // The planner is built on *source. The object lives on the heap and is kept in sources_,
        // so its address stays fixed when that vector grows.
        auto source = std::make_unique<TrackReaderSource>(track);
        std::unique_ptr<AUListPlanner> planner;
        if (key.kind == AUList::StreamType::kVideo) {
            planner =
                std::make_unique<VideoAUPlanner>(vob.AULists(), *source, field_period, target_);
        } else if (key.kind == AUList::StreamType::kSPU) {
            if (key.index >= kSubpictureStreamCount) {
                throw pgc_error("Subpicture stream number out of range.", VOBStartLocation(vob));
            }
            planner = std::make_unique<SPUAUPlanner>(vob.AULists(), *source, field_period,
                                                     key.index, target_);
        } else if (IsSpecificAudioStreamType(key.kind)) {
            if (key.index >= kAudioStreamCount) {
                throw pgc_error("Audio stream number out of range.", VOBStartLocation(vob));
            }
            planner = std::make_unique<AudioAUPlanner>(vob.AULists(), *source, key.index, target_);
        } else {
            // A skipped track gets no planner, and its source is destroyed at the end of the
            // iteration.
            continue;
        }
        sources_.push_back(std::move(source));
        planners_.emplace(key, std::move(planner));
    }
}

// Planners are filled in key order until the batch is used up. For example, with count 100, if the
// first planner plans 60, the next may plan at most 40. The result is 0 only when no planner had
// any units left.
uint32_t AUPlanner::Plan(uint32_t count) {
    uint32_t planned = 0;
    for (auto& [key, planner] : planners_) {
        if (planned >= count) break;
        planned += planner->Plan(count - planned);
    }
    return planned;
}

uint64_t AUPlanner::EstimatedAUCount() const {
    uint64_t count = 0;
    for (const auto& [key, planner] : planners_) {
        const int64_t period = EstimatePeriod(key.kind);
        // Integer division truncates: a play time of 9009000 gives 10 video units, since 9009000 /
        // 900900 is 10.
        if (period > 0 && play_time_ > 0) count += static_cast<uint64_t>(play_time_ / period);
    }
    return count;
}

}  // namespace lumora
