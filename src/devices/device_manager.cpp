/*
 * The constructor probes the generic transport first and the target-library transport second. Each
 * probe inquires every candidate address and keeps a scsi_device for each one that answers and can
 * be built.
 */
#include "devices/device_manager.h"

#include <algorithm>

#include "runtime/errors.h"

namespace lumora::block_device {

device_manager::device_manager() {
    Enumerate(kGenericTransport);
    Enumerate(kTargetLibraryTransport);
}

device_manager::~device_manager() = default;

void device_manager::Enumerate(int32_t type) {
    const bool first_transport = type == kGenericTransport;
    try {
        transport probe(type);
        for (const address& at : probe.CandidateAddresses()) {
            inquiry_data inquiry{};
            if (probe.Inquire(at, inquiry.data()) != 0) continue;
            std::unique_ptr<scsi_device> found;
            try {
                found = std::make_unique<scsi_device>(at, inquiry);
            } catch (const BR_X&) {
                continue;
            } catch (const std::exception&) {
                ThrowDVDErrMsg(1, "can't construct a block device; unknown error");
            }
            const bool listed =
                std::any_of(devices_.begin(), devices_.end(),
                            [&](const auto& device) { return device->SameLocation(*found); });
            // Devices of the generic transport are always kept. A target-library device at a place
            // already listed is dropped, so the second transport adds only new locations.
            if (first_transport || !listed) devices_.push_back(std::move(found));
        }
    } catch (const BR_X&) {
        // The devices found so far stay; the other transport still runs.
    }
}

}  // namespace lumora::block_device
