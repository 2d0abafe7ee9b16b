#pragma once

#include <cstdint>

namespace lumora::block_device {

/// A block device as device_rt_stream uses it; the recorder layer provides the real ones.
class device {
  public:
    virtual ~device() = default;

    /// The block size in bytes.
    virtual int32_t BlockSize() = 0;
    /// The address of the last block.
    virtual int32_t LastBlock() = 0;
    /// Reads byte_count / BlockSize() blocks at block address lba; a failure is thrown as a
    /// BR_X carrying the device code.
    virtual void ReadBlocks(int32_t byte_count, void* buffer, int32_t lba) = 0;
    /// Writes byte_count / BlockSize() blocks at block address lba; a failure is thrown as a
    /// BR_X carrying the device code, -9980 when the transfer is larger than the host adapter
    /// takes.
    virtual void WriteBlocks(int32_t byte_count, const void* buffer, int32_t lba) = 0;
};

}  // namespace lumora::block_device
