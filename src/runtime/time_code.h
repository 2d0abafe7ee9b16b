#pragma once

#include <cstdint>
#include <string_view>

namespace lumora {

/// Time-code modes of the callers.
enum TimeCodeMode : int32_t {
    kTimeCodeDropFrame = 3,     ///< 29.97 frames per second, drop-frame numbering
    kTimeCode25 = 6,            ///< 25 frames per second
    kTimeCodeNonDrop2997 = 19,  ///< 29.97 frames per second, frames counted at 30 per second
};

/// Error codes of time-code conversion.
enum TimeCodeError : int32_t {
    kTimeCodeOutOfRange = -1,       ///< below 0 or at 90000 seconds and more
    kTimeCodeBadMode = -4800,       ///< a mode other than 3, 6 and 19
    kTimeCodeDroppedFrame = -4801,  ///< a frame number drop-frame numbering skips
    kTimeCodeBadFrame = -4802,      ///< a frame number above the mode's highest
    kTimeCodeNoText = -4803,
    kTimeCodeBadSyntax = -4804,
    kTimeCodeNegativeField = -4805,
};

/// The fields of a time code "hh:mm:ss:ff[.sub][*]" as read.
struct TimeCodeFields {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t frames = 0;
    int32_t subframes = 0;  ///< 1/80 frames after a '.' (or byte 0xA5)
    bool has_minutes = false;
    bool has_subframes = false;
    bool half_frame = false;  ///< a '*' was given
};

/// Frames per second of a mode: 25, or 30 * 1000/1001.
double TimeCodeRate(int32_t mode);
/// The factor 1000/1001 for the 29.97 modes, 1 otherwise.
double TimeCodeRateFactor(int32_t mode);

/// Splits a time code into its fields; 0 or a TimeCodeError.
int32_t SplitTimeCode(const char* text, int32_t mode, TimeCodeFields& fields);
/// Seconds of a time code (after SplitTimeCode); 0 or a TimeCodeError.
int32_t TimeCodeToSeconds(const char* text, int32_t mode, double& seconds);
/// Seconds of a time code with an optional leading '-' and blanks; 0 or a TimeCodeError.
int32_t ParseTimeString(const char* text, int32_t mode, double& seconds);

/// Seconds of a time code rounded to whole frames (plus half a frame for a trailing '*');
/// throws 'DVer' with the conversion's code when the text cannot be converted.
double TCString2Seconds(std::string_view text, int32_t mode);

}  // namespace lumora
