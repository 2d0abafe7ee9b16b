#include "devices/recorder_errors.h"

#include <string>

#include "devices/dvdr_messages.h"
#include "devices/io_exception.h"

namespace lumora::block_device {

namespace {
const CorvoMessage* MessageOfSense(int32_t status) {
    const int key = (status >> 16) & 0x0F;
    const int asc = (status >> 8) & 0xFF;
    const int ascq = status & 0xFF;
    if (key == 2 && asc == 0x3A) return &dvdr_message::kNoDisc;
    if (key == 2 && asc == 0x04) return &dvdr_message::kNotReady;
    if (key == 3 && asc == 0x0C && ascq == 0x09) return &dvdr_message::kUnderrun;
    if (key == 7 && asc == 0x27) return &dvdr_message::kWriteProtected;
    if (key == 3 || key == 4) return &dvdr_message::kUnknownMediaError;
    return &dvdr_message::kMediaError;
}
}  // namespace

bool IsDriveStatus(int32_t code) {
    return code > 0;
}

int32_t RecorderErrorCode(int32_t status) {
    return IsDriveStatus(status) ? MessageOfSense(status)->GetCode() : status;
}

BR_X RecorderError(int32_t status, int32_t block) {
    const CorvoMessage* message = IsDriveStatus(status) ? MessageOfSense(status) : nullptr;
    std::string text = message != nullptr ? message->GetText() : "The recorder failed";
    text += " (" + DescribeStatus(status);
    if (block >= 0) text += " at block " + std::to_string(block);
    text += ")";
    BR_X error(kDomainDVD, RecorderErrorCode(status), text);
    error.SetExplained(true);
    return error;
}

}  // namespace lumora::block_device
