/*
 * Picks the recorder model the export accepts by matching the vendor and product fields of each
 * device's inquiry data.
 */
#include "devices/recorder_selection.h"

#include "devices/device_manager.h"

namespace lumora::block_device {

namespace {
std::string_view TrimmedField(const inquiry_data& inquiry, size_t offset, size_t width) {
    std::string_view field(reinterpret_cast<const char*>(inquiry.data()) + offset, width);
    // An all-blank field yields an empty view rather than a view of blanks.
    const size_t end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}
}  // namespace

bool IsAcceptedRecorder(const inquiry_data& inquiry) {
    return TrimmedField(inquiry, 8, 8) == kAcceptedVendor &&
           TrimmedField(inquiry, 16, 16) == kAcceptedProduct;
}

std::optional<address> FindAcceptedRecorder() {
    const device_manager devices;
    // The first match in the device manager's order wins, and later accepted recorders are
    // ignored.
    for (const auto& device : devices.Devices()) {
        if (IsAcceptedRecorder(device->InquiryData())) return device->Address();
    }
    return std::nullopt;
}

}  // namespace lumora::block_device
