// The access-unit planners over a synthetic 2-hour NTSC title: 216000 pictures, 225000 AC-3
// frames and 4.32 million linear PCM units, each stream planned in the batches the passes use.
// Reports access units a second and the bytes each finished list keeps.
#include <benchmark/benchmark.h>

#include <memory>

#include "planning/audio_au_planner.h"
#include "planning/video_au_planner.h"
#include "records/pcm_coding_mode.h"
#include "runtime/progress.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_data.h"
#include "sessions/core/stream_types.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora {
namespace {

// A field of 450450 ticks makes a frame of 900900 ticks of 27 MHz, that is 1001/30000 s.
constexpr int64_t kNTSCField = 450450;
constexpr int64_t kNTSCFrame = 2 * kNTSCField;
constexpr uint32_t kTwoHourPictures = 216000;
constexpr uint32_t kTwoHourAC3Frames = 225000;
constexpr uint32_t kTwoHourPCMUnits = 4320000;
// 216000 pictures at 29.97 a second last a little longer than two hours.
constexpr int64_t kTitleTime = int64_t{kTwoHourPictures + 3} * kNTSCFrame;
constexpr uint32_t kGOP = 15;

// A track whose access unit i is computed when it is reached: nothing is kept per unit.
class GeneratedTrack : public AUTrackSource {
  public:
    // Fill runs here, so CurrentAU already describes unit 0 before the first NextAU.
    GeneratedTrack(int32_t format, uint32_t count, uint32_t unit_bytes,
                   std::unique_ptr<CStreamParamInfoBase> params)
        : format_(format), count_(count), unit_bytes_(unit_bytes), params_(std::move(params)) {
        Fill();
    }

    const TrackAURecord& CurrentAU() override { return record_; }
    int32_t NextAU() override {
        // Unit 0 comes from the constructor and count − 1 advances follow, so exactly count units
        // are produced before end of stream.
        if (index_ + 1 >= count_) return session_code::kEndOfStream;
        ++index_;
        Fill();
        return 0;
    }
    CStreamParamInfoBase* GetParamInfo() override { return params_.get(); }
    int32_t StreamFormat() const override { return format_; }
    uint16_t DecodeNumber() const override { return 0; }
    const esTRACK* Track() const override { return nullptr; }

  private:
    void Fill() {
        if (format_ != eMPEGVideoStream) {
            // 864000 ticks are 32 ms per AC-3 frame; 45000 ticks are 1/600 s per linear PCM unit,
            // so 4320000 units last 7200 s.
            const int64_t period = format_ == eAC3AudioStream ? 864000 : 45000;
            record_.vobTime = int64_t{index_} * period;
            record_.duration = period;
            record_.size = unit_bytes_;
            return;
        }
        // Decode order of open GOPs of 15: I(2) B(0) B(1) P(5) B(3) B(4) ...
        const uint32_t gop = index_ / kGOP;
        const uint32_t k = index_ % kGOP;
        const uint32_t display = k == 0 ? 2 : (k % 3 == 0 ? k + 2 : k - 1);
        // For example, GOP 1 with k = 0 gets vobTime (15 + 2) × 900900.
        record_.vobTime = (int64_t{gop} * kGOP + display) * kNTSCFrame;
        record_.duration = kNTSCFrame;
        // Picture sizes cycle through 12000 to 12600 bytes with index mod 7.
        record_.size = unit_bytes_ + (index_ % 7) * 100;
        picture_.headersPrecede = k == 0;
        picture_.picType = k == 0 ? 1 : (k % 3 == 0 ? 2 : 3);
        picture_.picStruct = 2;
        picture_.topFieldFirst = 1;
        // The record points at the track's own picture_ member, so the pointer stays valid only
        // while the track exists. Audio records never set it.
        record_.video = &picture_;
    }

    int32_t format_;
    uint32_t count_;
    uint32_t unit_bytes_;
    std::unique_ptr<CStreamParamInfoBase> params_;
    uint32_t index_ = 0;
    TrackAURecord record_;
    AUInfo picture_;
};

class TitleVOB : public AUPlanVOB {
  public:
    AUListMap& AULists() override { return lists_; }
    int64_t PlayTime() const override { return kTitleTime; }
    // Every VOB time maps to a PGC time with empty strings.
    PGCTime LocateVOBTime(int64_t vob_time) const override { return PGCTime(vob_time, "", ""); }
    bool FrameOnlyVideo() const override { return false; }

  private:
    AUListMap lists_;
};

std::unique_ptr<GeneratedTrack> VideoTrack() {
    auto params = std::make_unique<CStreamParamVideo>(nullptr, 0);
    params->Video_Format = 2;
    return std::make_unique<GeneratedTrack>(eMPEGVideoStream, kTwoHourPictures, 12000,
                                            std::move(params));
}

std::unique_ptr<GeneratedTrack> AC3Track() {
    return std::make_unique<GeneratedTrack>(eAC3AudioStream, kTwoHourAC3Frames, 1536,
                                            std::make_unique<CStreamParamAudio>(nullptr, 0));
}

std::unique_ptr<GeneratedTrack> PCMTrack() {
    auto params = std::make_unique<CStreamParamPCM>(nullptr, 0);
    params->channels = 2;
    params->bitsPerSample = 16;
    PCMCodingMode mode;
    mode.SetVideoChannelCount(2);
    mode.SetBitsPerSample(16);
    mode.SetSamplingRate(48000);
    return std::make_unique<GeneratedTrack>(ePCMAudioStream, kTwoHourPCMUnits, mode.FrameBytes(),
                                            std::move(params));
}

// Plans the track made by make_track once per iteration; reports AUs a second and the bytes the
// finished list keeps.
template <typename MakeTrack>
void PlanTitle(benchmark::State& state, MakeTrack make_track, uint32_t units, bool video) {
    uint64_t storage = 0;
    for (auto _ : state) {
        TitleVOB vob;
        // A fresh VOB and track each iteration make every plan start from an empty list map.
        std::unique_ptr<GeneratedTrack> track = make_track();
        if (video) {
            PlanVideoAUs(vob.AULists(), *track, kNTSCField, vob, ProgressRange());
        } else {
            PlanAudioAUs(vob.AULists(), *track, 0, vob, ProgressRange());
        }
        // Only one stream is planned, so the map's first list is that stream's list.
        const AUList& list = *vob.AULists().begin()->second;
        // The iteration is marked failed if the list does not hold exactly one record per
        // generated unit.
        if (list.Size() != units) state.SkipWithError("wrong AU count");
        storage = list.StorageBytes();
    }
    // Items processed are iterations × units, so the report shows access units per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * units);
    state.counters["list_bytes"] = static_cast<double>(storage);
    state.counters["bytes_per_AU"] = static_cast<double>(storage) / units;
}

void BM_VideoTitle(benchmark::State& state) {
    PlanTitle(state, VideoTrack, kTwoHourPictures, true);
}
BENCHMARK(BM_VideoTitle)->Unit(benchmark::kMillisecond);

void BM_AC3Title(benchmark::State& state) {
    PlanTitle(state, AC3Track, kTwoHourAC3Frames, false);
}
BENCHMARK(BM_AC3Title)->Unit(benchmark::kMillisecond);

void BM_PCMTitle(benchmark::State& state) {
    PlanTitle(state, PCMTrack, kTwoHourPCMUnits, false);
}
BENCHMARK(BM_PCMTitle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
