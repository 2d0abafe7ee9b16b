/*
 * Packs bits into bytes most significant first: each pass moves as many of the value's highest
 * remaining bits as the current byte has room for, appending the byte once full.
 */
#include "encoders/video/bit_writer.h"

#include <algorithm>

namespace lumora {

void BitWriter::PutBits(uint32_t value, int count) {
    while (count > 0) {
        const int take = std::min(count, free_);
        const uint32_t chunk = (value >> (count - take)) & ((1u << take) - 1u);
        pending_ = (pending_ << take) | chunk;
        free_ -= take;
        count -= take;
        if (free_ == 0) {
            bytes_.push_back(static_cast<uint8_t>(pending_));
            pending_ = 0;
            free_ = 8;
        }
    }
}

void BitWriter::AlignBits() {
    if (free_ != 8) PutBits(0, free_);
}

}  // namespace lumora
