/*
 * Turns a stored floating-point version field into an integer by scaling by ten and then rounding
 * half up or truncating; a result that is not finite or is out of range becomes the type's largest
 * value.
 */
#include "sessions/core/file_versions.h"

#include <cmath>
#include <limits>

namespace lumora {

int32_t RoundedVersion(double field) {
    // For example, 1.25 gives floor(13.0) = 13 here, while TruncatedVersion gives trunc(12.5) =
    // 12.
    const double value = std::floor(field * 10.0 + 0.5);
    if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max() ||
        value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

int64_t TruncatedVersion(double field) {
    const double value = std::trunc(field * 10.0);
    if (!std::isfinite(value) || std::fabs(value) > 1e15)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

}  // namespace lumora
