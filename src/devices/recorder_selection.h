// The one recorder model the recording export accepts.
#pragma once

#include <optional>
#include <string_view>

#include "devices/scsi_device.h"

namespace lumora::block_device {

/// Inquiry vendor and product of the accepted recorder (compared without trailing blanks).
inline constexpr std::string_view kAcceptedVendor = "PIONEER";
inline constexpr std::string_view kAcceptedProduct = "DVD-R   DVR-S201";

/// True when the vendor and product fields, trailing blanks removed, are the accepted ones
/// (case-sensitive and whole).
bool IsAcceptedRecorder(const inquiry_data& inquiry);

/// The address of the first accepted recorder of a fresh device list, or none.
std::optional<address> FindAcceptedRecorder();

}  // namespace lumora::block_device
