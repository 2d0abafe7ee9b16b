/*
 * A command keeps its descriptor block, data buffer and direction. Execute packs them into one
 * transport request to the device's address, then stores the status, residual and sense bytes that
 * Status, FinishStatus and Transferred read afterwards.
 */
#include "devices/command.h"

#include <algorithm>
#include <cstring>

#include "devices/scsi_device.h"

namespace lumora::block_device {

command::command(scsi_device& device, int direction, void* data, uint32_t length)
    : device_(device), direction_(direction), data_(data), length_(length) {}

command::command(scsi_device& device, const uint8_t* cdb, int cdb_length, int direction, void* data,
                 uint32_t length)
    : command(device, direction, data, length) {
    SetCDB(cdb, cdb_length);
}

void command::SetCDB(const uint8_t* cdb, int length) {
    // Negative lengths become 0 and longer blocks are cut to the 16-byte buffer, so the copy never
    // runs past cdb_.
    cdb_length_ = std::clamp(length, 0, static_cast<int>(sizeof cdb_));
    std::memcpy(cdb_, cdb, static_cast<size_t>(cdb_length_));
}

int command::GetCDB(uint8_t* buffer, int length) const {
    const int count = std::clamp(length, 0, cdb_length_);
    std::memcpy(buffer, cdb_, static_cast<size_t>(count));
    return count;
}

int command::Execute(uint32_t timeout_ms) {
    scsi::SgCommand request;
    request.cdb = cdb_;
    request.cdb_length = cdb_length_;
    // The mask keeps both direction bits. Both set (3) or neither means no data moves, and the
    // request length is then 0.
    const int flow = direction_ & kNoData;
    request.direction = flow == kDataIn    ? scsi::Direction::kIn
                        : flow == kDataOut ? scsi::Direction::kOut
                                           : scsi::Direction::kNone;
    request.data = data_;
    request.length = request.direction == scsi::Direction::kNone ? 0 : length_;
    request.timeout_ms = timeout_ms;
    status_ = device_.GetTransport().Send(device_.GetAddress(), request);
    residual_ = request.residual;
    std::memcpy(sense_.bytes, request.sense, sizeof sense_.bytes);
    // Sense bytes are copied in every case but marked valid only for a positive status.
    sense_.valid = status_ > 0;
    return status_;
}

const sense_data& command::FinishStatus(sense_data* copy) const {
    if (copy != nullptr) *copy = sense_;
    return sense_;
}

uint32_t command::Transferred() const {
    if (residual_ <= 0) return length_;
    // The residual is what the device did not move. With length 4096 and residual 1024, 3072 bytes
    // came through; a residual at or above the length gives 0.
    return residual_ >= static_cast<int32_t>(length_) ? 0 : length_ - residual_;
}

}  // namespace lumora::block_device
