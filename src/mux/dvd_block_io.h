// The block writer of the presentation files: a ring of 32 sector buffers written to the file in
// runs of 16, continuing a title in the next numbered file at the file size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mux/raw_output_file.h"

namespace lumora {

class CDVDBlockIO;

/// Sectors in one presentation file: 16 fewer than 1 GiB of 2048-byte sectors.
inline constexpr uint32_t kSectorsPerVOBFile = 524272;

/// One sector buffer handed out by the block writer, to be filled and committed.
class CDVDBlock {
  public:
    /// Gives the filled block back to its block writer.
    void Commit();
    /// The 2048 bytes of the pack.
    uint8_t* Data() const { return data_; }
    /// The 6 header bytes in front of the pack, or null without sector headers.
    uint8_t* Header() const { return header_; }
    /// The number of the block among all handed out by its writer.
    uint32_t Index() const { return index_; }

  private:
    friend class CDVDBlockIO;
    CDVDBlockIO* owner_ = nullptr;
    uint8_t* data_ = nullptr;
    uint8_t* header_ = nullptr;
    uint32_t index_ = 0;
};

/// Writes the sectors of one domain's VOB files (or "AUDIO_TS.VOB") through a ring of 32 blocks;
/// a file that fails or is abandoned (destroyed while open) is removed, finished files stay.
class CDVDBlockIO {
  public:
    /// With sector headers each block is 2054 bytes, else 2048; a file holds at most
    /// `sectorsPerFile` sectors before the title continues in the next numbered file.
    explicit CDVDBlockIO(bool sectorHeaders, uint32_t sectorsPerFile = kSectorsPerVOBFile);
    /// Drops the pending blocks, closes the file and removes it when still open.
    ~CDVDBlockIO();
    CDVDBlockIO(const CDVDBlockIO&) = delete;
    CDVDBlockIO& operator=(const CDVDBlockIO&) = delete;

    /// Starts writing the file, created or truncated.
    void Open(const std::string& fileName);
    /// True while a file is open.
    bool IsOpen() const { return file_.IsOpen(); }
    /// Hands out the next block.
    void GetNextBlock(CDVDBlock& block);
    /// Marks the block committed and writes every completed half of the ring.
    void CommitBlock(CDVDBlock& block);
    /// Writes the committed blocks that follow those written, one by one, up to the first
    /// block still being filled.
    void FlushBlocks();
    /// Writes what is committed and closes the file.
    void Close();
    /// Writes `count` blocks from contiguous memory, continuing in the next file at the limit.
    void WriteSectors(const uint8_t* data, uint32_t count);
    /// Creates or truncates the file and makes it current.
    void OpenFile(const std::string& name);
    /// Closes the current file, checking that every byte reached it.
    void CloseFile();
    /// Writes the bytes to the current file.
    void WriteBytes(const uint8_t* data, size_t byteCount);

    /// Bytes of one block: 2054 with sector headers, else 2048.
    uint32_t BlockSize() const { return blockSize_; }
    /// The path of the current file.
    const std::string& FileName() const { return fileName_; }
    /// Sectors written to the current file.
    uint32_t SectorsInFile() const { return sectorsInFile_; }

  private:
    static constexpr uint32_t kBlockCount = 32;
    static constexpr uint32_t kRunBlocks = kBlockCount / 2;

    uint32_t SlotOf(uint32_t index) const { return (index - baseIndex_) % kBlockCount; }
    std::string NextFileName() const;
    void ReportWrite(const char* label, uint32_t bytes);
    [[noreturn]] void FailWrite();
    void DropPendingBlocks();

    RawOutputFile file_;
    std::string fileName_;
    uint32_t sectorsInFile_ = 0;
    uint32_t sectorsPerFile_;
    uint32_t blockSize_;
    bool sectorHeaders_;
    std::vector<uint8_t> ring_;
    uint32_t useFlags_ = 0;
    uint32_t dirtyFlags_ = 0;
    uint32_t baseIndex_ = 0;
    uint32_t flushIndex_ = 0;
    uint32_t nextIndex_ = 0;
    uint64_t bytesWritten_ = 0;
};

}  // namespace lumora
