#pragma once

#include <cstdint>
#include <vector>

#include "streams/block_device.h"

namespace lumora::block_device {

/// A block device held in memory, with an optional largest transfer and an optional failing
/// block, for exercising the device stream.
class memory_device : public device {
  public:
    /// Makes a device of block_count blocks of block_size bytes, all zero.
    memory_device(int32_t block_size, int32_t block_count);

    int32_t BlockSize() override { return block_size_; }
    int32_t LastBlock() override { return block_count_ - 1; }
    void ReadBlocks(int32_t byte_count, void* buffer, int32_t lba) override;
    void WriteBlocks(int32_t byte_count, const void* buffer, int32_t lba) override;

    /// Transfers above bytes are refused with -9980; 0 takes any size.
    void SetLargestTransfer(int32_t bytes) { largest_transfer_ = bytes; }
    /// A transfer touching block lba fails with code; code 0 clears the fault.
    void SetFailingBlock(int32_t lba, int code) {
        failing_block_ = lba;
        failing_code_ = code;
    }
    /// The sizes of the transfers the device accepted, in order.
    const std::vector<int32_t>& AcceptedTransfers() const { return accepted_; }
    /// The device's bytes.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    void Check(int32_t byte_count, int32_t lba);

    int32_t block_size_;
    int32_t block_count_;
    int32_t largest_transfer_ = 0;
    int32_t failing_block_ = -1;
    int failing_code_ = 0;
    std::vector<uint8_t> bytes_;
    std::vector<int32_t> accepted_;
};

}  // namespace lumora::block_device
