/*
 * Locates and decodes AC-3 frames in a raw file. FindFirstFrame reads up to 24576 bytes from
 * start_position_ into scan_ and looks for two frames, first in normal 16-bit word order and then
 * byte-swapped. The spacing between the two frames becomes bytes_per_frame_unit_. A spacing
 * exactly 16 bytes longer than the frame, with 16 bytes available before the first frame, is taken
 * as a time-code record. Decoding that record sets the time-code format and moves the start back
 * onto the record. ParseHeader must come after the frame search, and it reads the bit-stream
 * information of the first frame into params_ and derives the channel count. Recalculate keeps the
 * frame unit and prefix size consistent whenever the rate, bit rate or time-code format changes.
 */
#include "sessions/audio_parsers/ac3_stream.h"

#include <algorithm>
#include <utility>

#include "runtime/debug_output.h"
#include "sessions/audio_parsers/audio_rate_tables.h"
#include "sessions/audio_parsers/first_frame_scan.h"
#include "sessions/audio_parsers/header_bit_reader.h"

namespace lumora {

namespace {

constexpr size_t kScanBytes = 24576;
constexpr size_t kHeaderBytes = 8;
constexpr size_t kTimeCodeBytes = 16;

// The time-code format code of a record's rate index and drop flag; 0 when there is none.
int32_t TimeCodeFormatOf(int32_t rate_index, bool drop) {
    switch (rate_index) {
        case 2:
            return 5;
        case 3:
            return 6;
        case 4:
            return drop ? 3 : 19;
        case 5:
            return drop ? 20 : 2;
        default:
            return 0;
    }
}

}  // namespace

// The frame unit starts at 1536 bytes only until a scan measures the real spacing.
ac3_stream::ac3_stream(rt_stream* raw) : bit_rate_stream(raw), scan_(kScanBytes, 0) {
    bytes_per_frame_unit_ = 1536;
}

int ac3_stream::GetAudioType() {
    return kAudioTypeAc3;
}

// A nonzero byte_order_ means the file stores words in normal order, so the sync appears as 0x0B
// 0x77. Zero means swapped words, which show 0x77 0x0B.
bool ac3_stream::IsSyncAt(const uint8_t* bytes) const {
    return byte_order_ != 0 ? bytes[0] == 0x0B && bytes[1] == 0x77
                            : bytes[0] == 0x77 && bytes[1] == 0x0B;
}

int ac3_stream::ValidateHeader(size_t at) {
    uint8_t header[kHeaderBytes];
    std::copy_n(scan_.data() + at, kHeaderBytes, header);
    // Only bytes 2 to 7 are swapped in pairs, so the sync bytes stay as they are in the file.
    if (byte_order_ == 0)
        for (size_t i = 2; i < kHeaderBytes; i += 2) std::swap(header[i], header[i + 1]);
    // The top two bits of byte 4 are the sampling-rate code, and any nonzero code is refused as
    // not 48 kHz.
    if (header[4] >= 64) return kAudioAc3RateError;
    params_.SetValue(kAc3Acmod, header[6] >> 5);
    params_.SetValue(kAc3Bsid, header[5] >> 3);
    params_.SetValue(kAc3Bsmod, header[5] & 7);
    sampling_rate_ = 48000.0;
    const int frame_size_code = header[4] & 0x3F;
    if (frame_size_code > 37) return kAudioBadValueError;
    // The low six bits of byte 4 are the frame-size code, and each pair of codes shares one bit
    // rate. Example: code 28 gives index 14, which is 384000 bit/s; codes 38 to 63 are refused.
    return SetBitRate(kAc3BitRates[frame_size_code / 2]);
}

void ac3_stream::NormaliseFrame(size_t at) {
    // The header parse reads the frame most significant bit first, so a swapped frame is put
    // into normal order; its two sync bytes keep the file's order.
    if (byte_order_ != 0) return;
    // The end is clamped to the bytes actually read, and only whole pairs are swapped.
    const size_t end = std::min(scan_size_, at + static_cast<size_t>(frame_size_));
    for (size_t i = at + 2; i + 1 < end; i += 2) std::swap(scan_[i], scan_[i + 1]);
}

int ac3_stream::ScanBuffer(size_t size) {
    // A frame candidate needs all 8 header bytes inside the buffer, but the following frame only
    // needs its 2 sync bytes.
    auto find = [&](size_t from) -> std::optional<size_t> {
        for (size_t i = from; i + kHeaderBytes <= size; ++i)
            if (IsSyncAt(scan_.data() + i)) return i;
        return std::nullopt;
    };
    auto find_next = [&](size_t, size_t from) -> std::optional<size_t> {
        for (size_t i = from; i + 2 <= size; ++i)
            if (IsSyncAt(scan_.data() + i)) return i;
        return std::nullopt;
    };
    FirstFrameScan scan;
    const int result = ScanFirstFrame(
        size, kHeaderBytes, find, [&](size_t at) { return ValidateHeader(at); },
        [&] { return frame_size_; }, find_next, &scan);
    if (result != 0) return result;
    first_in_scan_ = scan.first;
    // The frame unit is the distance between the two frames the scan reports, so it includes any
    // bytes lying between frames.
    bytes_per_frame_unit_ = static_cast<int32_t>(scan.second - scan.first);
    return 0;
}

int ac3_stream::FindFirstFrame() {
    int32_t done = 0;
    // Zeroing the buffer first means that bytes past a short read can never look like leftover
    // sync words.
    std::fill(scan_.begin(), scan_.end(), 0);
    if (int result = raw_->read_from_pos(start_position_, scan_.data(),
                                         static_cast<int32_t>(kScanBytes), &done);
        result != 0)
        return result;
    scan_size_ = static_cast<size_t>(done);
    int result = ScanBuffer(scan_size_);
    if (result != 0 && byte_order_ != 0) {
        // A file of byte-swapped words shows no sync word in normal order; try it swapped.
        // When that finds no sync word either, the first scan's error says more.
        byte_order_ = 0;
        const int swapped = ScanBuffer(scan_size_);
        if (swapped != 0) byte_order_ = 1;
        result = swapped == kAudioNoSyncError ? result : swapped;
    }
    // A failure on a buffer shorter than a full scan is reported as too short, whatever the scan's
    // own error was.
    if (result != 0) return scan_size_ < kScanBytes ? kAudioTooShortError : result;

    NormaliseFrame(first_in_scan_);
    // start_position_ becomes the file position of the first frame.
    start_position_ += static_cast<int64_t>(first_in_scan_);
    // Example: frames 1536 bytes apart with frame_size_ 1520 give a gap of 16, which is the only
    // gap size checked for a time-code record.
    gap_ = bytes_per_frame_unit_ - frame_size_;
    first_time_code_.reset();
    if (gap_ != static_cast<int32_t>(kTimeCodeBytes) || first_in_scan_ < kTimeCodeBytes)
        return SetTimeCodeFormat(0);
    TakeTimeCodeRecord(first_in_scan_);
    return 0;
}

void ac3_stream::TakeTimeCodeRecord(size_t first) {
    TimeCodeRecord record;
    // The record is the 16 bytes just before the first frame, read as eight words in the file's
    // byte order.
    const uint8_t* bytes = scan_.data() + first - kTimeCodeBytes;
    for (int word = 0; word < 8; ++word) {
        const uint8_t a = bytes[2 * word], b = bytes[2 * word + 1];
        record.words[word] = byte_order_ != 0 ? static_cast<uint16_t>(a << 8 | b)
                                              : static_cast<uint16_t>(b << 8 | a);
    }
    bool drop = false;
    int32_t rate_index = 0;
    const double seconds = TimeCodeRecordToSeconds(record, &drop, &rate_index, sampling_rate_);
    const int32_t format = TimeCodeFormatOf(rate_index, drop);
    if (format == 0) {
        // Sixteen bytes between frames that name no time-code rate are kept as a plain gap
        // after each frame, so the frames are still found where they are.
        SetTimeCodeFormat(0);
        return;
    }
    // Once the record is recognised, its 16 bytes are counted as the frame prefix by Recalculate
    // instead of as a gap, so the gap is cleared to avoid counting them twice.
    gap_ = 0;
    SetTimeCodeFormat(format);
    if (seconds < 0.0) {
        DebugOutput("Error parsing time stamp.\n");
        // A record that cannot be converted still sets the format, but the origin falls back to 0
        // and no first record is kept.
        origin_time_ = 0.0;
    } else {
        origin_time_ = seconds;
        first_time_code_ = record;
    }
    // The stream now starts at the record, so every frame unit begins with its 16-byte prefix.
    start_position_ -= static_cast<int64_t>(kTimeCodeBytes);
}

int ac3_stream::SetTimeCodeFormat(int32_t code) {
    time_code_format_ = code;
    switch (code) {
        case 0:
            time_code_rate_index_ = 0;
            time_code_drop_ = false;
            break;
        case 2:
            time_code_rate_index_ = 5;
            time_code_drop_ = false;
            break;
        case 5:
            time_code_rate_index_ = 2;
            time_code_drop_ = false;
            break;
        case 6:
            time_code_rate_index_ = 3;
            time_code_drop_ = false;
            break;
        case 19:
            time_code_rate_index_ = 4;
            time_code_drop_ = false;
            break;
        case 3:
            time_code_rate_index_ = 4;
            time_code_drop_ = true;
            break;
        case 20:
            time_code_rate_index_ = 5;
            time_code_drop_ = true;
            break;
        // An unknown code has already been stored in time_code_format_ before returning the error,
        // while the rate index and drop flag keep their old values.
        default:
            return kAudioBadValueError;
    }
    return Recalculate();
}

int ac3_stream::SetSamplingRate(double rate) {
    if (rate != 48000.0 && rate != 44100.0 && rate != 32000.0) return kAudioBadValueError;
    sampling_rate_ = rate;
    return Recalculate();
}

int ac3_stream::Recalculate() {
    // Runs after the base recalculation, which is what leaves frame_size_ current for the sums
    // below.
    bit_rate_stream::Recalculate();
    if (time_code_rate_index_ != 0) {
        // With time codes, each unit is the prefix record, the frame and any remaining gap, and
        // the sync word sits 16 bytes into the unit.
        bytes_per_frame_unit_ = gap_ + frame_size_ + static_cast<int32_t>(kTimeCodeBytes);
        frame_prefix_size_ = static_cast<int32_t>(kTimeCodeBytes);
    } else {
        bytes_per_frame_unit_ = frame_size_ + gap_;
        frame_prefix_size_ = 0;
    }
    return 0;
}

int ac3_stream::SetBitRate(int32_t bits_per_second) {
    // Only bit rates that appear in the AC-3 table are accepted, and the index stored is the table
    // position.
    const auto* found =
        std::find(std::begin(kAc3BitRates), std::end(kAc3BitRates), bits_per_second);
    if (found == std::end(kAc3BitRates)) return kAudioBadValueError;
    bit_rate_index_ = static_cast<int32_t>(found - std::begin(kAc3BitRates));
    return bit_rate_stream::SetBitRate(bits_per_second);
}

int ac3_stream::ParseHeader() {
    if (int result = FindFirstFrame(); result != 0) return result;
    // The reader is bounded to the first frame, or to the end of the buffer if that comes first,
    // so reads past it show up as an overrun.
    const size_t frame_end =
        std::min(scan_size_, first_in_scan_ + static_cast<size_t>(std::max(frame_size_, 0)));
    HeaderBitReader bits(scan_.data() + first_in_scan_, frame_end - first_in_scan_);
    const uint32_t sync = bits.Get(16);
    // NormaliseFrame has already swapped the frame body but not its sync bytes, so the expected
    // sync still follows the file's byte order.
    if (sync != (byte_order_ != 0 ? 0x0B77u : 0x770Bu)) return kAudioNoSyncError;
    bits.Skip(16 + 8);  // CRC, sampling rate and frame-size code: checked by the scan

    auto keep = [&](int index, int width) {
        const int32_t value = static_cast<int32_t>(bits.Get(width));
        params_.SetValue(index, value);
        return value;
    };
    // The presence flag is consumed but not stored; if the flag is clear, the value keeps its
    // previous entry.
    auto keep_if_flagged = [&](int index, int width) {
        if (bits.Get(1) != 0) keep(index, width);
    };
    keep(kAc3Bsid, 5);
    keep(kAc3Bsmod, 3);
    const int32_t acmod = keep(kAc3Acmod, 3);
    // A centre mix level exists only with three front channels, meaning an odd mode other than
    // mono. A surround mix level exists only when bit 4 of the mode marks surround channels.
    if ((acmod & 1) != 0 && acmod != 1) keep(kAc3CenterMixLevel, 2);
    if ((acmod & 4) != 0) keep(kAc3SurroundMixLevel, 2);
    if (acmod == 2) keep(kAc3DolbySurroundMode, 2);
    const int32_t lfe = keep(kAc3LfeOn, 1);
    keep(kAc3DialNorm, 5);
    if (keep(kAc3CompressionPresent, 1) != 0) bits.Skip(8);
    keep_if_flagged(kAc3LanguageCode, 8);
    if (bits.Get(1) != 0) {
        keep(kAc3MixLevel, 5);
        keep(kAc3RoomType, 2);
    }
    // Mode 0 carries two independent channels, so a second dialogue-normalisation and mix block
    // follows.
    if (acmod == 0) {
        keep(kAc3DialNorm2, 5);
        if (keep(kAc3Compression2Present, 1) != 0) bits.Skip(8);
        keep_if_flagged(kAc3LanguageCode2, 8);
        if (bits.Get(1) != 0) {
            keep(kAc3MixLevel2, 5);
            keep(kAc3RoomType2, 2);
        }
    }
    keep(kAc3Copyright, 1);
    keep(kAc3OriginalBitstream, 1);
    keep_if_flagged(kAc3TimeCode1, 14);
    keep_if_flagged(kAc3TimeCode2, 14);
    keep(kAc3AdditionalInfo, 1);
    if (bits.Overrun()) return kAudioTooShortError;

    static constexpr int32_t kChannelsByMode[8] = {2, 1, 2, 3, 3, 4, 4, 5};
    // Example: mode 7 with the LFE flag set gives 5 + 1 = 6 channels, and mode 0 counts its two
    // mono channels as 2.
    channels_ = kChannelsByMode[acmod & 7] + (lfe != 0 ? 1 : 0);
    return 0;
}

bool ac3_stream::IsFrameStart(int64_t position) {
    uint8_t bytes[2];
    int32_t done = 0;
    // The sync is looked for after the prefix, so with time codes a frame start is the position of
    // its record. A short or failed read counts as no frame.
    if (raw_->read_from_pos(position + frame_prefix_size_, bytes, 2, &done) != 0 || done != 2)
        return false;
    return IsSyncAt(bytes);
}

int ac3_stream::IsFrameAhead(int64_t position) {
    return ScanAheadFor(
        position, [this](const uint8_t* at, int32_t left) { return left >= 2 && IsSyncAt(at); });
}

}  // namespace lumora
