#pragma once

#include "streams/block_device.h"
#include "streams/file_rt_stream.h"

namespace lumora {

/// Whole-block access to a block device, which the stream uses but does not own.
class device_rt_stream : public file_rt_stream {
  public:
    /// Makes a stream over device, which must outlive the stream.
    explicit device_rt_stream(block_device::device* device) : device_(device) {}

    /// Reads whole blocks at a block boundary; anything else is refused with -16057.
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    /// Writes whole blocks at a block boundary in pieces the device accepts; anything else is
    /// refused with -16057.
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    /// The end of the last block.
    int GetEndPosition(int64_t* end) override;
    int SetEndPosition(int64_t) override { return stream_code::kOk; }

  private:
    int CheckTransfer(int64_t position, int32_t length, int32_t* lba);

    block_device::device* device_;
    int32_t chunk_size_ = 0;
};

}  // namespace lumora
