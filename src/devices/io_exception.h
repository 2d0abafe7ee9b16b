// The error of a failed recorder command.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/errors.h"

namespace lumora::block_device {

/// A failed command: domain 'DVer' and the command's status code (negative for transport and
/// host-adapter failures, positive for a packed sense value or a target status).
class io_exception : public BR_X {
  public:
    /// The status alone.
    explicit io_exception(int32_t status) : BR_X(kDomainDVD, status) {}
    /// The status with a text naming the command and what the drive answered.
    io_exception(int32_t status, const std::string& text) : BR_X(kDomainDVD, status, text) {}
};

/// "sense 3/0C/00" for a packed sense value, "status N" for any other code.
std::string DescribeStatus(int32_t status);

}  // namespace lumora::block_device
