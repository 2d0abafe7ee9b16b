// The access-unit lists of the DVD-Audio zone built from times and sizes alone: linear PCM,
// real-time information and the one-frame lists of an audio still.
#pragma once

#include <cstdint>

#include "planning/au_list_map.h"
#include "records/pcm_coding_mode.h"
#include "runtime/progress.h"

namespace lumora {

/// Audio-grid units (1/1323000000 s) of one LPCM AU of the 48 kHz and of the 44.1 kHz family.
inline constexpr int64_t kPCM48AUGrid = 1102500;
inline constexpr int64_t kPCM441AUGrid = 1200000;
/// The real-time information unit: its size, its spacing and its duration in ticks.
inline constexpr uint32_t kRTIAUBytes = 1000;
inline constexpr int64_t kRTIAUSpacing = 45045000;
inline constexpr int64_t kRTIAUDuration = 36036000;

/// The LPCM list of an audio object of the 48 kHz family: one AU of the mode's frame size every
/// 1/1200 s while below the play time (ticks).
void AddPCM48AUList(AUListMap& map, int64_t play_time, const PCMCodingMode& mode,
                    uint32_t stream_index, const ProgressRange& progress);
/// The same for the 44.1 kHz family, one AU every 40 samples at 44100 Hz.
void AddPCM441AUList(AUListMap& map, int64_t play_time, const PCMCodingMode& mode,
                     uint32_t stream_index, const ProgressRange& progress);
/// Real-time information: a 1000-byte unit every 45045000 ticks while below the play time.
void AddRTIAUList(AUListMap& map, int64_t play_time, uint32_t stream_index);
/// A still's picture: one progressive frame of the size under {Video, 0}.
void AddStillVideoAUList(AUListMap& map, uint32_t size, int64_t field_period);
/// A still's subpicture: one unit of the size under {SPU, stream index}.
void AddStillSPUAUList(AUListMap& map, uint32_t size, uint32_t stream_index, int64_t field_period);
/// A still's highlight: one unit under {HLI, 0} with the highlight status.
void AddStillHLIAUList(AUListMap& map, uint32_t status, int64_t field_period);

}  // namespace lumora
