// The access-unit list of an MLP audio object, read from the access-unit headers of its file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "planning/au_list_map.h"
#include "planning/audio_au_list.h"
#include "records/mlp_stream_head.h"
#include "runtime/progress.h"
#include "streams/rt_stream.h"

namespace lumora {

/// The largest MLP access unit a pack can take, in bytes.
inline constexpr uint32_t kMaxMLPAUBytes = 2005;
/// The buffer through which an MLP file is read while its AUs are planned.
inline constexpr int32_t kMLPReadBuffer = 131072;

/// True when the bytes carry an MLP major sync: F8 72 6F BB at bytes 4 to 7, B7 52 at 12, 13.
bool IsMLPMajorSync(std::span<const uint8_t> bytes);
/// The access unit's length in 16-bit words and its input timing from its first four bytes.
void ReadMLPAUHeader(const uint8_t* header, uint32_t& length_words, uint16_t& input_timing);
/// Samples from the input timing to the output timing, taken into 0 to 65535.
uint32_t MLPDelaySamples(uint16_t output_timing, uint16_t input_timing);
/// Samples from one input timing to the next, across the 16-bit wrap.
uint32_t MLPTimingStep(uint16_t previous, uint16_t next);
/// Reads the head of the stream at its read position without moving it. Answers true when the
/// first access unit has no major sync; a read failure raises 'COer' "MLP read error.", fewer
/// than 64 bytes "Empty MLP audio file???".
bool ReadMLPCodingMode(rt_stream& stream, MlpStreamHead& head);
/// Refuses an AU larger than a pack, of size 0, decoded after its PTS or more than a second
/// before it.
void CheckMLPAU(const MLPAURecord& record);
/// Builds the MLP list of the stream under the index, one AU per access unit until the play
/// time (ticks); the file name goes into the messages about a malformed unit.
void PlanMLPAUs(AUListMap& map, int64_t play_time, rt_stream& stream, uint32_t stream_index,
                const ProgressRange& progress, std::string_view file_name);

}  // namespace lumora
