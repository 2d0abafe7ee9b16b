/*
 * Turns one audio track's frames into an audio AU list that places frame n at the first frame's
 * time plus n frame periods. The constructor reads the first frame, picks the period and list by
 * track format and registers the list in the map. Each Plan call then consumes frames from the
 * source until its count is reached or the stream ends. Errors other than pgc_error are rethrown
 * with the VOB location of the frame being planned.
 */
#include "planning/audio_au_planner.h"

#include <exception>
#include <memory>
#include <new>
#include <sstream>

#include "planning/planning_error.h"
#include "records/pcm_coding_mode.h"
#include "runtime/assertion.h"
#include "runtime/diagnostics_sink.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_types.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora {
namespace {

PCMCodingMode StreamCodingMode(AUTrackSource& source) {
    const auto* params = dynamic_cast<const CStreamParamPCM*>(source.GetParamInfo());
    if (params == nullptr) ThrowError("AudioAUPlanner: No linear PCM params?");
    PCMCodingMode mode;
    mode.SetVideoChannelCount(static_cast<uint16_t>(params->channels));
    mode.SetBitsPerSample(static_cast<uint16_t>(params->bitsPerSample));
    // Sampling-rate codes other than 0 and 1 leave the mode's own rate for ThrowIfInvalid to
    // judge.
    if (params->samplingRate == 0) mode.SetSamplingRate(48000);
    if (params->samplingRate == 1) mode.SetSamplingRate(96000);
    mode.ThrowIfInvalid();
    return mode;
}

std::unique_ptr<AudioAUList> MakeAudioList(int32_t format, AUTrackSource& source) {
    switch (format) {
        case ePCMAudioStream:
            return std::make_unique<AudioAUList>(StreamCodingMode(source));
        case eAC3AudioStream:
            return std::make_unique<AudioAUList>(AUList::StreamType::kAC3);
        case eMPEGAudioStream:
            return std::make_unique<AudioAUList>(AUList::StreamType::kMPA);
        case eDTSAudioStream:
            return std::make_unique<AudioAUList>(AUList::StreamType::kDTS);
        default:
            // Formats without an audio list give null, which the constructor turns into
            // std::bad_alloc.
            return nullptr;
    }
}

}  // namespace

int64_t AudioFramePeriod(int32_t track_format) {
    switch (track_format) {
        case ePCMAudioStream:
            // Periods in grid units; divided by 49 these are 45000, 864000, 648000 and 288000
            // ticks, the same quanta the block planner rounds audio to.
            return 2205000;
        case eAC3AudioStream:
            return 42336000;
        case eMPEGAudioStream:
            return 31752000;
        case eDTSAudioStream:
            return 14112000;
        default:
            return 0;
    }
}

AudioAUPlanner::AudioAUPlanner(AUListMap& lists, AUTrackSource& source, uint32_t stream_number,
                               AUPlanVOB& vob)
    : source_(source), vob_(vob), play_time_(vob.PlayTime()) {
    const TrackAURecord& first = source_.CurrentAU();
    // Times are kept in grid units (ticks × 49) so frame periods add without rounding.
    start_ = MultiplyBy49(first.vobTime);
    const int32_t format = source_.StreamFormat();
    frame_period_ = AudioFramePeriod(format);
    std::unique_ptr<AudioAUList> made = MakeAudioList(format, source_);
    if (!made) throw std::bad_alloc();
    LUMORA_CHECK(frame_period_ != 0);
    list_ = dynamic_cast<AudioAUList*>(Insert(lists, std::move(made), stream_number));
    if (list_ == nullptr) throw std::bad_alloc();
    list_->SetTrack(source_.Track());
    record_.time = start_;
    record_.size = first.size;
}

uint32_t AudioAUPlanner::Plan(uint32_t count) {
    uint32_t planned = 0;
    while (!done_ && planned < count) {
        try {
            PlanOne();
        } catch (const pgc_error&) {
            throw;
        } catch (const std::exception& error) {
            // A pgc_error already carries its location and passes unchanged; any other error gets
            // the location of the expected time of the frame being planned.
            throw pgc_error(error.what(), vob_.LocateVOBTime(DivideBy49(record_.time)));
        }
        ++planned;
    }
    return planned;
}

void AudioAUPlanner::PlanOne() {
    const TrackAURecord& au = source_.CurrentAU();
    if (au.size != record_.size) ThrowError("Illegal seamless Audio bit rate change.");
    // The frame's own time snapped to the frame grid relative to start_; it is only compared, and
    // the list receives the expected time in record_ whatever the source said.
    const int64_t found =
        start_ + RoundToNearestMultiple(MultiplyBy49(au.vobTime) - start_, frame_period_);
    if (found != record_.time && !reported_) ReportDeviation(found);
    list_->AddAU(record_);
    record_.time += frame_period_;

    // The source advances only after the AU is added, so on a read error the list already holds
    // every frame taken so far.
    const int32_t status = source_.NextAU();
    if (status == session_code::kEndOfStream) {
        done_ = true;
    } else if (status != 0) {
        ThrowError(StreamErrorText("DVDStream API audio stream returned error = ", status));
    }
}

void AudioAUPlanner::ReportDeviation(int64_t found) {
    std::ostringstream line;
    line << "Audio PTS inconsistancy at ";
    vob_.LocateVOBTime(DivideBy49(record_.time)).Print(line);
    line << ".  Found = " << DivideBy49(found) << " Expected = " << DivideBy49(record_.time)
         << "\n";
    WriteDiagnostics(line.str());
    reported_ = true;
}

double AudioAUPlanner::Progress() const {
    // A VOB with no positive play time reports as complete; otherwise progress is the expected
    // time in ticks over the play time.
    if (play_time_ <= 0) return 1.0;
    return static_cast<double>(DivideBy49(record_.time)) / static_cast<double>(play_time_);
}

void PlanAudioAUs(AUListMap& lists, AUTrackSource& source, uint32_t stream_number, AUPlanVOB& vob,
                  const ProgressRange& progress) {
    AudioAUPlanner planner(lists, source, stream_number, vob);
    RunPlanner(planner, 100, progress);
}

}  // namespace lumora
