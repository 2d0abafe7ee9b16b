#pragma once

#include <cstdint>

#include "files/model/base_file_channel.h"
#include "files/model/counted_ref.h"

namespace lumora {

class PosixDirEntry;

/// An open file of the local server: a host file descriptor with the channel's own position.
class PosixFileChannel : public BASE_FILE_CHANNEL {
  public:
    /// Takes over the open descriptor; holds a reference on the entry it was opened on.
    PosixFileChannel(int fd, BASE_VOLUME* volume, uint32_t permission, PosixDirEntry* entry);
    ~PosixFileChannel() override;

    int32_t checkValid() override { return 0; }
    int32_t getDirEntry(BASE_DIR_ENTRY* entry) override;
    int32_t getPos(uint64_t& position) override;
    int32_t setPos(int64_t& position, SeekMode mode) override;
    int32_t setEof(uint64_t size) override;
    int32_t getEof(uint64_t& size) override;
    /// Reads until count bytes are in or the file ends.
    int32_t read(void* buffer, uint32_t count, uint32_t& done, int32_t flags,
                 CompletionRecord* completion) override;
    /// Writes all count bytes, or answers the failure (-16006 when the medium is full).
    int32_t write(const void* buffer, uint32_t count, int32_t flags,
                  CompletionRecord* completion) override;
    int32_t flush() override;
    int32_t purge() override;
    int32_t close() override;
    int32_t dump(std::ostream& out, int32_t indent, bool recursive) override;

  private:
    int fd_;
    CountedRef<PosixDirEntry> entry_;
};

}  // namespace lumora
