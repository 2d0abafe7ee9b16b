/*
 * Checks whether a stream's first bytes start an MLP access unit and, if so, turns its head into
 * the values the multiplexer keeps. ReadMlpStreamHead looks for the sync bytes in place, parses
 * the 32-byte head from a memory source over at most kMlpHeadBytes, and builds and validates a
 * PCMCodingMode from the format info. It then reads the substreams from the same source, which has
 * already passed the head, and checks the first segment's restart header.
 */
#include "records/mlp_stream_head.h"

#include <algorithm>
#include <array>

#include "records/dvd_audio_codes.h"
#include "records/mlp_access_unit.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The format sync (F8 72 6F BB) and the signature (B7 52) of an MLP major sync, by their byte
// positions in the access unit.
bool HasMlpMajorSync(std::span<const Byte> start) {
    constexpr std::array<std::pair<std::size_t, Byte>, 6> kSyncBytes{
        {{4, 0xF8}, {5, 0x72}, {6, 0x6F}, {7, 0xBB}, {12, 0xB7}, {13, 0x52}}};
    return std::all_of(kSyncBytes.begin(), kSyncBytes.end(), [&](const auto& sync) {
        // A span shorter than 14 bytes fails the bounds test here and so counts as having no sync,
        // never as an error.
        return sync.first < start.size() && start[sync.first] == sync.second;
    });
}

PCMCodingMode CodingModeOf(const format_info& format) {
    PCMCodingMode mode;
    const std::uint32_t rate1 = DvdAudioRateOfCode(format.samplingFrequency1.Get());
    if (rate1 != 0) {
        // A first-group rate of 88200 leaves no remainder and picks the 44.1 kHz MLP type, while
        // 96000 picks the 48 kHz one; when the code maps to 0 the mode keeps its default type and
        // rate.
        mode.SetAudioType(rate1 % 44100 == 0 ? kAudioTypeMLP441 : kAudioTypeMLP48);
        mode.SetSamplingRate(rate1, 1);
    }
    // A second group without a rate of its own (code 15) runs at the first group's rate.
    const std::uint32_t rate2 = DvdAudioRateOfCode(format.samplingFrequency2.Get());
    if (rate2 != 0) {
        mode.SetSamplingRate(rate2, 2);
    } else if (rate1 != 0) {
        mode.SetSamplingRate(rate1, 2);
    }
    if (const std::uint16_t bits = DvdAudioBitsOfCode(format.quantization1.Get()); bits != 0)
        mode.SetBitsPerSample(bits, 1);
    if (const std::uint16_t bits = DvdAudioBitsOfCode(format.quantization2.Get()); bits != 0)
        mode.SetBitsPerSample(bits, 2);
    // The assignment comes after both rates because it recomputes the type from group 1's rate and
    // refuses a rate outside the two families.
    mode.SetChannelAssignment(format.channelAssignment.Get());
    mode.ThrowIfInvalid();
    return mode;
}

}  // namespace

std::optional<MlpStreamHead> ReadMlpStreamHead(std::span<const Byte> start) {
    if (!HasMlpMajorSync(start)) return std::nullopt;
    MemorySource source(start.first(std::min(start.size(), kMlpHeadBytes)));
    MLP_access_unit unit;
    unit.AttachHeadFromStream(&source, nullptr, nullptr);
    const major_sync_info& sync = unit.major_sync_info;

    MlpStreamHead head;
    head.codingMode = CodingModeOf(sync.format_info);
    if ((sync.flags.Get() & 0x4000) == 0) ThrowError("MLP stream is not DVD compliant.");
    if (sync.substreamCount.Get() > MLP_access_unit::kMostSubstreams)
        ThrowError("More that two MLP substreams is not legal on DVD Audio.");
    head.substreamInfo = static_cast<std::uint8_t>(sync.substreamInfo.Get());

    // With at most two substreams the source needs 32 + 2 × 13 = 58 of its 64 bytes.
    unit.ReadSubstreams(&source);
    // A head that counts zero substreams leaves no segment and is refused like a missing restart
    // header.
    if (unit.substream_segment.empty()) ThrowError("MLP stream must start with a restart header.");
    const substream_segment& first = unit.substream_segment.front();
    if (first.blockHeader.Get() != 1 || first.restartHeader.Get() != 1)
        ThrowError("MLP stream must start with a restart header.");
    if (first.restartSync.Get() != 12778) ThrowError("Bad restart sync word.");
    head.outputTiming = static_cast<std::uint16_t>(first.outputTiming.Get());
    return head;
}

}  // namespace lumora
