// One SCSI command of a device: its descriptor block, data, direction and answer.
#pragma once

#include <cstdint>

#include "platform/scsi/sg_device.h"

namespace lumora::block_device {

class scsi_device;

/// Direction flags of a command: bit 0 data in, bit 1 data out; both bits mean no data.
enum direction_flags : int { kDataIn = 1, kDataOut = 2, kNoData = 3 };

/// The sense bytes a command answered and whether there are any.
struct sense_data {
    uint8_t bytes[scsi::kSenseBytes] = {};
    bool valid = false;
};

/// One request to a device, executed once.
class command {
  public:
    /// A command without descriptor block yet (see SetCDB).
    command(scsi_device& device, int direction, void* data, uint32_t length);
    /// A command with its descriptor block of 6, 10 or 12 bytes.
    command(scsi_device& device, const uint8_t* cdb, int cdb_length, int direction, void* data,
            uint32_t length);

    /// Sets the descriptor block (at most 16 bytes are kept).
    void SetCDB(const uint8_t* cdb, int length);
    /// Copies at most length bytes of the descriptor block; answers how many.
    int GetCDB(uint8_t* buffer, int length) const;
    /// Sends the command with a time limit and answers its status code.
    int Execute(uint32_t timeout_ms);
    /// The status of the last Execute.
    int Status() const { return status_; }
    /// The sense bytes of the last Execute; copied into copy when it is given.
    const sense_data& FinishStatus(sense_data* copy = nullptr) const;
    /// Bytes the device moved of those asked for.
    uint32_t Transferred() const;

  private:
    scsi_device& device_;
    uint8_t cdb_[16] = {};
    int cdb_length_ = 0;
    int direction_;
    void* data_;
    uint32_t length_;
    int status_ = 0;
    int32_t residual_ = 0;
    sense_data sense_;
};

}  // namespace lumora::block_device
