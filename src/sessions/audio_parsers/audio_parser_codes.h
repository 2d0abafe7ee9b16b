// The codes the audio stream parsers answer.
#pragma once

namespace lumora {

/// No synchronisation pattern where one is needed, or a header that does not start with it.
constexpr int kAudioNoSyncError = -12004;
/// A value outside the accepted set (rate, bit rate, time-code format, frame-size code, ...).
constexpr int kAudioBadValueError = -12010;
/// Not enough bytes to find two frames.
constexpr int kAudioTooShortError = -12016;
/// An AC-3 stream at a sampling rate other than 48 kHz.
constexpr int kAudioAc3RateError = -12017;
/// A header value that was never set.
constexpr int kAudioValueUnsetError = -12026;

/// Rounding modes of the time and position conversions.
enum AudioRounding : int { kRoundNearest = 0, kRoundUp = 1, kRoundDown = 2 };

}  // namespace lumora
