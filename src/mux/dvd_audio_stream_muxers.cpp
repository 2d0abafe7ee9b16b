/*
 * Adds DVD-Audio ordering rules on top of StreamMuxer for four audio-zone stream kinds, by
 * overriding readiness, latest start or mux rate. Clone copies a muxer and points it at a new key
 * map, rebinding any peer link so that peer lookups happen in the cloned set.
 */
#include "mux/dvd_audio_stream_muxers.h"

#include <algorithm>
#include <utility>

namespace lumora {

namespace {
constexpr double kASVSPURateCap = 3360000.0;
// The highlight is due this long (0.4 s) before the still picture is shown.
constexpr int64_t kHighlightLead = 10800000;
}  // namespace

ASVSPUStreamMuxer::ASVSPUStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                                     std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 53248, 1) {}

std::unique_ptr<StreamMuxer> ASVSPUStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<ASVSPUStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->video_ = video_.Rebound();
    return copy;
}

bool ASVSPUStreamMuxer::EmitPack(int64_t scr, bool record) {
    // After a pack goes out at scr, LatestStart is capped at scr minus one pack's transfer time at
    // the mux rate. The stream's next pack can start no later than that.
    next_limit_ = scr - TicksFor(kPackBytes, MuxRate());
    return StreamMuxer::EmitPack(scr, record);
}

void ASVSPUStreamMuxer::SetMuxRate(double rate) {
    // For example, a rate of 10080000 becomes 3360000, and lower rates pass unchanged.
    StreamMuxer::SetMuxRate(std::min(rate, kASVSPURateCap));
}

bool ASVSPUStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    StreamMuxer* video = video_.Get(KeyMap());
    return Answer(video == nullptr || video->Finished());
}

int64_t ASVSPUStreamMuxer::LatestStart() {
    return std::min(BaseLatestStart(), next_limit_);
}

HLIStreamMuxer::HLIStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                               std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 1024, 1) {
    // No still PTS is recorded yet, so this start is −kHighlightLead.
    if (!Finished()) latest_start_ = LatestStart();
}

std::unique_ptr<StreamMuxer> HLIStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<HLIStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->still_ = still_.Rebound();
    return copy;
}

bool HLIStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    // The first pack waits until no other stream is unfinished. While it waits, it clears any
    // redirect instead of naming a stream to go first.
    if (Cursor().Index() == 0) {
        if (FirstOtherUnfinished() == nullptr) return Answer(true);
        ClearRedirect();
        return Answer(false);
    }
    if (!looked_up_) {
        looked_up_ = true;
        // The current pack keeps the deadline it was given; later packs take the recorded PTS.
        if (StreamMuxer* still = still_.Get(KeyMap())) still_pts_ = still->Cursor().PTS();
    }
    return Answer(true);
}

int64_t HLIStreamMuxer::LatestStart() {
    const bool recorded = still_pts_ != std::numeric_limits<int64_t>::max();
    // A still PTS of 27000000 gives a latest start of 16200000.
    return recorded ? still_pts_ - kHighlightLead : -kHighlightLead;
}

AOAudioStreamMuxer::AOAudioStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                                       std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 8192, 14) {}

std::unique_ptr<StreamMuxer> AOAudioStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<AOAudioStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    return copy;
}

bool AOAudioStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    if (Cursor().Index() == 0) {
        // The first audio pack redirects to the first other unfinished muxer in key map order, so
        // it is placed only after all the others have finished.
        for (const auto& [key, muxer] : KeyMap().Muxers()) {
            if (!StreamKeyEqual(key, Key()) && muxer && !muxer->Finished()) {
                return RedirectTo(key);
            }
        }
    }
    return Answer(true);
}

RTIStreamMuxer::RTIStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                               std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 10240, 5) {}

std::unique_ptr<StreamMuxer> RTIStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<RTIStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    return copy;
}

}  // namespace lumora
