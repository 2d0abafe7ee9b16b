/*
 * Runs commands on one SCSI generic node. The constructor opens the node, and Execute turns an
 * SgCommand into an sg_io_hdr and sends it with SG_IO. MapSgStatus then turns the header into a
 * status code.
 */
#include "platform/scsi/sg_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace lumora::scsi {

SgDevice::SgDevice(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK)) {}

SgDevice::~SgDevice() {
    if (fd_ >= 0) ::close(fd_);
}

int SgDevice::Execute(SgCommand& command) {
    if (fd_ < 0) return status::kNoDevice;
    sg_io_hdr header{};
    header.interface_id = 'S';
    switch (command.direction) {
        case Direction::kIn:
            header.dxfer_direction = SG_DXFER_FROM_DEV;
            break;
        case Direction::kOut:
            header.dxfer_direction = SG_DXFER_TO_DEV;
            break;
        case Direction::kNone:
            header.dxfer_direction = SG_DXFER_NONE;
            break;
    }
    header.cmd_len = static_cast<unsigned char>(command.cdb_length);
    header.cmdp = const_cast<unsigned char*>(command.cdb);
    // With no transfer direction, the kernel gets no buffer and a zero length, even if the command
    // carries data.
    header.dxferp = command.direction == Direction::kNone ? nullptr : command.data;
    header.dxfer_len = command.direction == Direction::kNone ? 0 : command.length;
    header.mx_sb_len = kSenseBytes;
    header.sbp = command.sense;
    header.timeout = command.timeout_ms;
    int result = 0;
    // An interrupted ioctl is sent again.
    do {
        result = ::ioctl(fd_, SG_IO, &header);
    } while (result < 0 && errno == EINTR);
    const int error = result < 0 ? errno : 0;
    // When the ioctl itself failed, the residual is reported as 0 rather than taken from the
    // header.
    command.residual = result < 0 ? 0 : header.resid;
    return MapSgStatus(header, result, error, command.direction);
}

}  // namespace lumora::scsi
