// One SCSI generic node opened for commands.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scsi/sg_status.h"

namespace lumora::scsi {

/// The bytes of the sense data a command can return.
inline constexpr int kSenseBytes = 40;

/// One command: its descriptor block, its data and what came back.
struct SgCommand {
    const uint8_t* cdb = nullptr;
    int cdb_length = 0;
    Direction direction = Direction::kNone;
    void* data = nullptr;
    uint32_t length = 0;
    uint32_t timeout_ms = 0;
    /// Bytes asked for but not transferred, as the device reports them.
    int32_t residual = 0;
    uint8_t sense[kSenseBytes] = {};
};

/// An open SCSI generic node (read-write, non-blocking); closed with the object.
class SgDevice {
  public:
    /// Opens the node; IsOpen tells whether that worked.
    explicit SgDevice(const std::string& path);
    ~SgDevice();
    SgDevice(const SgDevice&) = delete;
    SgDevice& operator=(const SgDevice&) = delete;

    /// True when the node could be opened.
    bool IsOpen() const { return fd_ >= 0; }
    /// Runs the command through SG_IO and answers its status code (sg_status.h); kNoDevice
    /// when the node is not open.
    int Execute(SgCommand& command);

  private:
    int fd_;
};

}  // namespace lumora::scsi
