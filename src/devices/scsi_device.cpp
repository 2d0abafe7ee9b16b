/*
 * Drives one SCSI device through its own transport: descriptor blocks are built here and run under
 * the time limit of their operation, and a nonzero status becomes an 'OSer' error. Block size and
 * last block are read on first use and then cached, from READ CAPACITY or, failing that, from the
 * MODE SENSE block descriptor. Reads and writes go through one transfer path that checks the size,
 * records a failure and raises.
 */
#include "devices/scsi_device.h"

#include <cstring>
#include <limits>

#include "devices/command_time_limits.h"
#include "devices/io_exception.h"
#include "runtime/byte_order.h"

namespace lumora::block_device {

namespace {
constexpr uint8_t kRead10 = 0x28;
constexpr uint8_t kWrite10 = 0x2A;
// The longest transfer length a 10-byte descriptor block holds.
constexpr int64_t kMaxTransferBlocks = 0xFFFF;

[[noreturn]] void RaiseOS(int32_t status, const std::string& text) {
    throw BR_X(kDomainOS, status, text);
}
}  // namespace

std::string DescribeStatus(int32_t status) {
    // Values 0x100 to 0xFFFFF are packed sense data, so 0x023A00 prints as "sense 2/3A/00";
    // anything else, including negative transport codes and bare target statuses, prints as a
    // plain number.
    if (status > 0xFF && status <= 0x0FFFFF) {
        char text[32];
        std::snprintf(text, sizeof text, "sense %X/%02X/%02X", (status >> 16) & 0x0F,
                      (status >> 8) & 0xFF, status & 0xFF);
        return text;
    }
    return "status " + std::to_string(status);
}

scsi_device::scsi_device(const address& at, const inquiry_data& inquiry)
    : address_(at), inquiry_(inquiry), transport_(std::make_unique<transport>(at.type)) {}

scsi_device::scsi_device(const address& at)
    : address_(at), transport_(std::make_unique<transport>(at.type)) {
    const int status = transport_->Inquire(address_, inquiry_.data());
    if (status != 0) {
        RaiseOS(status, "No device answers at " + std::to_string(at.host_adapter) + ":" +
                            std::to_string(at.channel) + ":" + std::to_string(at.target) + ":" +
                            std::to_string(at.lun) + " (" + DescribeStatus(status) + ")");
    }
}

// The base is default-constructed and a fresh transport of the same type is made, so the copy
// never shares the original's implementation; the last failure is not copied.
scsi_device::scsi_device(const scsi_device& other)
    : device(),
      address_(other.address_),
      inquiry_(other.inquiry_),
      transport_(std::make_unique<transport>(other.address_.type)),
      block_size_(other.block_size_),
      last_block_(other.last_block_) {}

scsi_device& scsi_device::operator=(const scsi_device& other) {
    if (this == &other) return *this;
    // The new transport is built first, so if making it throws, the other fields are left as they
    // were.
    transport_ = std::make_unique<transport>(other.address_.type);
    address_ = other.address_;
    inquiry_ = other.inquiry_;
    block_size_ = other.block_size_;
    last_block_ = other.last_block_;
    return *this;
}

scsi_device::~scsi_device() = default;

bool scsi_device::SameLocation(const scsi_device& other) const {
    return address_.host_adapter == other.address_.host_adapter &&
           address_.channel == other.address_.channel && address_.target == other.address_.target &&
           address_.lun == other.address_.lun;
}

int scsi_device::Run(const uint8_t* cdb, int cdb_length, int direction, void* data, uint32_t length,
                     uint32_t* transferred) {
    command request(*this, cdb, cdb_length, direction, data, length);
    // The time limit is chosen by the operation code in the first descriptor byte.
    const int status = request.Execute(CommandTimeLimitMs(cdb[0]));
    if (transferred != nullptr) *transferred = request.Transferred();
    return status;
}

int scsi_device::TestUnitReady() {
    const uint8_t cdb[6] = {};
    return Run(cdb, 6, kNoData, nullptr, 0);
}

int32_t scsi_device::BlockSize() {
    // -1 marks geometry not yet read. SetGeometry assigns only after validating, so a failed read
    // leaves -1 and the next call asks the drive again.
    if (block_size_ == -1) ReadGeometry();
    return block_size_;
}

int32_t scsi_device::LastBlock() {
    if (last_block_ == -1) ReadGeometry();
    return last_block_;
}

void scsi_device::ModeSense(uint8_t page, uint8_t* buffer, int length) {
    const uint8_t cdb[6] = {0x1A, 0, page, 0, static_cast<uint8_t>(length), 0};
    // The allocation length is one byte, so lengths above 255 wrap: 300 requests and receives 44
    // bytes.
    command request(*this, cdb, 6, kDataIn, buffer, static_cast<uint32_t>(length & 0xFF));
    Execute(request);
}

void scsi_device::PrepareRead(command& request, int32_t bytes, int32_t block) {
    uint8_t cdb[10] = {kRead10};
    WriteBig32(cdb + 2, static_cast<uint32_t>(block));
    // The count is whole blocks, truncated: 5000 bytes at 2048-byte blocks give 2.
    WriteBig16(cdb + 7, static_cast<uint16_t>(bytes / BlockSize()));
    request.SetCDB(cdb, 10);
}

void scsi_device::PrepareWrite(command& request, int32_t bytes, int32_t block) {
    uint8_t cdb[10] = {kWrite10};
    WriteBig32(cdb + 2, static_cast<uint32_t>(block));
    WriteBig16(cdb + 7, static_cast<uint16_t>(bytes / BlockSize()));
    request.SetCDB(cdb, 10);
}

void scsi_device::Transfer(uint8_t operation, int32_t bytes, void* buffer, int32_t block) {
    const int32_t size = BlockSize();
    // These checks run before any command: a negative size or block, or more than 65535 blocks,
    // raises a transfer-too-large status.
    if (bytes < 0 || block < 0 || bytes / size > kMaxTransferBlocks) {
        RaiseOS(scsi::status::kTransferTooLarge,
                "A transfer of " + std::to_string(bytes) + " bytes does not fit one command");
    }
    command request(*this, operation == kRead10 ? kDataIn : kDataOut, buffer,
                    static_cast<uint32_t>(bytes / size * size));
    if (operation == kRead10) {
        PrepareRead(request, bytes, block);
    } else {
        PrepareWrite(request, bytes, block);
    }
    const int status = request.Execute(CommandTimeLimitMs(operation));
    if (status == 0) return;
    // Only failures are recorded; a later success leaves the previous failure in place.
    last_failure_ = {status, block};
    RaiseOS(status, std::string(operation == kRead10 ? "READ (10)" : "WRITE (10)") + " at block " +
                        std::to_string(block) + " failed: " + DescribeStatus(status));
}

void scsi_device::ReadWithFlag(int32_t bytes, void* buffer, int32_t, int32_t block) {
    Transfer(kRead10, bytes, buffer, block);
}

void scsi_device::Read(int32_t bytes, void* buffer, int32_t block) {
    Transfer(kRead10, bytes, buffer, block);
}

void scsi_device::WriteWithFlag(int32_t bytes, const void* buffer, int32_t, int32_t block) {
    Transfer(kWrite10, bytes, const_cast<void*>(buffer), block);
}

void scsi_device::Write(int32_t bytes, const void* buffer, int32_t block) {
    Transfer(kWrite10, bytes, const_cast<void*>(buffer), block);
}

void scsi_device::ReadBlocks(int32_t byte_count, void* buffer, int32_t lba) {
    Read(byte_count, buffer, lba);
}

void scsi_device::WriteBlocks(int32_t byte_count, const void* buffer, int32_t lba) {
    Write(byte_count, buffer, lba);
}

void scsi_device::Execute(command& request) {
    uint8_t cdb[16] = {};
    // The descriptor block is read back so that its operation code can select the time limit.
    request.GetCDB(cdb, sizeof cdb);
    CheckStatus(request.Execute(CommandTimeLimitMs(cdb[0])));
}

void scsi_device::CheckStatus(int status) {
    if (status != 0) RaiseOS(status, DescribeStatus(status));
}

void scsi_device::SetGeometry(int64_t block_size, int64_t last_block) {
    // A drive that answers nonsense must not make later transfers divide by zero.
    if (block_size <= 0 || block_size > std::numeric_limits<int32_t>::max() || last_block < -1 ||
        last_block > std::numeric_limits<int32_t>::max()) {
        RaiseOS(scsi::status::kFailed, "The device reports an impossible geometry");
    }
    block_size_ = static_cast<int32_t>(block_size);
    last_block_ = static_cast<int32_t>(last_block);
}

void scsi_device::ReadGeometry() {
    // Any BR_X from READ CAPACITY, including an impossible geometry, falls back to MODE SENSE; an
    // error there propagates to the caller.
    try {
        ReadCapacity();
    } catch (const BR_X&) {
        ReadModeGeometry();
    }
}

void scsi_device::ReadModeGeometry() {
    uint8_t response[28] = {};
    const uint8_t cdb[6] = {0x1A, 0, 0, 0, sizeof response, 0};
    command request(*this, cdb, 6, kDataIn, response, sizeof response);
    Execute(request);
    // The block descriptor after the 4-byte header: density code, 24-bit number of blocks,
    // a reserved byte and the 24-bit block length.
    const int64_t blocks = ReadBig32(response + 4) & 0xFFFFFF;
    // Both 24-bit fields are taken by masking a 32-bit big-endian read that starts one byte early.
    // A count of 0 blocks gives last block -1, which SetGeometry accepts.
    const int64_t block_size = ReadBig32(response + 8) & 0xFFFFFF;
    SetGeometry(block_size, blocks - 1);
}

void scsi_device::ReadCapacity() {
    uint8_t response[8] = {};
    const uint8_t cdb[10] = {0x25};
    command request(*this, cdb, 10, kDataIn, response, sizeof response);
    Execute(request);
    // READ CAPACITY answers the last block address itself, then the block length. The int32 cast
    // turns 0xFFFFFFFF into -1, which passes, while other values above 0x7FFFFFFF turn negative
    // and are rejected.
    SetGeometry(ReadBig32(response + 4), static_cast<int32_t>(ReadBig32(response)));
}

}  // namespace lumora::block_device
