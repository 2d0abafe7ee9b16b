// A DVD-R recorder emulated over a backing file, answering the MMC commands the recording
// sends; tests install it as the transport of the host's SCSI generic interface.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devices/transport.h"

namespace lumora::testing {

/// What the emulated drive holds.
enum class DiscState { kBlank, kReserved, kIncomplete, kClosed };

/// One command as the drive received it.
struct LoggedCommand {
    std::vector<uint8_t> cdb;
    /// Parameter data sent with it (not kept for WRITE (10)).
    std::vector<uint8_t> data_out;
    int status = 0;
};

/// One emulated DVD-R drive; every operation is safe to call while a recording runs.
class EmulatedRecorder {
  public:
    /// Blocks of a blank single-layer DVD-R.
    static constexpr int32_t kDvdrBlocks = 2295104;

    /// A closed tray holding a blank disc of kDvdrBlocks; sectors go to the backing file.
    explicit EmulatedRecorder(std::string backing_file);
    ~EmulatedRecorder();
    EmulatedRecorder(const EmulatedRecorder&) = delete;
    EmulatedRecorder& operator=(const EmulatedRecorder&) = delete;

    /// Runs one command and answers its status.
    int Execute(scsi::SgCommand& command);

    /// Sets the inquiry vendor (8 bytes) and product (16 bytes), padded with blanks.
    void SetInquiry(const std::string& vendor, const std::string& product);
    /// Takes the disc out; the tray stays as it is.
    void RemoveDisc();
    /// Puts a fresh blank disc of the given free blocks in.
    void InsertBlankDisc(int32_t free_blocks = kDvdrBlocks);
    /// Puts a disc in that already holds a recording (disc status 1 incomplete, 2 closed, or 3
    /// for a kind the drive cannot record).
    void InsertUsedDisc(int disc_status);
    /// Opens or closes the tray.
    void SetTrayOpen(bool open);
    /// The disc never becomes ready: TEST UNIT READY answers 2/04/01.
    void SetNeverReady(bool never_ready);
    /// The next commands of the operation code answer these statuses, one each, before the
    /// drive answers from its state again.
    void QueueAnswers(uint8_t operation_code, std::vector<int> statuses);
    /// A WRITE (10) that touches the sector fails with the status (0 clears the fault).
    void SetWriteFault(int32_t sector, int status);
    /// Transfers above bytes answer -9980; 0 takes any size.
    void SetLargestTransfer(int32_t bytes);
    /// Pretends the write parameters page's mode data length is this (0: the true one).
    void SetReportedModeDataLength(int length);
    /// Writes are paced to this rate (0: unpaced).
    void SetPacing(int64_t bytes_per_second);

    /// The commands received, in order.
    std::vector<LoggedCommand> Log() const;
    /// The operation codes received, in order.
    std::vector<uint8_t> OperationCodes() const;
    /// Forgets the log.
    void ClearLog();
    /// The disc's state.
    DiscState State() const;
    /// True when a disc is in the drive.
    bool HasDisc() const;
    /// True when the tray is open.
    bool TrayOpen() const;
    /// The next writable address.
    int32_t NextWritable() const;
    /// Bytes stored on the disc (the sectors written for real).
    int64_t StoredBytes() const;
    /// The write type and test-write byte of the last MODE SELECT's page 5.
    int WriteParametersByte() const;
    /// How often the tray was opened.
    int EjectCount() const;
    /// The backing file's path.
    const std::string& BackingFile() const { return backing_file_; }

  private:
    int Answer(scsi::SgCommand& command);
    int TestUnitReady() const;
    int StartStop(const uint8_t* cdb);
    int Write(scsi::SgCommand& command);
    int Read(scsi::SgCommand& command);
    int ModeSense(scsi::SgCommand& command);
    int ModeSelect(scsi::SgCommand& command);
    int ReserveTrack(const uint8_t* cdb);
    int FinishRecording();
    void Fill(scsi::SgCommand& command, const std::vector<uint8_t>& answer);

    mutable std::mutex mutex_;
    std::string backing_file_;
    int fd_;
    std::string vendor_ = "PIONEER ";
    std::string product_ = "DVD-R   DVR-S201";
    bool has_disc_ = true;
    bool tray_open_ = false;
    bool never_ready_ = false;
    DiscState state_ = DiscState::kBlank;
    int forced_disc_status_ = -1;
    int32_t capacity_ = kDvdrBlocks;
    int32_t next_writable_ = 0;
    int32_t reserved_ = 0;
    int64_t stored_bytes_ = 0;
    int write_parameters_ = 0x02;
    bool written_for_real_ = false;
    std::string time_stamp_;
    std::map<uint8_t, std::vector<int>> queued_;
    int32_t fault_sector_ = -1;
    int fault_status_ = 0;
    int32_t largest_transfer_ = 0;
    int reported_mode_length_ = 0;
    int64_t pacing_ = 0;
    int eject_count_ = 0;
    std::vector<LoggedCommand> log_;
};

/// A place on the bus and the drive that answers there.
struct EmulatedSlot {
    block_device::address at;
    std::shared_ptr<EmulatedRecorder> drive;
};

/// Installs the emulated drives as transport type 1 for as long as it lives, then restores the
/// transport that was installed before.
class EmulatedBus {
  public:
    explicit EmulatedBus(std::vector<EmulatedSlot> slots);
    ~EmulatedBus();
    EmulatedBus(const EmulatedBus&) = delete;
    EmulatedBus& operator=(const EmulatedBus&) = delete;

  private:
    block_device::transport_factory previous_;
};

}  // namespace lumora::testing
