/*
 * Emulates an optical recorder behind the block-device transport, so tests can drive writing code
 * without hardware. EmulatedBus installs a factory for the generic transport that builds an
 * EmulatedTransport over copies of the slots, and puts the previous factory back when it is
 * destroyed. The transport routes each command to the slot whose host adapter, channel, target and
 * lun all match. EmulatedRecorder::Execute logs each command, then answers it from a per-opcode
 * queue of scripted statuses or from Answer. Answer dispatches on the opcode and keeps the disc
 * state, the next writable block and the bytes stored in a backing file; Execute and the setters
 * and getters all take the mutex.
 */
#include "support/emulated_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "runtime/byte_order.h"

namespace lumora::testing {

namespace {
// Block size in bytes; block lba lives at byte lba * 2048 of the backing file.
constexpr int32_t kBlock = 2048;
// Sense answers, packed as key << 16 | ASC << 8 | ASCQ.
constexpr int kInvalidOpcode = 0x052000;
constexpr int kInvalidField = 0x052400;
constexpr int kAddressOutOfRange = 0x052100;
constexpr int kInvalidWriteAddress = 0x052102;
constexpr int kSequenceError = 0x052C00;
constexpr int kTrayOpen = 0x023A02;
constexpr int kTrayClosedNoDisc = 0x023A01;
constexpr int kBecomingReady = 0x020401;
// The write parameters page: 8-byte header, then page 05h of 0x32 + 2 bytes.
constexpr int kModeHeaderBytes = 8;
constexpr int kWriteParametersPageBytes = 0x34;

// Cuts or space-fills text to exactly width characters, for the fixed-width inquiry fields.
std::string Padded(const std::string& text, size_t width) {
    std::string padded = text.substr(0, width);
    padded.resize(width, ' ');
    return padded;
}

class EmulatedTransport : public block_device::transport_impl {
  public:
    explicit EmulatedTransport(std::vector<EmulatedSlot> slots) : slots_(std::move(slots)) {}

    int32_t Type() const override { return block_device::kGenericTransport; }

    // A slot with a matching address but no drive answers like an unknown address.
    int Send(const block_device::address& at, scsi::SgCommand& command) override {
        for (const auto& slot : slots_) {
            if (slot.at.host_adapter == at.host_adapter && slot.at.channel == at.channel &&
                slot.at.target == at.target && slot.at.lun == at.lun) {
                return slot.drive ? slot.drive->Execute(command) : scsi::status::kNoDevice;
            }
        }
        return scsi::status::kNoDevice;
    }

    // Addresses come back in slot order.
    std::vector<block_device::address> CandidateAddresses() override {
        std::vector<block_device::address> addresses;
        for (const auto& slot : slots_) addresses.push_back(slot.at);
        return addresses;
    }

  private:
    std::vector<EmulatedSlot> slots_;
};
}  // namespace

// O_TRUNC gives each recorder an empty backing file; failing to open it throws.
EmulatedRecorder::EmulatedRecorder(std::string backing_file)
    : backing_file_(std::move(backing_file)),
      fd_(::open(backing_file_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot create " + backing_file_);
}

EmulatedRecorder::~EmulatedRecorder() {
    ::close(fd_);
}

// The cdb is copied into the log entry before anything else, so even scripted answers are
// recorded. Outgoing data is logged for every opcode except 0x2A, whose payload goes to the
// backing file instead.
int EmulatedRecorder::Execute(scsi::SgCommand& command) {
    std::lock_guard lock(mutex_);
    LoggedCommand entry;
    entry.cdb.assign(command.cdb, command.cdb + command.cdb_length);
    const uint8_t operation = command.cdb[0];
    if (command.direction == scsi::Direction::kOut && operation != 0x2A && command.data) {
        const auto* data = static_cast<const uint8_t*>(command.data);
        entry.data_out.assign(data, data + command.length);
    }
    // residual is reset first; only the answers that return data set it through Fill.
    command.residual = 0;
    auto queued = queued_.find(operation);
    // Queued statuses win over Answer and are used once each, oldest first. A queued answer
    // changes no state and fills no data.
    if (queued != queued_.end() && !queued->second.empty()) {
        entry.status = queued->second.front();
        queued->second.erase(queued->second.begin());
    } else {
        entry.status = Answer(command);
    }
    log_.push_back(std::move(entry));
    return log_.back().status;
}

// ready is computed once, before the switch. Commands that need a disc return TestUnitReady's
// sense when it is false, while 0x12, 0x1B, 0x5A, 0x55 and 0x46 answer without one.
int EmulatedRecorder::Answer(scsi::SgCommand& command) {
    const uint8_t* cdb = command.cdb;
    const bool ready = TestUnitReady() == 0;
    switch (cdb[0]) {
        case 0x00:
            return TestUnitReady();
        case 0x12: {
            // Byte 4 holds 31, the length of the 36-byte answer after its first five bytes. Vendor
            // (8), product (16) and revision (4) follow from byte 8.
            std::vector<uint8_t> answer(36, 0);
            answer[0] = 0x05;
            answer[4] = 31;
            const std::string text = Padded(vendor_, 8) + Padded(product_, 16) + "1.00";
            std::memcpy(answer.data() + 8, text.data(), text.size());
            Fill(command, answer);
            return 0;
        }
        case 0x1B:
            return StartStop(cdb);
        case 0x2A:
            return ready ? Write(command) : TestUnitReady();
        case 0x28:
            return ready ? Read(command) : TestUnitReady();
        case 0x5A:
            return ModeSense(command);
        case 0x55:
            return ModeSelect(command);
        case 0x53:
            return ready ? ReserveTrack(cdb) : TestUnitReady();
        case 0x35:
        case 0x5B:
            return ready ? FinishRecording() : TestUnitReady();
        case 0x54:
            return ready ? 0 : TestUnitReady();
        case 0xBF:
            if (!ready) return TestUnitReady();
            // For format 0x0F with at least 22 bytes, the 14 characters starting at byte 8 (8 + 14
            // = 22) become the time stamp.
            if (cdb[7] == 0x0F && command.length >= 22) {
                time_stamp_.assign(static_cast<const char*>(command.data) + 8, 14);
            }
            return 0;
        case 0x46: {
            std::vector<uint8_t> answer(8, 0);
            WriteBig32(answer.data(), 4);
            WriteBig16(answer.data() + 6, ready ? 0x0011 : 0);
            Fill(command, answer);
            return 0;
        }
        case 0x51: {
            if (!ready) return TestUnitReady();
            std::vector<uint8_t> answer(34, 0);
            WriteBig16(answer.data(), 32);
            // Reports 0 for blank, 2 for closed and 1 for reserved or incomplete. A status set by
            // InsertUsedDisc overrides it, and -1 means none is forced.
            int status = state_ == DiscState::kBlank ? 0 : state_ == DiscState::kClosed ? 2 : 1;
            if (forced_disc_status_ >= 0) status = forced_disc_status_;
            answer[2] = static_cast<uint8_t>(status);
            Fill(command, answer);
            return 0;
        }
        case 0x52: {
            if (!ready) return TestUnitReady();
            std::vector<uint8_t> answer(36, 0);
            WriteBig16(answer.data(), 34);
            answer[2] = 1;
            const bool writable = state_ != DiscState::kClosed;
            // The next writable block goes at byte 12 and the free blocks at 16, which are 0 once
            // the disc is closed.
            WriteBig32(answer.data() + 12, static_cast<uint32_t>(next_writable_));
            WriteBig32(answer.data() + 16,
                       writable ? static_cast<uint32_t>(capacity_ - next_writable_) : 0);
            Fill(command, answer);
            return 0;
        }
        case 0x25: {
            if (!ready) return TestUnitReady();
            std::vector<uint8_t> answer(8, 0);
            // Reports the last written block, clamped to 0 on a blank disc where next_writable_ is
            // 0, with the block size after it.
            WriteBig32(answer.data(), static_cast<uint32_t>(std::max(0, next_writable_ - 1)));
            WriteBig32(answer.data() + 4, kBlock);
            Fill(command, answer);
            return 0;
        }
        default:
            return kInvalidOpcode;
    }
}

// Copies at most command.length bytes and sets residual to the shortfall; a 36-byte answer to a
// 96-byte buffer leaves 60. With no data buffer nothing is copied, but residual is set the same
// way.
void EmulatedRecorder::Fill(scsi::SgCommand& command, const std::vector<uint8_t>& answer) {
    const size_t count = std::min<size_t>(answer.size(), command.length);
    if (command.data != nullptr) std::memcpy(command.data, answer.data(), count);
    command.residual = static_cast<int32_t>(command.length - count);
}

// The tray is checked before the disc, and the disc before never_ready_, so an open tray hides
// both other causes.
int EmulatedRecorder::TestUnitReady() const {
    if (tray_open_) return kTrayOpen;
    if (!has_disc_) return kTrayClosedNoDisc;
    if (never_ready_) return kBecomingReady;
    return 0;
}

// With the load/eject bit, start closes the tray and stop opens it and counts an eject. Without
// it, start reports readiness and stop succeeds.
int EmulatedRecorder::StartStop(const uint8_t* cdb) {
    const bool load_eject = (cdb[4] & 2) != 0;
    const bool start = (cdb[4] & 1) != 0;
    if (load_eject) {
        tray_open_ = !start;
        if (!start) ++eject_count_;
        return 0;
    }
    return start ? TestUnitReady() : 0;
}

// The block count is big-endian in cdb bytes 5-8. A track can be reserved only on a blank disc,
// for 1 to capacity_ blocks.
int EmulatedRecorder::ReserveTrack(const uint8_t* cdb) {
    const int64_t blocks = ReadBig32(cdb + 5);
    if (state_ != DiscState::kBlank) return kSequenceError;
    if (blocks <= 0 || blocks > capacity_) return kAddressOutOfRange;
    reserved_ = static_cast<int32_t>(blocks);
    state_ = DiscState::kReserved;
    return 0;
}

// The checks run in this order: transfer limit, length matching the block count, closed disc,
// sequential address, capacity, then the injected fault. With next_writable_ at 100, a 16-block
// write at 100 moves it to 116, while a write at 101 is refused.
int EmulatedRecorder::Write(scsi::SgCommand& command) {
    const int32_t lba = static_cast<int32_t>(ReadBig32(command.cdb + 2));
    const int32_t blocks = ReadBig16(command.cdb + 7);
    if (largest_transfer_ > 0 && static_cast<int64_t>(blocks) * kBlock > largest_transfer_) {
        return scsi::status::kTransferTooLarge;
    }
    if (command.length != static_cast<uint32_t>(blocks) * kBlock) return kInvalidField;
    if (state_ == DiscState::kClosed) return kSequenceError;
    if (lba != next_writable_) return kInvalidWriteAddress;
    if (lba + blocks > capacity_) return kAddressOutOfRange;
    // The fault fires when fault_sector_ lies in [lba, lba + blocks); a fault_status_ of 0 turns
    // it off.
    if (fault_status_ != 0 && fault_sector_ >= lba && fault_sector_ < lba + blocks) {
        return fault_status_;
    }
    // Bit 0x10 of the write parameters marks a test write. It stores nothing and leaves the state
    // alone, but it still advances next_writable_.
    const bool test_write = (write_parameters_ & 0x10) != 0;
    if (!test_write) {
        const auto written =
            ::pwrite(fd_, command.data, command.length, static_cast<off_t>(lba) * kBlock);
        if (written != static_cast<ssize_t>(command.length)) return 0x030C00;
        // stored_bytes_ is a high-water mark of the file's written end, which bounds Read.
        stored_bytes_ =
            std::max<int64_t>(stored_bytes_, (static_cast<int64_t>(lba) + blocks) * kBlock);
        written_for_real_ = true;
        if (state_ == DiscState::kBlank) state_ = DiscState::kIncomplete;
    }
    next_writable_ += blocks;
    // The sleep lasts length / pacing seconds while the mutex is held: 32768 bytes at 1048576
    // bytes per second sleeps 31250 µs.
    if (pacing_ > 0) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(static_cast<int64_t>(command.length) * 1000000 / pacing_));
    }
    return 0;
}

// Only bytes already stored can be read back; the bounds are checked before pread.
int EmulatedRecorder::Read(scsi::SgCommand& command) {
    const int64_t lba = ReadBig32(command.cdb + 2);
    const int64_t blocks = ReadBig16(command.cdb + 7);
    if ((lba + blocks) * kBlock > stored_bytes_) return kAddressOutOfRange;
    if (command.length != blocks * kBlock) return kInvalidField;
    const auto got = ::pread(fd_, command.data, command.length, static_cast<off_t>(lba * kBlock));
    return got == static_cast<ssize_t>(command.length) ? 0 : 0x031100;
}

// Only page 05h is served, matched on the low six bits of cdb byte 2. Unless overridden, the
// length field is 8 + 52 - 2 = 58, and page byte 2 carries write_parameters_.
int EmulatedRecorder::ModeSense(scsi::SgCommand& command) {
    if ((command.cdb[2] & 0x3F) != 0x05) return kInvalidField;
    std::vector<uint8_t> answer(kModeHeaderBytes + kWriteParametersPageBytes, 0);
    const int length =
        reported_mode_length_ > 0 ? reported_mode_length_ : static_cast<int>(answer.size()) - 2;
    WriteBig16(answer.data(), static_cast<uint16_t>(length));
    answer[kModeHeaderBytes] = 0x05;
    answer[kModeHeaderBytes + 1] = kWriteParametersPageBytes - 2;
    answer[kModeHeaderBytes + 2] = static_cast<uint8_t>(write_parameters_);
    Fill(command, answer);
    return 0;
}

// The data must hold the header plus three page bytes for page 05h. Only page byte 2 is kept.
int EmulatedRecorder::ModeSelect(scsi::SgCommand& command) {
    const auto* data = static_cast<const uint8_t*>(command.data);
    if (command.length < kModeHeaderBytes + 3 || (data[kModeHeaderBytes] & 0x3F) != 0x05) {
        return kInvalidField;
    }
    write_parameters_ = data[kModeHeaderBytes + 2];
    return 0;
}

// A test write that stored nothing returns the disc to blank at block 0. Otherwise a reserved or
// incomplete disc closes, and a blank or closed one stays as it is.
int EmulatedRecorder::FinishRecording() {
    const bool test_write = (write_parameters_ & 0x10) != 0;
    if (test_write && !written_for_real_) {
        // A simulated recording leaves the disc as it found it.
        state_ = DiscState::kBlank;
        next_writable_ = 0;
        return 0;
    }
    if (state_ == DiscState::kReserved || state_ == DiscState::kIncomplete) {
        state_ = DiscState::kClosed;
    }
    return 0;
}

void EmulatedRecorder::SetInquiry(const std::string& vendor, const std::string& product) {
    std::lock_guard lock(mutex_);
    vendor_ = vendor;
    product_ = product;
}

void EmulatedRecorder::RemoveDisc() {
    std::lock_guard lock(mutex_);
    has_disc_ = false;
}

// Resets every disc field, including the forced status, but leaves the tray, never_ready_ and the
// log as they are.
void EmulatedRecorder::InsertBlankDisc(int32_t free_blocks) {
    std::lock_guard lock(mutex_);
    has_disc_ = true;
    state_ = DiscState::kBlank;
    forced_disc_status_ = -1;
    capacity_ = free_blocks;
    next_writable_ = 0;
    reserved_ = 0;
    stored_bytes_ = 0;
    written_for_real_ = false;
}

// Status 2 gives a closed disc and any other value an incomplete one. Either way the status is
// reported as given, with 1024 blocks taken.
void EmulatedRecorder::InsertUsedDisc(int disc_status) {
    std::lock_guard lock(mutex_);
    has_disc_ = true;
    state_ = disc_status == 2 ? DiscState::kClosed : DiscState::kIncomplete;
    forced_disc_status_ = disc_status;
    capacity_ = kDvdrBlocks;
    next_writable_ = 1024;
}

void EmulatedRecorder::SetTrayOpen(bool open) {
    std::lock_guard lock(mutex_);
    tray_open_ = open;
}

void EmulatedRecorder::SetNeverReady(bool never_ready) {
    std::lock_guard lock(mutex_);
    never_ready_ = never_ready;
}

// Adds to any statuses still queued for this opcode; Execute uses them before calling Answer.
void EmulatedRecorder::QueueAnswers(uint8_t operation_code, std::vector<int> statuses) {
    std::lock_guard lock(mutex_);
    auto& queue = queued_[operation_code];
    queue.insert(queue.end(), statuses.begin(), statuses.end());
}

void EmulatedRecorder::SetWriteFault(int32_t sector, int status) {
    std::lock_guard lock(mutex_);
    fault_sector_ = sector;
    fault_status_ = status;
}

void EmulatedRecorder::SetLargestTransfer(int32_t bytes) {
    std::lock_guard lock(mutex_);
    largest_transfer_ = bytes;
}

void EmulatedRecorder::SetReportedModeDataLength(int length) {
    std::lock_guard lock(mutex_);
    reported_mode_length_ = length;
}

void EmulatedRecorder::SetPacing(int64_t bytes_per_second) {
    std::lock_guard lock(mutex_);
    pacing_ = bytes_per_second;
}

// Returns a copy, so the caller can read it while commands keep arriving.
std::vector<LoggedCommand> EmulatedRecorder::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<uint8_t> EmulatedRecorder::OperationCodes() const {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> codes;
    // An empty cdb is listed as 0xFF.
    for (const auto& entry : log_) codes.push_back(entry.cdb.empty() ? 0xFF : entry.cdb[0]);
    return codes;
}

void EmulatedRecorder::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

DiscState EmulatedRecorder::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool EmulatedRecorder::HasDisc() const {
    std::lock_guard lock(mutex_);
    return has_disc_;
}

bool EmulatedRecorder::TrayOpen() const {
    std::lock_guard lock(mutex_);
    return tray_open_;
}

int32_t EmulatedRecorder::NextWritable() const {
    std::lock_guard lock(mutex_);
    return next_writable_;
}

int64_t EmulatedRecorder::StoredBytes() const {
    std::lock_guard lock(mutex_);
    return stored_bytes_;
}

int EmulatedRecorder::WriteParametersByte() const {
    std::lock_guard lock(mutex_);
    return write_parameters_;
}

int EmulatedRecorder::EjectCount() const {
    std::lock_guard lock(mutex_);
    return eject_count_;
}

// The factory captures the slots by value, so each transport it makes gets its own copy of them
// and reaches the same drives.
EmulatedBus::EmulatedBus(std::vector<EmulatedSlot> slots) {
    previous_ = block_device::SetTransportFactory(
        block_device::kGenericTransport,
        [slots]() -> std::unique_ptr<block_device::transport_impl> {
            return std::make_unique<EmulatedTransport>(slots);
        });
}

EmulatedBus::~EmulatedBus() {
    block_device::SetTransportFactory(block_device::kGenericTransport, std::move(previous_));
}

}  // namespace lumora::testing
