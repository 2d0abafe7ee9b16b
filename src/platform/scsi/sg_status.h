// The status codes of one SCSI command as the recorder layer reads them, from the kernel's
// SCSI generic answer.
#pragma once

#include <scsi/sg.h>

#include <cstdint>

namespace lumora::scsi {

/// Status codes of a command that did not complete as asked; a CHECK CONDITION is the packed
/// sense value (key << 16 | ASC << 8 | ASCQ), any other target status is itself.
namespace status {
constexpr int kGood = 0;
/// The time limit given with the command ran out.
constexpr int kTimedOut = -1;
/// The transfer is larger than the host adapter takes.
constexpr int kTransferTooLarge = -9980;
/// CHECK CONDITION with the incorrect-length bit.
constexpr int kIncorrectLength = -9991;
/// The host adapter's own time-out.
constexpr int kHostTimeOut = -9994;
/// The target could not be reached.
constexpr int kNoConnection = -9995;
/// Any other failure of the request.
constexpr int kFailed = -9996;
/// Data over- or underrun.
constexpr int kOverrun = -9997;
/// No device at the address.
constexpr int kNoDevice = -9999;
}  // namespace status

/// The direction of a command's data.
enum class Direction { kNone, kIn, kOut };

/// Packs fixed (70h/71h) or descriptor (72h/73h) sense data into key << 16 | ASC << 8 | ASCQ;
/// answers kIncorrectLength when the incorrect-length bit is set, and CHECK CONDITION's own
/// status 2 for sense data that is absent or of neither format.
int PackSense(const uint8_t* sense, int length);

/// The status of a finished SG_IO request: ioctl_result and error are the ioctl's answer and
/// errno, header the request as the kernel filled it in, direction the data's direction.
int MapSgStatus(const sg_io_hdr& header, int ioctl_result, int error, Direction direction);

}  // namespace lumora::scsi
