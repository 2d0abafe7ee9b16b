#include "platform/scsi/sg_status.h"

#include <cerrno>

namespace lumora::scsi {

namespace {
constexpr int kCheckCondition = 0x02;
// Host bytes of the kernel's SCSI layer.
constexpr int kHostOk = 0x00;
constexpr int kHostNoConnect = 0x01;
constexpr int kHostBusBusy = 0x02;
constexpr int kHostTimeOut = 0x03;
constexpr int kHostBadTarget = 0x04;
// Driver byte for a command the driver timed out.
constexpr int kDriverTimeOut = 0x06;
constexpr int kDriverSense = 0x08;
// The sense descriptor of block commands, which carries the incorrect-length bit.
constexpr uint8_t kBlockCommandsDescriptor = 0x05;
constexpr uint8_t kIncorrectLengthBit = 0x20;

int Pack(int key, int asc, int ascq) {
    return (key & 0x0F) << 16 | (asc & 0xFF) << 8 | (ascq & 0xFF);
}

int PackDescriptorSense(const uint8_t* sense, int length) {
    if (length < 4) return kCheckCondition;
    const int additional = length >= 8 ? sense[7] : 0;
    const int end = additional + 8 < length ? additional + 8 : length;
    for (int at = 8; at + 1 < end; at += sense[at + 1] + 2) {
        if (sense[at] == kBlockCommandsDescriptor && at + 3 < end &&
            (sense[at + 3] & kIncorrectLengthBit) != 0) {
            return status::kIncorrectLength;
        }
    }
    return Pack(sense[1], sense[2], sense[3]);
}

int PackFixedSense(const uint8_t* sense, int length) {
    if (length < 3) return kCheckCondition;
    if ((sense[2] & kIncorrectLengthBit) != 0) return status::kIncorrectLength;
    const int asc = length > 12 ? sense[12] : 0;
    const int ascq = length > 13 ? sense[13] : 0;
    return Pack(sense[2], asc, ascq);
}
}  // namespace

int PackSense(const uint8_t* sense, int length) {
    if (sense == nullptr || length <= 0) return kCheckCondition;
    switch (sense[0] & 0x7F) {
        case 0x70:
        case 0x71:
            return PackFixedSense(sense, length);
        case 0x72:
        case 0x73:
            return PackDescriptorSense(sense, length);
        default:
            return kCheckCondition;
    }
}

int MapSgStatus(const sg_io_hdr& header, int ioctl_result, int error, Direction direction) {
    if (ioctl_result < 0) {
        switch (error) {
            case EINVAL:
            case ENOMEM:
                return status::kTransferTooLarge;
            case ENODEV:
            case ENXIO:
            case EBADF:
                return status::kNoDevice;
            default:
                return status::kFailed;
        }
    }
    const int driver = header.driver_status & 0x0F;
    if (driver == kDriverTimeOut) return status::kTimedOut;
    switch (header.host_status) {
        case kHostOk:
            break;
        case kHostTimeOut:
            // The kernel reports the expiry of the time limit we gave as a host time-out; only
            // a shorter one is the adapter's own.
            return header.duration >= header.timeout ? status::kTimedOut : status::kHostTimeOut;
        case kHostNoConnect:
        case kHostBadTarget:
            return status::kNoConnection;
        case kHostBusBusy:
            return status::kHostTimeOut;
        default:
            return status::kFailed;
    }
    const int target = header.status & 0xFE;
    if (target == kCheckCondition ||
        (target == 0 && driver == kDriverSense && header.sb_len_wr > 0)) {
        return PackSense(header.sbp, header.sb_len_wr);
    }
    if (target != 0) return target;
    if (driver != 0) return status::kFailed;
    // A read may answer less than was asked for; a write that moved less, or a transfer that
    // moved more, lost data.
    if (header.resid < 0 || (direction == Direction::kOut && header.resid > 0)) {
        return status::kOverrun;
    }
    return status::kGood;
}

}  // namespace lumora::scsi
