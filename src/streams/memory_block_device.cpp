#include "streams/memory_block_device.h"

#include <cstring>

#include "streams/stream_codes.h"

namespace lumora::block_device {

namespace {
constexpr int kBlockOutOfBounds = -16005;
}

memory_device::memory_device(int32_t block_size, int32_t block_count)
    : block_size_(block_size),
      block_count_(block_count),
      bytes_(static_cast<size_t>(block_size) * block_count) {}

int memory_device::Check(int32_t byte_count, int32_t lba) {
    if (byte_count <= 0 || byte_count % block_size_ != 0) return stream_code::kUnaligned;
    const int64_t blocks = byte_count / block_size_;
    if (lba < 0 || lba + blocks > block_count_) return kBlockOutOfBounds;
    if (largest_transfer_ > 0 && byte_count > largest_transfer_)
        return stream_code::kTransferTooLarge;
    if (failing_code_ != 0 && failing_block_ >= lba && failing_block_ < lba + blocks)
        return failing_code_;
    return stream_code::kOk;
}

int memory_device::ReadBlocks(int32_t byte_count, void* buffer, int32_t lba) {
    const int result = Check(byte_count, lba);
    if (result != 0) return result;
    std::memcpy(buffer, bytes_.data() + static_cast<size_t>(lba) * block_size_, byte_count);
    accepted_.push_back(byte_count);
    return stream_code::kOk;
}

int memory_device::WriteBlocks(int32_t byte_count, const void* buffer, int32_t lba) {
    const int result = Check(byte_count, lba);
    if (result != 0) return result;
    std::memcpy(bytes_.data() + static_cast<size_t>(lba) * block_size_, buffer, byte_count);
    accepted_.push_back(byte_count);
    return stream_code::kOk;
}

}  // namespace lumora::block_device
