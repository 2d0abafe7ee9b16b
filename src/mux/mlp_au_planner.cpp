/*
 * Builds the access-unit list of an MLP stream by walking its access units header by header. The
 * first unit must carry a major sync, which gives the frame period, sampling rate and output
 * timing. Each later unit is reached by skipping the rest of the previous one. Presentation times
 * step by one frame period. Decode times come from the samples summed across the 16-bit input
 * timings, converted to the audio grid, less the first unit's delay.
 */
#include "mux/mlp_au_planner.h"

#include <array>
#include <memory>
#include <string>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr ErrorDomain kDomainCO = FourCharCode("COer");
constexpr int64_t kGridPerSecond = 1323000000;
constexpr uint32_t kProgressInterval = 500;
constexpr uint32_t kAUHeadBytes = 8;
// The access-unit header (4 bytes) and the major sync information (28 bytes).
constexpr uint32_t kMajorSyncAUBytes = 32;

[[noreturn]] void ThrowReadError(int code) {
    throw BR_X(kDomainCO, code, "MLP read error.");
}

// Converts samples at rate into grid units, then truncates to a multiple of kAudioGridPer90kHz; at
// 48000 Hz, 40 samples give 40 × 1323000000 / 48000 = 1102500 before truncation.
int64_t SamplesToGrid(int64_t samples, uint32_t rate) {
    const int64_t grid = samples * kGridPerSecond / rate;
    return grid - grid % kAudioGridPer90kHz;
}

void ReadAUHead(rt_stream& stream, std::array<uint8_t, kAUHeadBytes>& head) {
    int32_t done = 0;
    const int code = stream.Read(head.data(), kAUHeadBytes, &done);
    // A short read is reported ahead of a failing read code.
    if (done < static_cast<int32_t>(kAUHeadBytes)) ThrowError("Early end of MLP file.");
    if (code != 0) ThrowReadError(code);
}

// The AU's length in words, refused when the unit cannot even hold its own header.
uint32_t CheckedLength(const std::array<uint8_t, kAUHeadBytes>& head, uint16_t& timing,
                       int64_t offset, std::string_view file_name) {
    uint32_t words = 0;
    ReadMLPAUHeader(head.data(), words, timing);
    const bool major_sync =
        head[4] == 0xF8 && head[5] == 0x72 && head[6] == 0x6F && head[7] == 0xBB;
    // A major-sync unit must hold 32 bytes, any other unit its 8 head bytes; 3 words are 6 bytes
    // and are always refused.
    const uint32_t least = major_sync ? kMajorSyncAUBytes : kAUHeadBytes;
    if (2 * words < least) {
        ThrowError("MLP access unit of " + std::to_string(2 * words) + " bytes at byte " +
                   std::to_string(offset) + " of " + std::string(file_name) +
                   " is shorter than its " + std::to_string(least) + "-byte header.");
    }
    return words;
}

}  // namespace

bool IsMLPMajorSync(std::span<const uint8_t> bytes) {
    return bytes.size() >= 14 && bytes[4] == 0xF8 && bytes[5] == 0x72 && bytes[6] == 0x6F &&
           bytes[7] == 0xBB && bytes[12] == 0xB7 && bytes[13] == 0x52;
}

void ReadMLPAUHeader(const uint8_t* header, uint32_t& length_words, uint16_t& input_timing) {
    // Only the low 4 bits of byte 0 count, so a unit is at most 4095 words.
    length_words = (uint32_t{header[0]} & 0x0F) << 8 | header[1];
    input_timing = static_cast<uint16_t>(header[2] << 8 | header[3]);
}

uint32_t MLPDelaySamples(uint16_t output_timing, uint16_t input_timing) {
    // The cast wraps the difference into 16 bits: an output timing of 10 after an input timing of
    // 65530 gives 16.
    return static_cast<uint16_t>(output_timing - input_timing);
}

uint32_t MLPTimingStep(uint16_t previous, uint16_t next) {
    return static_cast<uint16_t>(next - previous);
}

bool ReadMLPCodingMode(rt_stream& stream, MlpStreamHead& head) {
    std::array<uint8_t, kMlpHeadBytes> bytes{};
    int32_t done = 0;
    const int code = stream.read_from_pos(stream.GetReadPosition(), bytes.data(),
                                          static_cast<int32_t>(bytes.size()), &done);
    if (done < static_cast<int32_t>(bytes.size())) ThrowError("Empty MLP audio file???");
    if (code != 0) ThrowReadError(code);
    // Here true reports failure: no major sync, or a head that cannot be read.
    if (!IsMLPMajorSync(bytes)) return true;
    const std::optional<MlpStreamHead> read = ReadMlpStreamHead(bytes);
    if (!read) return true;
    head = *read;
    return false;
}

void CheckMLPAU(const MLPAURecord& record) {
    if (record.size > kMaxMLPAUBytes) ThrowError("MLP AU larger than PACK size.");
    if (record.size == 0) ThrowError("Zero size MLP AU???");
    if (record.dts > record.time) ThrowError("MLP DTS > PTS???");
    if (record.time - record.dts > kGridPerSecond) ThrowError("MLP buffer delay > one second???");
}

void PlanMLPAUs(AUListMap& map, int64_t play_time, rt_stream& stream, uint32_t stream_index,
                const ProgressRange& progress, std::string_view file_name) {
    const int64_t end = MultiplyBy49(play_time);
    MlpStreamHead head;
    if (ReadMLPCodingMode(stream, head)) ThrowError("MLP stream must start with a major sync.");
    const auto frame = static_cast<int64_t>(head.codingMode.FramePeriod());
    if (frame <= 0) RequireFailed("framePeriod > 0", __FILE__, __LINE__);
    const uint32_t rate = head.codingMode.SamplingRate(1);

    auto* list = static_cast<MLPAUList*>(
        Insert(map, std::make_unique<MLPAUList>(head.codingMode), stream_index));
    ProgressStepper stepper(progress, static_cast<uint32_t>(end > 0 ? end / frame : 0),
                            kProgressInterval);

    std::array<uint8_t, kAUHeadBytes> au_head{};
    int64_t offset = stream.GetReadPosition();
    ReadAUHead(stream, au_head);
    uint16_t timing = 0;
    uint32_t words = CheckedLength(au_head, timing, offset, file_name);
    const int64_t delay = SamplesToGrid(MLPDelaySamples(head.outputTiming, timing), rate);
    int64_t samples = 0;
    // One record for each unit whose time is below end: for end 100 and frame 30, the times are 0,
    // 30, 60 and 90. The 8 head bytes are already consumed, hence the skip of 2 * words - 8.
    for (int64_t pts = 0;; pts += frame) {
        MLPAURecord record{2 * words, pts, SamplesToGrid(samples, rate) - delay};
        CheckMLPAU(record);
        list->AddAU(record);
        stepper.Step();
        if (pts + frame >= end) break;
        // The rest of the unit is skipped; a unit cut short by the file's end cannot be.
        if (stream.AdvanceReadPosition(static_cast<int32_t>(2 * words - 8)) != 0) {
            ThrowError("Early end of MLP file.");
        }
        offset += 2 * words;
        ReadAUHead(stream, au_head);
        uint16_t next = 0;
        words = CheckedLength(au_head, next, offset, file_name);
        samples += MLPTimingStep(timing, next);
        timing = next;
    }
}

}  // namespace lumora
