// Every SCSI device reachable through the transports.
#pragma once

#include <memory>
#include <vector>

#include "devices/scsi_device.h"

namespace lumora::block_device {

/// Finds the devices of transport type 1, then those of type 2 not already listed at the same
/// place, and keeps them in the order found; never fails (a transport that fails ends only its
/// own part of the list).
class device_manager {
  public:
    /// Enumerates the devices.
    device_manager();
    virtual ~device_manager();
    device_manager(const device_manager&) = delete;
    device_manager& operator=(const device_manager&) = delete;

    /// The devices in the order found.
    const std::vector<std::unique_ptr<scsi_device>>& Devices() const { return devices_; }

  private:
    void Enumerate(int32_t type);

    std::vector<std::unique_ptr<scsi_device>> devices_;
};

}  // namespace lumora::block_device
