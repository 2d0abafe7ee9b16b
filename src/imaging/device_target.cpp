/*
 * Keeps a block device that must not be null, and shows a beeping OK/Cancel media alert whose
 * Cancel raises a user cancel.
 */
#include "imaging/device_target.h"

#include "imaging/imaging_messages.h"
#include "runtime/alerts.h"

namespace lumora {

DeviceTarget::DeviceTarget(block_device::device* device) : device_(ThrowIfNil(device)) {}

void DeviceTarget::ShowMediaAlert(const CorvoMessage& message) {
    CorvoSimpleAlert alert;
    alert.Beep();
    if (!alert.ConfirmMessages({&message, &imaging::kHitOkToContinue}, 0, 0, kDomainDVD)) {
        imaging::kUserCancel.Raise("");
    }
}

}  // namespace lumora
