/*
 * Parses an MPEG-1 Layer II stream. FindFirstFrame reads up to kScanBytes from the start position
 * and accepts the first sync pattern whose header validates. It then measures the distance to the
 * next identical four-byte header as the frame unit and moves the start position onto the first
 * frame. ValidateHeader decodes the bit rate and sampling rate through SetBitRate and
 * SetSamplingRate, which both end in Recalculate, so frame_size_ is ready for the scan's skip to
 * the second frame. ParseHeader does nothing beyond FindFirstFrame.
 */
#include "sessions/audio_parsers/mpeg_audio_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sessions/audio_parsers/audio_rate_tables.h"
#include "sessions/audio_parsers/first_frame_scan.h"

namespace lumora {

namespace {

constexpr size_t kScanBytes = 24576;
constexpr size_t kHeaderBytes = 4;

bool IsSync(const uint8_t* bytes) {
    // A sync is the byte FF followed by a byte whose top four bits are all set.
    return bytes[0] == 0xFF && (bytes[1] & 0xF0) == 0xF0;
}

}  // namespace

// These placeholders hold until a header validates and Recalculate replaces them.
mpeg_audio_stream::mpeg_audio_stream(rt_stream* raw) : bit_rate_stream(raw), scan_(kScanBytes, 0) {
    frame_size_ = 1152;
    bytes_per_frame_unit_ = 1152;
}

int mpeg_audio_stream::GetAudioType() {
    return kAudioTypeMpeg;
}

int mpeg_audio_stream::ValidateHeader(size_t at) {
    const uint8_t* header = scan_.data() + at;
    if (!IsSync(header)) return kAudioNoSyncError;
    // The bit rate index is the top four bits of the third header byte.
    const int bit_rate_index = header[2] >> 4;
    // Index 15 is forbidden; index 0, the free format, has no frame size to step by.
    if (bit_rate_index == 15 || bit_rate_index == 0) return kAudioBadValueError;
    if (int result = SetBitRate(kMpegLayer2BitRates[bit_rate_index]); result != 0) return result;
    const int rate_index = (header[2] >> 2) & 3;
    // Value 3 is rejected before it is used to index kMpegSamplingRates.
    if (rate_index == 3) return kAudioBadValueError;
    if (int result = SetSamplingRate(kMpegSamplingRates[rate_index]); result != 0) return result;
    // The padding bit is only kept for GetPaddingBit; Recalculate does not add it to the frame
    // size.
    padding_ = (header[2] >> 1) & 1;
    return 0;
}

int mpeg_audio_stream::FindFirstFrame() {
    int32_t done = 0;
    std::fill(scan_.begin(), scan_.end(), 0);
    if (int result = raw_->read_from_pos(start_position_, scan_.data(),
                                         static_cast<int32_t>(kScanBytes), &done);
        result != 0)
        return result;
    const size_t size = static_cast<size_t>(done);
    auto find = [&](size_t from) -> std::optional<size_t> {
        for (size_t i = from; i + kHeaderBytes <= size; ++i)
            if (IsSync(scan_.data() + i)) return i;
        return std::nullopt;
    };
    // The next frame is the next copy of the first frame's four header bytes, which a stray
    // sync pattern inside the audio data is unlikely to match.
    auto find_next = [&](size_t first, size_t from) -> std::optional<size_t> {
        for (size_t i = from; i + kHeaderBytes <= size; ++i)
            if (std::memcmp(scan_.data() + i, scan_.data() + first, kHeaderBytes) == 0) return i;
        return std::nullopt;
    };
    FirstFrameScan scan;
    const int result = ScanFirstFrame(
        size, kHeaderBytes, find, [&](size_t at) { return ValidateHeader(at); },
        [&] { return frame_size_; }, find_next, &scan);
    // A read shorter than kScanBytes means the file ends within the scan, so any failure then
    // reports as too short rather than as a missing sync.
    if (result != 0) return size == kScanBytes ? result : kAudioTooShortError;
    // The measured distance replaces the frame unit that Recalculate computed.
    bytes_per_frame_unit_ = static_cast<int32_t>(scan.second - scan.first);
    start_position_ += static_cast<int64_t>(scan.first);
    return 0;
}

int mpeg_audio_stream::ParseHeader() {
    return FindFirstFrame();
}

int mpeg_audio_stream::SetSamplingRate(double rate) {
    // Any other rate answers an error and leaves the stored rate unchanged.
    if (rate != 48000.0 && rate != 44100.0 && rate != 32000.0) return kAudioBadValueError;
    sampling_rate_ = rate;
    return Recalculate();
}

int mpeg_audio_stream::Recalculate() {
    bit_rate_stream::Recalculate();
    // Rounds up to a multiple of three bytes from the exact size. 1253.88 bytes at 44100 Hz gives
    // 417.96 thirds, which becomes 418, so the frame is 1254 bytes.
    frame_size_ = 3 * static_cast<int32_t>(std::floor(exact_frame_size_ / 3.0 + 0.999));
    // The frame unit follows the computed size until FindFirstFrame measures a real one.
    bytes_per_frame_unit_ = frame_size_;
    return 0;
}

int mpeg_audio_stream::SetBitRate(int32_t bits_per_second) {
    const auto* found =
        std::find(std::begin(kMpegLayer2BitRates), std::end(kMpegLayer2BitRates), bits_per_second);
    // A rate missing from the table gets index 0, but the rate is still stored and used.
    bit_rate_index_ = found == std::end(kMpegLayer2BitRates)
                          ? 0
                          : static_cast<int32_t>(found - std::begin(kMpegLayer2BitRates));
    return bit_rate_stream::SetBitRate(bits_per_second);
}

bool mpeg_audio_stream::IsFrameStart(int64_t position) {
    uint8_t bytes[2];
    int32_t done = 0;
    // A failed or short read counts as no frame start.
    if (raw_->read_from_pos(position, bytes, 2, &done) != 0 || done != 2) return false;
    return IsSync(bytes);
}

int mpeg_audio_stream::IsFrameAhead(int64_t position) {
    return ScanAheadFor(position,
                        [](const uint8_t* at, int32_t left) { return left >= 2 && IsSync(at); });
}

}  // namespace lumora
