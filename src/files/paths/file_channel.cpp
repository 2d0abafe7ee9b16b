/*
 * Wraps a FileChannelHandle so that every operation turns its file-layer status code into an
 * exception through ThrowIfMFErr. Callers read results from return values instead of out
 * parameters.
 */
#include "files/paths/file_channel.h"

#include "files/model/mofs_codes.h"
#include "runtime/errors.h"

namespace lumora {

void FileChannel::SetPermission(uint8_t word) const {
    ThrowIfMFErr(handle_.SetPermission(word));
}

bool FileChannel::IsBigFile() const {
    bool big = false;
    ThrowIfMFErr(handle_.IsBigFile(big));
    return big;
}

uint32_t FileChannel::GetPermission() const {
    uint32_t word = 0;
    ThrowIfMFErr(handle_.GetPermission(word));
    return word;
}

int64_t FileChannel::Position() const {
    uint64_t position = 0;
    ThrowIfMFErr(handle_.GetPos(position));
    // The unsigned position is reinterpreted as signed, so a position above the signed range would
    // come out negative.
    return static_cast<int64_t>(position);
}

void FileChannel::SetPosition(int64_t position) const {
    ThrowIfMFErr(handle_.SetPos(position, SeekMode::FromStart));
}

int64_t FileChannel::Eof() const {
    uint64_t size = 0;
    ThrowIfMFErr(handle_.GetEof(size));
    return static_cast<int64_t>(size);
}

void FileChannel::SetEof(int64_t size) const {
    // A negative size is rejected first, because the unsigned cast below would turn it into a huge
    // size. For example, -1 would become 2^64-1.
    if (size < 0) ThrowIfMFErr(mofs::kParameterError);
    ThrowIfMFErr(handle_.SetEof(static_cast<uint64_t>(size)));
}

void FileChannel::Read(void* buffer, uint32_t length, uint32_t& done, int32_t flags,
                       CompletionRecord* completion) const {
    // done is cleared first, so it reads 0 whenever the read call writes no count.
    done = 0;
    ThrowIfMFErr(handle_.Read(buffer, length, done, flags, completion));
}

void FileChannel::Write(const void* buffer, uint32_t length, int32_t flags,
                        CompletionRecord* completion) const {
    ThrowIfMFErr(handle_.Write(buffer, length, flags, completion));
}

void FileChannel::Close() const {
    ThrowIfMFErr(handle_.Close());
}

void FileChannel::Flush() const {
    ThrowIfMFErr(handle_.Flush());
}

void FileChannel::Purge() const {
    ThrowIfMFErr(handle_.Purge());
}

}  // namespace lumora
