/*
 * Writes sectors into a chain of numbered DVD files through a ring of block buffers. A caller
 * takes a block with GetNextBlock, fills it and commits it, possibly out of order. A half of the
 * ring is written in one call once all its blocks are committed. WriteSectors splits output across
 * files of sectorsPerFile sectors. Errors drop pending blocks and discard the open file.
 */
#include "mux/dvd_block_io.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "build/debug_log.h"
#include "files/paths/file_utilities.h"
#include "mux/audio_zone_files.h"
#include "mux/sector_headers.h"
#include "planning/domain_nodes.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr int32_t kDebugBlockWrites = 47;

// Each mask covers 16 flag bits, the slots of one half of the ring.
constexpr uint32_t HalfMask(uint32_t half) {
    return half == 0 ? 0x0000FFFFu : 0xFFFF0000u;
}

}  // namespace

void CDVDBlock::Commit() {
    LUMORA_REQUIRE(owner_ != nullptr);
    owner_->CommitBlock(*this);
}

CDVDBlockIO::CDVDBlockIO(bool sectorHeaders, uint32_t sectorsPerFile)
    : sectorsPerFile_(sectorsPerFile),
      blockSize_(sectorHeaders ? kHeaderedSectorSize : kSectorSize),
      sectorHeaders_(sectorHeaders),
      ring_(size_t{blockSize_} * kBlockCount, 0) {
    LUMORA_REQUIRE(sectorsPerFile_ > 0);
}

CDVDBlockIO::~CDVDBlockIO() {
    // A writer destroyed while open was abandoned by an error or a stop: its file is unfinished.
    DropPendingBlocks();
    if (file_.IsOpen()) file_.Discard();
}

void CDVDBlockIO::Open(const std::string& fileName) {
    LUMORA_REQUIRE(IsOpen() == false);
    // Each file starts on a fresh ring, so the runs stay aligned to the ring's halves.
    DropPendingBlocks();
    baseIndex_ = flushIndex_ = nextIndex_ = 0;
    fileName_ = fileName;
    sectorsInFile_ = 0;
    OpenFile(fileName);
}

void CDVDBlockIO::GetNextBlock(CDVDBlock& block) {
    // A slot still taken, or committed but unwritten, fails these checks, so commits must free a
    // run before more than a ring of blocks is handed out.
    const uint32_t slot = SlotOf(nextIndex_);
    LUMORA_REQUIRE((useFlags_ & (1u << slot)) == 0);
    LUMORA_REQUIRE((dirtyFlags_ & (1u << slot)) == 0);
    useFlags_ |= 1u << slot;
    uint8_t* start = ring_.data() + size_t{slot} * blockSize_;
    block.owner_ = this;
    block.index_ = nextIndex_;
    block.header_ = sectorHeaders_ ? start : nullptr;
    block.data_ = sectorHeaders_ ? start + kSectorHeaderSize : start;
    ++nextIndex_;
}

void CDVDBlockIO::CommitBlock(CDVDBlock& block) {
    LUMORA_REQUIRE(block.owner_ == this);
    const uint32_t slot = SlotOf(block.index_);
    LUMORA_REQUIRE((useFlags_ & (1u << slot)) != 0);
    LUMORA_REQUIRE((dirtyFlags_ & (1u << slot)) == 0);
    dirtyFlags_ |= 1u << slot;
    // The half holding flushIndex_ is written only when every block in it is committed. An
    // uncommitted block stops the loop until a later commit completes the half.
    while (nextIndex_ - flushIndex_ >= kRunBlocks) {
        const uint32_t half = SlotOf(flushIndex_) / kRunBlocks;
        const uint32_t mask = HalfMask(half);
        LUMORA_CHECK((useFlags_ & mask) == mask);
        if ((dirtyFlags_ & mask) != mask) return;
        ReportWrite("primaryWrite: ", kRunBlocks * blockSize_);
        WriteSectors(ring_.data() + size_t{half} * kRunBlocks * blockSize_, kRunBlocks);
        flushIndex_ += kRunBlocks;
        useFlags_ &= ~mask;
        dirtyFlags_ &= ~mask;
    }
}

void CDVDBlockIO::FlushBlocks() {
    // Blocks go out one at a time and stop at the first uncommitted one, so a block taken but
    // never committed is not written.
    while (flushIndex_ < nextIndex_) {
        const uint32_t slot = SlotOf(flushIndex_);
        const uint32_t bit = 1u << slot;
        LUMORA_CHECK((useFlags_ & bit) != 0);
        if ((dirtyFlags_ & bit) == 0) return;
        ReportWrite("flushWrite: ", blockSize_);
        WriteSectors(ring_.data() + size_t{slot} * blockSize_, 1);
        useFlags_ &= ~bit;
        dirtyFlags_ &= ~bit;
        ++flushIndex_;
    }
}

void CDVDBlockIO::Close() {
    LUMORA_REQUIRE(IsOpen() == true);
    FlushBlocks();
    CloseFile();
}

void CDVDBlockIO::WriteSectors(const uint8_t* data, uint32_t count) {
    // For example, with 10 sectors per file, 8 already written and count 16: 2 sectors finish this
    // file, 10 fill the next, and 4 start a third. A full file gives k = 0 and rolls over first.
    while (count > 0) {
        const uint32_t room = sectorsPerFile_ - sectorsInFile_;
        const uint32_t k = count < room ? count : room;
        if (k != 0) WriteBytes(data, size_t{k} * blockSize_);
        sectorsInFile_ += k;
        // A file that is exactly full stays as it is until more sectors come.
        if (k == count) return;
        CloseFile();
        const std::string next = NextFileName();
        fileName_ = next;
        OpenFile(next);
        count -= k;
        data += size_t{k} * blockSize_;
    }
}

std::string CDVDBlockIO::NextFileName() const {
    const size_t slash = fileName_.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1);
    if (leaf == "VIDEO_TS.VOB") ThrowError("To much matterial in Video Manager Menu.");
    // The digit in front of ".VOB" numbers the title's files.
    const size_t digitAt = fileName_.size() >= 5 ? fileName_.size() - 5 : std::string::npos;
    const char digit = digitAt == std::string::npos ? '\0' : fileName_[digitAt];
    if (!std::isdigit(static_cast<unsigned char>(digit))) {
        ThrowError("Unexpected error while writing DVD data.");
    }
    if (digit == '0') ThrowError("To much matterial in Video Title Set Menu.");
    if (digit == '9' && leaf.ends_with(".AOB")) {
        // An audio title set's file number has one digit: there is no "ATS_nn_10.AOB".
        RefuseAOBFilesBeyondTheLast(static_cast<uint32_t>(std::atoi(leaf.substr(4, 2).c_str())));
    }
    if (digit == '9') ThrowError("To much matterial in Video Title Set Title.");
    // For example, "VTS_01_1.VOB" becomes "VTS_01_2.VOB". Only digits 1 to 8 reach this point.
    std::string next = fileName_;
    next[digitAt] = static_cast<char>(digit + 1);
    return next;
}

void CDVDBlockIO::OpenFile(const std::string& name) {
    LUMORA_REQUIRE(!file_.IsOpen());
    if (!file_.Open(name)) ThrowError("Could not open file.  File Name = " + name);
    FileUtilities::SetFileTypeAndCreator(name, kVOBFileType, kVolumeFileCreator);
    sectorsInFile_ = 0;
}

void CDVDBlockIO::CloseFile() {
    LUMORA_REQUIRE(file_.IsOpen());
    // The count is cleared before the close, so it is already zero if the close fails and
    // FailWrite throws.
    sectorsInFile_ = 0;
    if (!file_.Close()) FailWrite();
}

void CDVDBlockIO::WriteBytes(const uint8_t* data, size_t byteCount) {
    LUMORA_REQUIRE(file_.IsOpen());
    if (!file_.Write(data, byteCount)) FailWrite();
}

void CDVDBlockIO::ReportWrite(const char* label, uint32_t bytes) {
    if (!DebugLog::IsCategoryOn(kDebugBlockWrites)) return;
    bytesWritten_ += bytes;
    DebugLog log(kDebugBlockWrites);
    log.Stream() << label << bytes << ", total = " << bytesWritten_ << '\n';
}

void CDVDBlockIO::FailWrite() {
    // The unfinished file is removed and nothing pending is written after it.
    DropPendingBlocks();
    file_.Discard();
    ThrowError("Failure to write to file. (Could be disk full.)");
}

void CDVDBlockIO::DropPendingBlocks() {
    useFlags_ = 0;
    dirtyFlags_ = 0;
    // With flushIndex_ caught up to nextIndex_, nothing is outstanding, so the next GetNextBlock
    // finds its slot free.
    flushIndex_ = nextIndex_;
}

}  // namespace lumora
