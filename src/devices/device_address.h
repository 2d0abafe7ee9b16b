// Where a SCSI device is reached: which transport, and the device's place behind it.
#pragma once

#include <cstdint>

namespace lumora::block_device {

/// Transport type of the host's SCSI generic interface.
inline constexpr int32_t kGenericTransport = 1;
/// Transport type of the target library that has no counterpart on this host.
inline constexpr int32_t kTargetLibraryTransport = 2;

/// A device's address, copied by value: the transport type, then host adapter, target and
/// logical unit; the bus channel rides in the spare fourth byte.
struct address {
    int32_t type = kGenericTransport;
    uint8_t host_adapter = 0;
    uint8_t target = 0;
    uint8_t lun = 0;
    uint8_t channel = 0;

    bool operator==(const address&) const = default;
};

}  // namespace lumora::block_device
