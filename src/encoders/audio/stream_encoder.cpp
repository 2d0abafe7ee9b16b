/*
 * Forwards an encoder's progress to the caller's callback, clamping both counts to 32 bits.
 */
#include "encoders/audio/stream_encoder.h"

#include <algorithm>
#include <limits>

namespace lumora {
namespace {

// 5,000,000,000 becomes 4,294,967,295.
uint32_t Clamp32(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

int StreamEncoder::ReportProgress(uint64_t done, uint64_t total) const {
    return progress_ ? progress_(Clamp32(done), Clamp32(total), progress_context_) : 0;
}

}  // namespace lumora
