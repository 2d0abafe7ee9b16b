/*
 * Holds a block device in memory. Every transfer first passes Check, which throws a domain error
 * on the first rule it breaks. It is then copied with memcpy, and its size is appended to
 * accepted_, so rejected transfers are never recorded.
 */
#include "streams/memory_block_device.h"

#include <cstring>

#include "runtime/errors.h"
#include "streams/stream_codes.h"

namespace lumora::block_device {

namespace {
constexpr int kBlockOutOfBounds = -16005;
}

memory_device::memory_device(int32_t block_size, int32_t block_count)
    : block_size_(block_size),
      block_count_(block_count),
      bytes_(static_cast<size_t>(block_size) * block_count) {}

void memory_device::Check(int32_t byte_count, int32_t lba) {
    int code = stream_code::kOk;
    // The size is validated first, then bounds, the size limit, and last the injected fault. With
    // 2048-byte blocks, 6144 bytes are 3 blocks, so lba 8 needs a block count of at least 11.
    const int64_t blocks = byte_count / block_size_;
    if (byte_count <= 0 || byte_count % block_size_ != 0)
        code = stream_code::kUnaligned;
    else if (lba < 0 || lba + blocks > block_count_)
        code = kBlockOutOfBounds;
    else if (largest_transfer_ > 0 && byte_count > largest_transfer_)
        code = stream_code::kTransferTooLarge;
    else if (failing_code_ != 0 && failing_block_ >= lba && failing_block_ < lba + blocks)
        code = failing_code_;
    // Errors are reported by throwing, never by return value.
    if (code != stream_code::kOk) throw BR_X(kDomainDVD, code);
}

void memory_device::ReadBlocks(int32_t byte_count, void* buffer, int32_t lba) {
    Check(byte_count, lba);
    std::memcpy(buffer, bytes_.data() + static_cast<size_t>(lba) * block_size_, byte_count);
    accepted_.push_back(byte_count);
}

void memory_device::WriteBlocks(int32_t byte_count, const void* buffer, int32_t lba) {
    Check(byte_count, lba);
    std::memcpy(bytes_.data() + static_cast<size_t>(lba) * block_size_, buffer, byte_count);
    accepted_.push_back(byte_count);
}

}  // namespace lumora::block_device
