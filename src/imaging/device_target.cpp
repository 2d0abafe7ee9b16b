#include "imaging/device_target.h"

#include "imaging/image_target_messages.h"
#include "runtime/alerts.h"

namespace lumora {

DeviceTarget::DeviceTarget(block_device::device* device) : device_(ThrowIfNil(device)) {}

void DeviceTarget::ShowMediaAlert(const CorvoMessage& message) {
    CorvoSimpleAlert alert;
    alert.Beep();
    if (!alert.ConfirmMessages({&message, &image_target_message::kHitOkToContinue}, 0, 0,
                               kDomainDVD)) {
        image_target_message::kUserCancel.Raise("");
    }
}

}  // namespace lumora
