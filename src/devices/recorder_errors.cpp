/*
 * Turns the statuses of failed recorder commands into the codes and errors a caller sees. A
 * positive status is a packed sense value or target status, which is unpacked to pick a recorder
 * or media message from the imaging table, while zero or negative codes pass through unchanged.
 */
#include "devices/recorder_errors.h"

#include <string>

#include "devices/io_exception.h"
#include "imaging/imaging_messages.h"

namespace lumora::block_device {

const CorvoMessage& RecorderMessage(int32_t code) {
    return *ThrowIfNil(imaging::FindImagingMessage(kDomainDVD, code));
}

namespace {
const CorvoMessage* MessageOfSense(int32_t status) {
    // Key is bits 16 to 19, ASC bits 8 to 15 and ASCQ bits 0 to 7. So 0x023A00 gives key 2 and ASC
    // 0x3A, hence -27204, and a bare target status such as 0x02 gives key 0 and falls to the
    // media-error prompt.
    const int key = (status >> 16) & 0x0F;
    const int asc = (status >> 8) & 0xFF;
    const int ascq = status & 0xFF;
    if (key == 2 && asc == 0x3A) return &RecorderMessage(-27204);
    if (key == 2 && asc == 0x04) return &RecorderMessage(-27231);
    if (key == 3 && asc == 0x0C && ascq == 0x09) return &RecorderMessage(-27236);
    if (key == 7 && asc == 0x27) return &RecorderMessage(-27221);
    if (key == 3 || key == 4) return &RecorderMessage(-27235);
    return &imaging::kMediaErrorPrompt;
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
