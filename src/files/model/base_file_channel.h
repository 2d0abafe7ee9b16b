#pragma once

#include <cstdint>
#include <iosfwd>

#include "files/model/base_common.h"
#include "files/model/base_volume.h"
#include "files/model/counted_ref.h"

namespace lumora {

class BASE_DIR_ENTRY;

/// The record of a transfer that is to finish later: called back with the record when done.
struct CompletionRecord {
    /// Called when the transfer has finished; a non-zero answer replaces the status.
    int32_t (*callback)(CompletionRecord* record) = nullptr;
    /// The transfer's status code.
    int32_t status = 0;
    /// The number of bytes transferred.
    uint32_t transferred = 0;
};

/// Origins of a channel position.
enum class SeekMode : int32_t { FromStart = 0, FromCurrent = 1, FromEnd = 2 };

/// Abstract base of every file channel: an open file with its own position.
class BASE_FILE_CHANNEL : public BASE_COMMON {
  public:
    BASE_FILE_CHANNEL(int32_t volumeType, BASE_VOLUME* volume, uint32_t fileId,
                      uint32_t permission);
    /// Takes type, permission, file ID and retry settings of another channel, at position 0.
    explicit BASE_FILE_CHANNEL(const BASE_FILE_CHANNEL& other);
    ~BASE_FILE_CHANNEL() override;

    /// Whether the channel is open.
    virtual int32_t isOpen(bool& open);
    /// Reserved word; answers 0 in every class.
    virtual int32_t setPermission(int32_t word);
    /// Whether the file is a big-block file; false in every class of the library.
    virtual int32_t isBigFile(bool& big);
    /// The volume object of the file (no reference added).
    virtual BASE_VOLUME* getVolumeObject();
    /// Stores the volume pointer (no reference added); answers 0.
    virtual int32_t getVolume(BASE_VOLUME*& volume);
    /// Fills the entry with the channel's file.
    virtual int32_t getDirEntry(BASE_DIR_ENTRY* entry);
    /// The file's unique identifier; not implemented here.
    virtual int32_t getUfid(uint8_t* ufid);
    /// The channel's position.
    virtual int32_t getPos(uint64_t& position);
    /// Moves the position by mode; position receives the new absolute position.
    virtual int32_t setPos(int64_t& position, SeekMode mode);
    /// Makes the file size bytes long.
    virtual int32_t setEof(uint64_t size);
    /// The size of the file.
    virtual int32_t getEof(uint64_t& size);
    /// Reads up to count bytes at the position; done receives the bytes read.
    virtual int32_t read(void* buffer, uint32_t count, uint32_t& done, int32_t flags,
                         CompletionRecord* completion);
    /// Writes count bytes at the position: all of them, or a failure code.
    virtual int32_t write(const void* buffer, uint32_t count, int32_t flags,
                          CompletionRecord* completion);
    /// Makes written data permanent on the medium.
    virtual int32_t flush();
    /// Drops cached data of the file.
    virtual int32_t purge();
    /// Reserves transfer bandwidth; not implemented here.
    virtual int32_t reserveBandwidth(int32_t bytesPerSecond, int32_t period, int32_t flags);
    /// Moves a bandwidth reservation to another segment; not implemented here.
    virtual int32_t transferBandwidthReservation(int32_t index);
    /// Keeps a bandwidth reservation alive; not implemented here.
    virtual int32_t heartBeat();
    /// Closes the file.
    virtual int32_t close();
    /// Writes the channel's state to the stream.
    virtual int32_t dump(std::ostream& out, int32_t indent, bool recursive);
    /// 1 while the channel is open, else 0.
    virtual int32_t queryOpen(int32_t& open);

    /// The permission word the channel was opened with.
    uint32_t permission() const { return flags; }
    /// The volume type (volume_type).
    int32_t volumeType() const { return volumeType_; }

  protected:
    const char* typeName() const override;
    /// Writes the base lines of a dump to the stream.
    int32_t dumpBase(std::ostream& out, int32_t indent, bool recursive);

    uint32_t flags;
    uint32_t dirid;
    uint64_t fPos = 0;
    int32_t priority = 300;
    int32_t retry_interval_ms = 3000;
    int32_t num_retries = 10;
    int32_t reservation = 0;
    bool fThreading;
    bool fCloseFlag = true;
    bool openFlag = true;

  private:
    int32_t volumeType_;
    CountedRef<BASE_VOLUME> volume_;
};

}  // namespace lumora
