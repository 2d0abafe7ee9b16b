/*
 * Builds the muxer of each VOB stream and, in each IsReady, decides whether that stream's next
 * pack may go now or which peer must send first: Answer gives the verdict and RedirectTo names the
 * peer's key. Every IsReady first defers to the base rule. Peers are reached through PeerLinks
 * resolved by key in the shared StreamMuxerMap, so every Clone points its member-wise copy at the
 * new map and replaces each link with its Rebound form.
 */
#include "mux/dvd_video_stream_muxers.h"

#include <algorithm>
#include <utility>

#include "runtime/errors.h"

namespace lumora {

namespace {

// At most ten 2048-byte subpicture packs pass at 3.36 Mbit/s in this many ticks.
constexpr int64_t kSPUTenPackTicks = 1316571;
constexpr size_t kSPURecentPacks = 10;

// The subpicture muxers of the map in key order.
template <typename F>
StreamMuxer* FirstSubpicture(const StreamMuxerMap& map, F wanted) {
    // lower_bound on {kSPU, 0} lands on the first subpicture key, and the scan ends at the first
    // key of another kind. Null entries are skipped, and the result is the first muxer the
    // predicate accepts, or null.
    const auto& muxers = map.Muxers();
    for (auto it = muxers.lower_bound({PlanStreamType::kSPU, 0});
         it != muxers.end() && it->first.kind == PlanStreamType::kSPU; ++it) {
        if (it->second && wanted(*it->second)) return it->second.get();
    }
    return nullptr;
}

}  // namespace

NAVStreamMuxer::NAVStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                               std::vector<ProgramStream*> streams, uint32_t angle_number)
    : StreamMuxer(list, key_map, std::move(streams), 2940, 1), angle_number_(angle_number) {}

std::unique_ptr<StreamMuxer> NAVStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<NAVStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->video_ = video_.Rebound();
    return copy;
}

// The unit number is read before and after the base call; the muxer stops when the cursor's entry
// then lies in another interleaved unit, which other muxers read through Stopped.
bool NAVStreamMuxer::EmitPack(int64_t scr, bool record) {
    const int16_t unit = Cursor().Entry()->ILVUNum();
    const bool overflow = StreamMuxer::EmitPack(scr, record);
    SetStopped(Cursor().Entry()->ILVUNum() != unit);
    return overflow;
}

bool NAVStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    // At the first entry the pack goes only when FirstOtherUnfinished finds no other unfinished
    // stream; otherwise it answers not ready and clears any redirect.
    if (Cursor().Index() == 0) {
        if (FirstOtherUnfinished() == nullptr) return Answer(true);
        ClearRedirect();
        return Answer(false);
    }
    // Later entries yield first to a running video whose entry starts at or after this one, so NAV
    // at 9000 and video at 9000 sends the video first. Then they yield to the first such
    // subpicture stream in key order.
    const int64_t start = EntryStart();
    StreamMuxer* video = video_.Get(KeyMap());
    // A finished stream cannot be sent, so it is never named as the one to send first.
    if (video != nullptr && !video->Finished() && video->EntryStart() >= start) {
        return RedirectTo(video->Key());
    }
    StreamMuxer* spu = FirstSubpicture(
        KeyMap(), [start](StreamMuxer& m) { return !m.Finished() && m.EntryStart() >= start; });
    if (spu != nullptr) return RedirectTo(spu->Key());
    if (Cursor().Index() != UnitLimit()) return Answer(true);
    // At the unit limit, the first other muxer in key order that shares the limit and has not
    // stopped is sent first, so the NAV pack waits until all of them stop.
    for (const auto& [key, muxer] : KeyMap().Muxers()) {
        if (muxer.get() == this || !muxer) continue;
        if (muxer->SharesUnitLimit() && !muxer->Stopped()) return RedirectTo(key);
    }
    return Answer(true);
}

StillVideoStreamMuxer::StillVideoStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                                             std::vector<ProgramStream*> streams,
                                             uint32_t buffer_bytes)
    : StreamMuxer(list, key_map, std::move(streams), buffer_bytes, 0) {}

std::unique_ptr<StreamMuxer> StillVideoStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<StillVideoStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->nav_ = nav_.Rebound();
    return copy;
}

bool StillVideoStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    StreamMuxer* nav = nav_.Get(KeyMap());
    // With video at 3000 and NAV at 3600 the NAV pack is sent first; without a NAV stream the pack
    // is ready.
    if (nav != nullptr && EntryStart() < nav->EntryStart()) return RedirectTo(nav->Key());
    return Answer(true);
}

std::unique_ptr<StreamMuxer> VideoStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<VideoStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->nav_ = nav_.Rebound();
    copy->divx_ = divx_.Rebound();
    return copy;
}

bool VideoStreamMuxer::IsReady() {
    if (!StillVideoStreamMuxer::IsReady()) return false;
    StreamMuxer* divx = divx_.Get(KeyMap());
    // A running DIVX stream with a strictly later decode time goes first; on a tie the video is
    // ready, and DIVXStreamMuxer yields.
    if (divx != nullptr && !divx->Finished() && divx->DecodeTime() > DecodeTime()) {
        return RedirectTo(divx->Key());
    }
    // Before the first video pack, the first unfinished subpicture stream in key order is sent
    // first.
    if (Cursor().Index() == 0) {
        StreamMuxer* spu = FirstSubpicture(KeyMap(), [](StreamMuxer& m) { return !m.Finished(); });
        if (spu != nullptr) return RedirectTo(spu->Key());
    }
    return Answer(true);
}

SPUStreamMuxer::SPUStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                               std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 53248, 1) {}

std::unique_ptr<StreamMuxer> SPUStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<SPUStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->nav_ = nav_.Rebound();
    // The copy starts with no SCR history, so its LatestStart is the base value until ten more
    // packs go.
    copy->recent_scrs_.clear();
    return copy;
}

bool SPUStreamMuxer::EmitPack(int64_t scr, bool record) {
    // Every emitted SCR is kept, recorded or not; the deque is trimmed only in LatestStart.
    recent_scrs_.push_back(scr);
    return StreamMuxer::EmitPack(scr, record);
}

int64_t SPUStreamMuxer::LatestStart() {
    int64_t result = BaseLatestStart();
    // With ten or more SCRs the deque is cut to the last ten, and the oldest less 1316571 caps the
    // result: an oldest SCR of 2000000 caps it at 683429.
    if (recent_scrs_.size() >= kSPURecentPacks) {
        while (recent_scrs_.size() > kSPURecentPacks) recent_scrs_.pop_front();
        result = std::min(result, recent_scrs_.front() - kSPUTenPackTicks);
    }
    return result;
}

bool SPUStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    StreamMuxer* nav = nav_.Get(KeyMap());
    if (nav == nullptr) return Answer(true);
    // The navigation pack goes first while this stream sits in an earlier cell than the NAV stream
    // or has stopped.
    if (Cell() < nav->Cell() || Stopped()) return RedirectTo(nav->Key());
    return Answer(true);
}

AudioStreamMuxer::AudioStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                                   std::vector<ProgramStream*> streams, uint32_t header_allowance)
    : StreamMuxer(list, key_map, std::move(streams), 4096, header_allowance) {}

std::unique_ptr<StreamMuxer> AudioStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<AudioStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->nav_ = nav_.Rebound();
    return copy;
}

bool AudioStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    StreamMuxer* nav = nav_.Get(KeyMap());
    // Audio is held back only after it has stopped.
    if (nav == nullptr || !Stopped()) return Answer(true);
    return RedirectTo(nav->Key());
}

DIVXStreamMuxer::DIVXStreamMuxer(PackList* list, StreamMuxerMap* key_map,
                                 std::vector<ProgramStream*> streams)
    : StreamMuxer(list, key_map, std::move(streams), 2940, 0) {}

std::unique_ptr<StreamMuxer> DIVXStreamMuxer::Clone(StreamMuxerMap& key_map) const {
    auto copy = std::make_unique<DIVXStreamMuxer>(*this);
    copy->SetKeyMap(key_map);
    copy->video_ = video_.Rebound();
    return copy;
}

bool DIVXStreamMuxer::IsReady() {
    if (!StreamMuxer::IsReady()) return false;
    StreamMuxer* video = video_.Get(KeyMap());
    // The DIVX pack is ready without a running video or when the video decodes earlier; at an
    // equal or later video decode time the video goes first.
    if (video == nullptr || video->Finished() || video->DecodeTime() < DecodeTime()) {
        return Answer(true);
    }
    return RedirectTo(video->Key());
}

std::unique_ptr<StreamMuxer> MakeVOBStreamMuxer(const StreamMuxerRequest& request,
                                                StreamMuxerMap& key_map) {
    auto* list = dynamic_cast<PackList*>(request.packs);
    const std::vector<ProgramStream*>& streams = request.streams;
    switch (request.key.kind) {
        case PlanStreamType::kNAV:
            return std::make_unique<NAVStreamMuxer>(list, &key_map, streams, request.angle_number);
        case PlanStreamType::kVideo: {
            // A request size of 0 selects the default of 237568 bytes.
            const uint32_t buffer =
                request.video_buffer_size != 0 ? request.video_buffer_size : kVideoBufferBytes;
            return std::make_unique<VideoStreamMuxer>(list, &key_map, streams, buffer);
        }
        case PlanStreamType::kAC3:
            return std::make_unique<AC3StreamMuxer>(list, &key_map, streams);
        case PlanStreamType::kMPA:
            return std::make_unique<MPAStreamMuxer>(list, &key_map, streams);
        case PlanStreamType::kPCM:
            return std::make_unique<PCMStreamMuxer>(list, &key_map, streams);
        case PlanStreamType::kDTS:
            return std::make_unique<DTSStreamMuxer>(list, &key_map, streams);
        case PlanStreamType::kSPU:
            return std::make_unique<SPUStreamMuxer>(list, &key_map, streams);
        case PlanStreamType::kDIVX:
            return std::make_unique<DIVXStreamMuxer>(list, &key_map, streams);
        default:
            ThrowError("Illegal stream type in VOB.");
    }
}

}  // namespace lumora
