/*
 * Converts between frame counts, seconds and 16-bit-word time-code records. A record keeps hours,
 * minutes, seconds and frames in words 1 to 4. Word 6 holds the rate index in bits 2 to 7 and the
 * drop flag in bit 0, and word 5 is a sample offset. The index selects a nominal rate, which
 * bounds the frame field, and an exact rate, which turns frames into seconds. Drop-frame counting
 * subtracts, or when writing adds back, 2 or 4 frame numbers for every minute that is not a
 * multiple of ten. The readers and writers round-trip one another, and invalid input gives -1 or
 * zeroed fields.
 */
#include "sessions/audio_parsers/audio_time_code.h"

#include <cmath>
#include <cstdlib>

namespace lumora {

namespace {

constexpr int32_t kRateCount = 9;
constexpr int32_t kNominalRates[kRateCount] = {0, 24, 24, 25, 30, 30, 50, 60, 60};
constexpr double kExactRates[kRateCount] = {
    0.0, 23.98, 24.0, 25.0, 30000.0 / 1001.0, 30.0, 50.0, 60000.0 / 1001.0, 60.0};

int32_t RateIndexOf(const TimeCodeRecord& record) {
    // The index is bits 2 to 7 of the low byte of word 6, so it ranges from 0 to 63. Anything from
    // 9 upward is rejected by the callers.
    return (record.words[6] & 0xFF) >> 2;
}

// Records at rates 0 and 5 carry plain binary fields (as other recorders write them); every
// other rate packs its fields in BCD. Reader and writer follow the same rule, so a record
// written here reads back to the frame count it was given.
bool UsesBinaryFields(int32_t rate_index) {
    return rate_index == 0 || rate_index == 5;
}
bool DropOf(const TimeCodeRecord& record) {
    return (record.words[6] & 1) != 0;
}

// Frames dropped per minute in drop-frame counting at a rate index.
int32_t DropCount(int32_t rate_index) {
    if (rate_index == 4 || rate_index == 5) return 2;
    if (rate_index == 7 || rate_index == 8) return 4;
    return 0;
}

}  // namespace

int32_t TimeCodeNominalRate(int32_t rate_index) {
    return rate_index >= 0 && rate_index < kRateCount ? kNominalRates[rate_index] : 0;
}

double TimeCodeExactRate(int32_t rate_index) {
    return rate_index >= 0 && rate_index < kRateCount ? kExactRates[rate_index] : 0.0;
}

// The sign is dropped, and digits beyond eight are lost. Example: 59 becomes 0x59.
uint32_t IntToBCD(int32_t value) {
    uint32_t magnitude = static_cast<uint32_t>(std::abs(static_cast<int64_t>(value)));
    uint32_t bcd = 0;
    for (int shift = 0; magnitude != 0 && shift < 32; shift += 4) {
        bcd |= (magnitude % 10) << shift;
        magnitude /= 10;
    }
    return bcd;
}

int32_t BCDToInt(uint32_t bcd) {
    int32_t value = 0;
    // All eight nibbles are read, so a nibble above 9 still adds its value as if it were a digit.
    for (int shift = 28; shift >= 0; shift -= 4) value = value * 10 + ((bcd >> shift) & 0xF);
    return value;
}

int32_t TimeCodeRecordToFrames(const TimeCodeRecord& record) {
    const int32_t rate_index = RateIndexOf(record);
    if (rate_index >= kRateCount) return -1;
    const bool binary = UsesBinaryFields(rate_index);
    auto field = [&](int word, uint16_t mask) {
        const uint16_t raw = record.words[word] & mask;
        return binary ? static_cast<int32_t>(raw) : BCDToInt(raw);
    };
    const int32_t hours = field(1, 0x3F);
    const int32_t minutes = field(2, 0x7F);
    const int32_t seconds = field(3, 0x7F);
    const int32_t frames = field(4, 0x3F);
    const int32_t nominal = kNominalRates[rate_index];
    // Any field out of range, including any frame value at index 0 where the nominal rate is 0,
    // makes the whole record invalid.
    if (hours >= 24 || minutes >= 60 || seconds >= 60 || frames >= nominal) return -1;
    int32_t count = frames + (seconds + 60 * minutes + 3600 * hours) * nominal;
    if (DropOf(record)) {
        // Each hour has 54 minutes that are not multiples of ten. Example at index 4 with drop:
        // 00:01:00;02 gives 2 + 1800 - 2 = 1800.
        const int32_t dropped_minutes = 54 * hours + minutes - minutes / 10;
        count -= DropCount(rate_index) * dropped_minutes;
    }
    return count;
}

double TimeCodeRecordToSeconds(const TimeCodeRecord& record, bool* drop, int32_t* rate_index,
                               double sampling_rate) {
    const int32_t index = RateIndexOf(record);
    if (index >= kRateCount) {
        *rate_index = 0;
        return -1.0;
    }
    *drop = DropOf(record);
    *rate_index = index;
    const int32_t frames = TimeCodeRecordToFrames(record);
    if (frames < 0 || sampling_rate <= 0.0) return -1.0;
    // Word 5 counts the samples by which the audio time lies before the labelled frame. Example:
    // 26 frames at 25 fps with offset 1440 at 48 kHz gives 1.04 - 0.03 = 1.01 s.
    return frames / kExactRates[index] - record.words[5] / sampling_rate;
}

void FramesToTimeCode(TimeCodeRecord* record, int32_t frames, bool drop, int32_t rate_index) {
    // Words 0 and 7 are fixed values and are written for every record, even an invalid one.
    record->words[0] = 0x0110;
    record->words[6] = static_cast<uint16_t>(rate_index * 4 + (drop ? 1 : 0));
    record->words[7] = 0x0501;
    const int32_t nominal = TimeCodeNominalRate(rate_index);
    if (nominal == 0 || frames < 0) {
        for (int word = 1; word <= 4; ++word) record->words[word] = 0;
        return;
    }
    int64_t count = frames;
    const int32_t dropped = drop ? DropCount(rate_index) : 0;
    if (dropped != 0) {
        // Put back the frame numbers that drop-frame counting skips at the start of every
        // minute except each tenth, so that the fields read as the clock shows them.
        const int64_t per_ten_minutes = 600 * nominal - 9 * dropped;
        const int64_t rest = count % per_ten_minutes;
        count +=
            dropped * ((rest - dropped) / (60 * nominal - dropped) + 9 * (count / per_ten_minutes));
    }
    const bool binary = UsesBinaryFields(rate_index);
    auto field = [binary](int64_t value) {
        return static_cast<uint16_t>(binary ? value : IntToBCD(static_cast<int32_t>(value)));
    };
    record->words[4] = field(count % nominal);
    count /= nominal;
    record->words[3] = field(count % 60);
    record->words[2] = field(count / 60 % 60);
    record->words[1] = field(count / 3600 % 24);
}

void SecondsToTimeCode(TimeCodeRecord* record, double seconds, bool drop, int32_t rate_index,
                       double sampling_rate) {
    const double exact = TimeCodeExactRate(rate_index);
    // The time is rounded up to the next frame boundary, and the remainder goes into word 5 as
    // samples. Example: 1.01 s at 25 fps gives 26 frames and an offset of 1440 at 48 kHz.
    const double scaled = std::ceil(seconds * exact);
    const int32_t frames = scaled > 0.0 && scaled < 2147483647.0 ? static_cast<int32_t>(scaled) : 0;
    FramesToTimeCode(record, frames, drop, rate_index);
    const double offset = exact > 0.0 ? (frames / exact - seconds) * sampling_rate : 0.0;
    record->words[5] = offset > 0.0 && offset < 65536.0 ? static_cast<uint16_t>(offset) : 0;
}

}  // namespace lumora
