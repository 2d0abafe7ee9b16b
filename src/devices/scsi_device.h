// A SCSI device at an address, with its inquiry data, block size and last block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/command.h"
#include "devices/device_address.h"
#include "devices/transport.h"
#include "streams/block_device.h"

namespace lumora::block_device {

/// The 36 bytes of standard inquiry data.
using inquiry_data = std::array<uint8_t, kInquiryBytes>;

/// The last failed transfer of a device: its status and its first block.
struct transfer_failure {
    int32_t status = 0;
    int32_t block = -1;
};

/// One SCSI device: builds descriptor blocks, runs them through its own transport and keeps the
/// device's geometry; the block device of the device byte stream. Failed device-level commands
/// raise 'OSer' with their status.
class scsi_device : public device {
  public:
    /// Copies the address and inquiry data and makes a transport of the address's type.
    scsi_device(const address& at, const inquiry_data& inquiry);
    /// Asks the transport for the inquiry data of the address; a status other than 0 raises
    /// 'OSer' with it.
    explicit scsi_device(const address& at);
    /// Copies everything but the transport, of which the copy gets a new one.
    scsi_device(const scsi_device& other);
    scsi_device& operator=(const scsi_device& other);
    ~scsi_device() override;

    /// The address.
    const address& GetAddress() const { return address_; }
    /// The same, by its other name.
    const address& Address() const { return address_; }
    /// The inquiry data.
    const inquiry_data& GetInquiry() const { return inquiry_; }
    /// The same, by its other name.
    const inquiry_data& InquiryData() const { return inquiry_; }
    /// The transport.
    transport& GetTransport() { return *transport_; }
    /// True when host adapter, channel, target and logical unit are equal.
    bool SameLocation(const scsi_device& other) const;

    /// TEST UNIT READY; answers its status (0: ready), raises nothing.
    virtual int TestUnitReady();
    int32_t BlockSize() override;
    int32_t LastBlock() override;
    /// MODE SENSE (6) of a page into length bytes (at most 255).
    virtual void ModeSense(uint8_t page, uint8_t* buffer, int length);
    /// Writes a READ (10) descriptor block for bytes at block into the command.
    virtual void PrepareRead(command& request, int32_t bytes, int32_t block);
    /// Writes a WRITE (10) descriptor block for bytes at block into the command.
    virtual void PrepareWrite(command& request, int32_t bytes, int32_t block);
    /// READ (10); the third argument has no effect.
    virtual void ReadWithFlag(int32_t bytes, void* buffer, int32_t other, int32_t block);
    /// READ (10) of bytes (whole blocks) at block.
    virtual void Read(int32_t bytes, void* buffer, int32_t block);
    /// WRITE (10); the third argument has no effect.
    virtual void WriteWithFlag(int32_t bytes, const void* buffer, int32_t other, int32_t block);
    /// WRITE (10) of bytes (whole blocks) at block.
    virtual void Write(int32_t bytes, const void* buffer, int32_t block);
    void ReadBlocks(int32_t byte_count, void* buffer, int32_t lba) override;
    void WriteBlocks(int32_t byte_count, const void* buffer, int32_t lba) override;
    /// Runs the command within its operation's time limit and passes the status to CheckStatus.
    virtual void Execute(command& request);
    /// A status other than 0 raises 'OSer' with it.
    virtual void CheckStatus(int status);
    /// READ CAPACITY, or the mode-sense block descriptor when that fails.
    virtual void ReadGeometry();
    /// Block size and last block from the MODE SENSE (6) block descriptor.
    virtual void ReadModeGeometry();
    /// Block size and last block from READ CAPACITY.
    virtual void ReadCapacity();

    /// The last transfer that failed (status 0 when none did).
    transfer_failure LastFailure() const { return last_failure_; }

  protected:
    /// Runs a descriptor block within its time limit; answers the status and, for data in, the
    /// bytes the device returned.
    int Run(const uint8_t* cdb, int cdb_length, int direction, void* data, uint32_t length,
            uint32_t* transferred = nullptr);

  private:
    void Transfer(uint8_t operation, int32_t bytes, void* buffer, int32_t block);
    void SetGeometry(int64_t block_size, int64_t last_block);

    address address_;
    inquiry_data inquiry_{};
    std::unique_ptr<transport> transport_;
    int32_t block_size_ = -1;
    int32_t last_block_ = -1;
    transfer_failure last_failure_;
};

/// The base of recorders: a device with a list of numbers, empty at first.
class record_device : public scsi_device {
  public:
    using scsi_device::scsi_device;

    /// The record device's numbers.
    std::vector<int32_t>& Values() { return values_; }

  private:
    std::vector<int32_t> values_;
};

}  // namespace lumora::block_device
