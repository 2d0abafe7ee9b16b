#include "runtime/time_values.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "runtime/assertion.h"

namespace lumora {
namespace {

constexpr double kNtscFieldPeriod = 1001.0 / 60000.0;
constexpr double kPalFieldPeriod = 0.02;

std::ostream& WriteFormatted(std::ostream& stream, uint64_t bits, bool is_signed) {
    const std::ios_base::fmtflags base = stream.flags() & std::ios_base::basefield;
    char buffer[32];
    if (base == std::ios_base::hex) {
        std::snprintf(buffer, sizeof buffer, "%" PRIx64, bits);
    } else if (base == std::ios_base::oct) {
        std::snprintf(buffer, sizeof buffer, "%" PRIo64, bits);
    } else if (is_signed) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<int64_t>(bits));
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, bits);
    }
    return stream << static_cast<const char*>(buffer);
}

}  // namespace

int64_t RoundDownToMultiple(int64_t value, int64_t step) {
    LUMORA_CHECK(step > 0);
    if (step <= 0) return value;
    int64_t multiple = value / step * step;
    if (multiple > value) multiple -= step;
    return multiple;
}

MovieSeconds::MovieSeconds(bool empty) {
    if (!empty) InitFrom(0, 0, 0);
}

void MovieSeconds::Init(double seconds, int32_t video_mode, int32_t time_code_mode) {
    InitFrom(0, video_mode, time_code_mode);
    count_ = static_cast<int32_t>(std::floor(seconds / period_ + 0.5));
}

void MovieSeconds::InitFrom(int32_t count, int32_t video_mode, int32_t time_code_mode) {
    video_mode_ = video_mode;
    time_code_mode_ = time_code_mode;
    period_ = video_mode == 1 ? kPalFieldPeriod : kNtscFieldPeriod;
    valid_ = true;
    count_ = count;
}

bool FuzzyTime::operator==(const FuzzyTime& other) const {
    if (other.time_ <= time_) return time_ - tolerance_ <= other.time_ + other.tolerance_;
    return other.time_ - other.tolerance_ <= time_ + tolerance_;
}

std::ostream& WriteUInt64(std::ostream& stream, uint64_t value) {
    return WriteFormatted(stream, value, false);
}

std::ostream& WriteInt64(std::ostream& stream, int64_t value) {
    return WriteFormatted(stream, static_cast<uint64_t>(value), true);
}

}  // namespace lumora
