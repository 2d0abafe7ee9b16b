#include "sessions/audio_parsers/dts_stream.h"

#include <algorithm>
#include <cstring>

#include "sessions/audio_parsers/first_frame_scan.h"
#include "sessions/audio_parsers/header_bit_reader.h"

namespace lumora {

namespace {

constexpr size_t kScanBytes = 24576;
constexpr size_t kMinBytes = 8;
// Sync word, then frame type, deficit samples, CRC flag, block count and frame size: 57 bits.
constexpr size_t kSizeFieldBytes = 8;
// The core header from the sync word through the dialogue normalisation field.
constexpr size_t kCoreHeaderBytes = 15;
constexpr uint8_t kSync[4] = {0x7F, 0xFE, 0x80, 0x01};

bool IsSync(const uint8_t* bytes) {
    return std::memcmp(bytes, kSync, sizeof kSync) == 0;
}

}  // namespace

dts_stream::dts_stream(rt_stream* raw) : bit_rate_stream(raw), scan_(kScanBytes, 0) {
    bytes_per_frame_unit_ = 0;
}

int dts_stream::GetAudioType() {
    return kAudioTypeDts;
}

int dts_stream::ValidateHeader(size_t at) {
    dvd_audio_stream::Recalculate();  // the frame duration; the frame size comes from the header
    HeaderBitReader bits(scan_.data() + at, kSizeFieldBytes);
    bits.Skip(32 + 1 + 5 + 1 + 7);
    frame_size_ = static_cast<int32_t>(bits.Get(14)) + 1;
    bytes_per_frame_unit_ = frame_size_;
    return 0;
}

int dts_stream::FindFirstFrame() {
    int32_t done = 0;
    std::fill(scan_.begin(), scan_.end(), 0);
    if (int result = raw_->read_from_pos(start_position_, scan_.data(),
                                         static_cast<int32_t>(kScanBytes), &done);
        result != 0)
        return result;
    scan_size_ = static_cast<size_t>(done);
    auto find = [&](size_t from) -> std::optional<size_t> {
        for (size_t i = from; i + kSizeFieldBytes <= scan_size_; ++i)
            if (IsSync(scan_.data() + i)) return i;
        return std::nullopt;
    };
    auto find_next = [&](size_t, size_t from) -> std::optional<size_t> {
        for (size_t i = from; i + sizeof kSync <= scan_size_; ++i)
            if (IsSync(scan_.data() + i)) return i;
        return std::nullopt;
    };
    FirstFrameScan scan;
    const int result = ScanFirstFrame(
        scan_size_, kMinBytes, find, [&](size_t at) { return ValidateHeader(at); },
        [&] { return frame_size_; }, find_next, &scan);
    if (result != 0) return scan_size_ == kScanBytes ? result : kAudioTooShortError;
    first_in_scan_ = scan.first;
    bytes_per_frame_unit_ = static_cast<int32_t>(scan.second - scan.first);
    start_position_ += static_cast<int64_t>(scan.first);
    return 0;
}

int dts_stream::ParseHeader() {
    if (int result = FindFirstFrame(); result != 0) return result;
    // The header is read at the first frame found, so bytes in front of it do no harm.
    const size_t available = std::min(kCoreHeaderBytes, scan_size_ - first_in_scan_);
    HeaderBitReader bits(scan_.data() + first_in_scan_, available);
    if (bits.Get(32) != 0x7FFE8001u) return kAudioNoSyncError;
    static constexpr struct {
        int index;
        int width;
    } kFields[] = {
        {kDtsFrameType, 1},
        {kDtsDeficitSamples, 5},
        {kDtsCrcPresent, 1},
        {kDtsBlockCount, 7},
        {kDtsFrameByteSize, 14},
        {kDtsChannelArrangement, 6},
        {kDtsSamplingFrequency, 4},
        {kDtsBitRate, 5},
        {kDtsDownMix, 1},
        {kDtsDynamicRange, 1},
        {kDtsTimeStamp, 1},
        {kDtsAuxiliaryData, 1},
        {kDtsHdcdAndExtension, 4},
        {kDtsExtendedCoding, 1},
        {kDtsSyncInsertion, 1},
        {kDtsLfe, 2},
        {kDtsPredictorHistory, 1},
        {kDtsHeaderCrc, 16},
        {kDtsMultirateInterpolator, 1},
        {kDtsEncoderRevision, 4},
        {kDtsCopyHistory, 2},
        {kDtsSourceResolution, 3},
        {kDtsFrontSumDifference, 1},
        {kDtsSurroundSumDifference, 1},
        {kDtsDialNorm, 4},
    };
    int32_t crc_present = 0;
    for (const auto& field : kFields) {
        // The header CRC is in the frame only when the CRC flag says so; reading it regardless
        // would shift every later field of a frame without one.
        if (field.index == kDtsHeaderCrc && crc_present == 0) continue;
        const int32_t value = static_cast<int32_t>(bits.Get(field.width));
        params_.SetValue(field.index, value);
        if (field.index == kDtsCrcPresent) crc_present = value;
    }
    return bits.Overrun() ? kAudioTooShortError : 0;
}

bool dts_stream::IsFrameStart(int64_t position) {
    uint8_t bytes[4];
    int32_t done = 0;
    if (raw_->read_from_pos(position + frame_prefix_size_, bytes, 4, &done) != 0 || done != 4)
        return false;
    return IsSync(bytes);
}

int dts_stream::IsFrameAhead(int64_t position) {
    return ScanAheadFor(position,
                        [](const uint8_t* at, int32_t left) { return left >= 4 && IsSync(at); });
}

}  // namespace lumora
