/*
 * Parses time code text of up to four fields (hours, minutes, seconds, frames), with optional
 * sub-frame and half-frame parts, into seconds for one of three frame-rate modes. SplitTimeCode
 * checks the syntax and places the fields from the right. TimeCodeToSeconds counts frames,
 * including drop-frame numbering, and divides by the rate. ParseTimeString handles blanks, a sign
 * and the range check. TCString2Seconds normalises separators, rounds to whole frames and throws
 * where the others return codes.
 */
#include "runtime/time_code.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr double kNtscRate = 29.97002997002997;
constexpr double kNtscFactor = 0.9990009990009991;
constexpr std::size_t kMaxTextLength = 255;
constexpr double kMaxSeconds = 90000.0;
constexpr char kSubframeMark = static_cast<char>(0xA5);

bool IsKnownMode(int32_t mode) {
    return mode == kTimeCodeDropFrame || mode == kTimeCode25 || mode == kTimeCodeNonDrop2997;
}

int32_t HighestFrame(int32_t mode) {
    // Frame numbers run from 0 to 24 at 25 fps and from 0 to 29 in both 29.97 modes.
    return mode == kTimeCode25 ? 24 : 29;
}

// A decimal field as atoi reads it (leading blanks, a sign, digits), kept within 32 bits.
int32_t ReadField(const std::string& field) {
    long value = std::strtol(field.c_str(), nullptr, 10);
    // The value is clamped so that a long digit run cannot wrap into the int32 range; a leading
    // '-' gives a negative value, which the caller rejects.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

double TimeCodeRate(int32_t mode) {
    if (mode == kTimeCode25) return 25.0;
    if (mode == kTimeCodeNonDrop2997) return 30.0 * kNtscFactor;
    // Drop-frame mode and any unrecognised mode fall through to the NTSC rate.
    return kNtscRate;
}

double TimeCodeRateFactor(int32_t mode) {
    return mode == kTimeCode25 ? 1.0 : kNtscFactor;
}

int32_t SplitTimeCode(const char* text, int32_t mode, TimeCodeFields& out) {
    if (text == nullptr) return kTimeCodeNoText;
    if (!IsKnownMode(mode)) return kTimeCodeBadMode;

    // Fields in order; each ends at a separator. Fields after a '*' are counted but not used.
    int32_t values[5] = {};
    int field_count = 0;
    int time_fields = 0;  // fields before the sub-frame separator
    int time_separators = 0;
    char time_separator = 0;
    bool subframe = false;
    bool star = false;
    const char* field_start = text;
    for (const char* p = text;; ++p) {
        const char c = *p;
        const bool is_time = c == ':' || c == ';';
        const bool is_subframe = c == '.' || c == kSubframeMark;
        if (c != '\0' && !is_time && !is_subframe && c != '*') continue;
        // Three time separators, one sub-frame mark and one '*' allow at most five fields, so a
        // sixth field is a syntax error.
        if (field_count == 5) return kTimeCodeBadSyntax;
        values[field_count] = ReadField(std::string(field_start, p));
        if (values[field_count] < 0) return kTimeCodeNegativeField;
        ++field_count;
        if (!subframe && !star) time_fields = field_count;
        if (c == '\0') break;
        if (is_time) {
            if (subframe || star || time_separators == 3 ||
                (time_separator != 0 && time_separator != c)) {
                return kTimeCodeBadSyntax;
            }
            time_separator = c;
            ++time_separators;
        } else if (is_subframe) {
            if (subframe || star) return kTimeCodeBadSyntax;
            subframe = true;
        } else {
            if (star) return kTimeCodeBadSyntax;
            star = true;
        }
        field_start = p + 1;
    }

    TimeCodeFields fields;
    int32_t* by_position[] = {&fields.frames, &fields.seconds, &fields.minutes, &fields.hours};
    // Fields are assigned from the right: "01:02:03:04" gives frames 4, seconds 3, minutes 2 and
    // hours 1, while "3:04" sets only seconds and frames.
    for (int i = 0; i < time_fields; ++i) *by_position[i] = values[time_fields - 1 - i];
    fields.has_minutes = time_fields >= 3;
    if (subframe) {
        fields.has_subframes = true;
        fields.subframes = values[time_fields];
    }
    fields.half_frame = star;

    // Example: in drop-frame mode, 00;01;00;01 names a frame label that is skipped, so it is
    // refused.
    if (mode == kTimeCodeDropFrame && fields.minutes % 10 != 0 && fields.seconds == 0 &&
        fields.frames < 2) {
        return kTimeCodeDroppedFrame;
    }
    if (fields.frames > HighestFrame(mode)) return kTimeCodeBadFrame;
    out = fields;
    return 0;
}

int32_t TimeCodeToSeconds(const char* text, int32_t mode, double& seconds) {
    TimeCodeFields f;
    if (int32_t error = SplitTimeCode(text, mode, f)) return error;
    // A sub-frame counts as one eightieth of a frame.
    const double subframes = f.subframes / 80.0;
    if (mode != kTimeCodeDropFrame) {
        const int64_t nominal = mode == kTimeCode25 ? 25 : 30;
        const int64_t whole_seconds = int64_t{f.hours} * 3600 + int64_t{f.minutes} * 60 + f.seconds;
        // Example: 00:00:01:00 at 25 fps is 25 frames / 25 = 1.0 s. In 29.97 non-drop it is 30
        // frames / 29.97, about 1.001 s.
        seconds = (static_cast<double>(whole_seconds * nominal + f.frames) + subframes) /
                  TimeCodeRate(mode);
        return 0;
    }
    // Drop-frame numbering skips frames 0 and 1 of every minute not divisible by ten: an hour
    // holds 107892 frames, ten minutes 17982, such a minute 1798.
    const bool dropping_minute = f.has_minutes && f.minutes % 10 != 0;
    int64_t n = int64_t{f.hours} * 107892 + int64_t{f.minutes / 10} * 17982;
    // Example: for 00;01;00;02 this adds 1800 for minute 0; frames - 2 then adds 0, so n = 1800,
    // about 60.06 s.
    if (f.minutes % 10 > 0) n += 1800 + int64_t{f.minutes % 10 - 1} * 1798;
    if (dropping_minute) {
        n += f.seconds > 0 ? 28 + int64_t{f.seconds - 1} * 30 : 0;
        n += f.seconds == 0 ? f.frames - 2 : f.frames;
    } else {
        n += int64_t{f.seconds} * 30 + f.frames;
    }
    double frames = static_cast<double>(n) + subframes;
    // The half frame is added only when no sub-frame value was given.
    if (f.half_frame && !f.has_subframes) frames += 0.5;
    seconds = frames / kNtscRate;
    return 0;
}

int32_t ParseTimeString(const char* text, int32_t mode, double& seconds) {
    if (text == nullptr) return kTimeCodeNoText;
    std::string work(text);
    for (char& c : work) {
        // Two single-byte values are mapped to a blank and a minus before parsing.
        if (c == static_cast<char>(0xCA)) c = ' ';
        if (c == static_cast<char>(0xD1)) c = '-';
    }
    std::size_t pos = work.find_first_not_of(" \t\n\f\r");
    if (pos == std::string::npos) pos = work.size();
    const bool negative = pos < work.size() && work[pos] == '-';
    if (negative) ++pos;
    double value = 0.0;
    if (int32_t error = TimeCodeToSeconds(work.c_str() + pos, mode, value)) return error;
    // The magnitude must lie in [0, 90000) seconds before the sign is applied.
    if (value < 0.0 || value >= kMaxSeconds) return kTimeCodeOutOfRange;
    seconds = negative ? -value : value;
    return 0;
}

double TCString2Seconds(std::string_view text, int32_t mode) {
    if (text.size() > kMaxTextLength) {
        ThrowDVDErrMsg(kTimeCodeBadSyntax, "TCString2Seconds:Error performing conversion");
    }
    std::string work(text);
    const bool half_frame = work.find('*') != std::string::npos;
    // Any '*' removes the final character, so the half frame is added after rounding rather than
    // inside TimeCodeToSeconds.
    if (half_frame) work.pop_back();
    for (char& c : work) {
        // All separators are turned into one kind, ';' for drop-frame and ':' otherwise, because
        // SplitTimeCode refuses mixed separators.
        if (mode == kTimeCodeDropFrame && c == ':') c = ';';
        if (mode != kTimeCodeDropFrame && c == ';') c = ':';
    }
    double seconds = 0.0;
    if (int32_t error = ParseTimeString(work.c_str(), mode, seconds)) {
        DebugPrintf("TCString2Seconds: TC %s\n", work.c_str());
        ThrowIfDVDErrMsg(error, "TCString2Seconds:Error performing conversion");
    }
    const double rate = mode == kTimeCode25 ? 25.0 : kNtscRate;
    // The result is rounded to the nearest whole frame: 1.03 s at 25 fps is 25.75 frames, which
    // rounds to 26, giving 1.04 s.
    double result = std::floor(rate * seconds + 0.5) / rate;
    if (half_frame) result += 1.0 / (2.0 * rate);
    return result;
}

}  // namespace lumora
