// The time-code record that may precede AC-3 frames.
#pragma once

#include <cstdint>

namespace lumora {

/// The 16-byte time-code record that may precede each AC-3 frame, as eight 16-bit words in host
/// order: 0x0110, hours, minutes, seconds, frames, sample offset, rate index × 4 + drop, 0x0501.
struct TimeCodeRecord {
    uint16_t words[8] = {};
};

/// Nominal frame count per second of a time-code rate index (0 to 8); 0 beyond.
int32_t TimeCodeNominalRate(int32_t rate_index);
/// Exact frame rate of a time-code rate index (0 to 8); 0.0 beyond.
double TimeCodeExactRate(int32_t rate_index);

/// The frame count a record names, or -1 when a field is out of range.
int32_t TimeCodeRecordToFrames(const TimeCodeRecord& record);
/// Seconds of a record less its sample offset, or -1.0; reports its drop flag and rate index.
double TimeCodeRecordToSeconds(const TimeCodeRecord& record, bool* drop, int32_t* rate_index,
                               double sampling_rate);
/// Writes a frame count as BCD hours, minutes, seconds and frames.
void FramesToTimeCode(TimeCodeRecord* record, int32_t frames, bool drop, int32_t rate_index);
/// Writes the first time-code frame at or after a time, and the samples up to it.
void SecondsToTimeCode(TimeCodeRecord* record, double seconds, bool drop, int32_t rate_index,
                       double sampling_rate);

/// Packed decimal digits of a value's magnitude.
uint32_t IntToBCD(int32_t value);
/// The value of packed decimal digits.
int32_t BCDToInt(uint32_t bcd);

}  // namespace lumora
