// The part of a target that stands for a block device.
#pragma once

#include "runtime/messages.h"
#include "streams/block_device.h"

namespace lumora {

/// A target's device (not owned, not null) and its media alert.
class DeviceTarget {
  public:
    /// The target's device; null raises 'BRer' 1.
    explicit DeviceTarget(block_device::device* device);
    virtual ~DeviceTarget() = default;

    /// The device.
    virtual block_device::device* GetDevice() { return device_; }
    /// Beeps, then asks OK/Cancel with the message and "Hit OK to continue."; Cancel raises
    /// 'DVer' -19012.
    virtual void ShowMediaAlert(const CorvoMessage& message);

  private:
    block_device::device* device_;
};

}  // namespace lumora
