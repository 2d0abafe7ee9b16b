/*
 * Builds the access-unit lists of DVD-Audio streams whose units follow from times and sizes alone,
 * inserting each into the map under a stream index. The LPCM builders share one loop that lays
 * units of the mode's frame size on a fixed grid and steps a progress reporter. The RTI builder
 * spaces fixed-size units over the play time, and the still builders each add one unit lasting two
 * field periods.
 */
#include "mux/dvd_audio_au_lists.h"

#include <memory>

#include "planning/audio_au_list.h"
#include "planning/pci_au_list.h"
#include "planning/spu_au_list.h"
#include "planning/video_au_list.h"

namespace lumora {
namespace {

constexpr uint32_t kProgressInterval = 2000;

void AddPCMAUList(AUListMap& map, int64_t play_time, const PCMCodingMode& mode,
                  uint32_t stream_index, const ProgressRange& progress, int64_t step) {
    auto* list =
        static_cast<AudioAUList*>(Insert(map, std::make_unique<AudioAUList>(mode), stream_index));
    // Converts ticks to audio-grid units: at 27000000 ticks a second, one second becomes
    // 1323000000 units, which at kPCM48AUGrid gives 1200 AUs.
    const int64_t end = MultiplyBy49(play_time);
    const uint32_t size = mode.FrameBytes();
    // Step count for progress reporting; zero when the play time is not positive, in which case
    // the loop adds nothing.
    ProgressStepper stepper(progress, static_cast<uint32_t>(end > 0 ? end / step : 0),
                            kProgressInterval);
    // Units start at 0 and at every step strictly below the end, so a partial last step still gets
    // a whole unit: an end of 2500000 with step 1102500 gives units at 0, 1102500 and 2205000.
    for (int64_t time = 0; time < end; time += step) {
        list->AddAU({size, time});
        stepper.Step();
    }
}

}  // namespace

void AddPCM48AUList(AUListMap& map, int64_t play_time, const PCMCodingMode& mode,
                    uint32_t stream_index, const ProgressRange& progress) {
    AddPCMAUList(map, play_time, mode, stream_index, progress, kPCM48AUGrid);
}

void AddPCM441AUList(AUListMap& map, int64_t play_time, const PCMCodingMode& mode,
                     uint32_t stream_index, const ProgressRange& progress) {
    AddPCMAUList(map, play_time, mode, stream_index, progress, kPCM441AUGrid);
}

void AddRTIAUList(AUListMap& map, int64_t play_time, uint32_t stream_index) {
    auto* list =
        static_cast<RTIAUList*>(Insert(map, std::make_unique<RTIAUList>(300), stream_index));
    // These times stay in ticks. A play time of 90090000 gives units at 0 and 45045000 only, each
    // lasting 36036000 ticks, shorter than the spacing.
    for (int64_t start = 0; start < play_time; start += kRTIAUSpacing) {
        list->AddAU({kRTIAUBytes, start, kRTIAUDuration});
    }
}

void AddStillVideoAUList(AUListMap& map, uint32_t size, int64_t field_period) {
    // The still's picture always goes under stream index 0.
    auto* list = static_cast<VideoAUList*>(
        Insert(map, std::make_unique<VideoAUList>(static_cast<int32_t>(field_period)), 0));
    VideoAURecord record;
    record.size = size;
    record.pts = 0;
    // Two field periods, one whole frame.
    record.duration = 2 * field_period;
    record.gop_start = true;
    record.still = true;
    record.picture_coding_type = 1;
    record.picture_structure = 3;
    record.sequence_end = true;
    // A progressive frame shown once: the top field first, nothing repeated.
    record.top_field_first = true;
    record.repeat_first_field = false;
    record.frame_start_offset = 8;
    list->AddAU(record);
    // The list is completed at two field periods, the end of its only frame.
    list->Complete(2 * field_period);
}

void AddStillSPUAUList(AUListMap& map, uint32_t size, uint32_t stream_index, int64_t field_period) {
    auto* list = static_cast<SPUAUList*>(
        Insert(map, std::make_unique<SPUAUList>(field_period), stream_index));
    // One subpicture unit from time 0 over two field periods; unlike the video list, it is not
    // completed here.
    list->AddAU({size, 0, 2 * field_period});
}

void AddStillHLIAUList(AUListMap& map, uint32_t status, int64_t field_period) {
    auto* list = static_cast<PCIAUList*>(Insert(
        map, std::make_unique<PCIAUList>(PlanStreamType::kHLI, static_cast<int32_t>(field_period)),
        0));
    PCIAURecord record;
    record.start = 0;
    record.duration = 2 * field_period;
    record.hli_field = 0;
    // The given status becomes the highlight kind, spanning the same two field periods as the
    // unit.
    record.hli_kind = status;
    record.hli_start = 0;
    record.hli_duration = 2 * field_period;
    list->AddAU(record);
}

}  // namespace lumora
