/*
 * Wraps a counted BASE_FILE_CHANNEL pointer and forwards each call to the channel. An empty handle
 * answers mofs::kOutOfMemory, or 0 or false for the plain-valued getters, and out-parameters are
 * zeroed before that check. Reads, writes and positioning go straight to the channel. GetDirEntry
 * builds a fresh directory entry of the channel's volume type for the channel to fill, and the
 * volume-feature calls read the channel's volume object.
 */
#include "files/model/file_channel_handle.h"

#include "files/model/dir_entry_handle.h"
#include "files/model/mofs_codes.h"

namespace lumora {

int32_t FileChannelHandle::GetVolumeType() const {
    return IsEmpty() ? 0 : object_->volumeType();
}

// permission() is read straight off the channel, so a held channel always answers 0.
int32_t FileChannelHandle::GetPermission(uint32_t& permissionWord) const {
    permissionWord = 0;
    if (IsEmpty()) return mofs::kOutOfMemory;
    permissionWord = object_->permission();
    return 0;
}

int32_t FileChannelHandle::SetPermission(int32_t word) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setPermission(word);
}

int32_t FileChannelHandle::IsBigFile(bool& big) const {
    big = false;
    return IsEmpty() ? mofs::kOutOfMemory : object_->isBigFile(big);
}

int32_t FileChannelHandle::IsOpen(bool& open) const {
    open = false;
    return IsEmpty() ? mofs::kOutOfMemory : object_->isOpen(open);
}

// entry is assigned the fresh entry even when getDirEntry fails. When the volume type has no
// registered file system, fresh is empty and kOutOfMemory comes back with entry untouched.
int32_t FileChannelHandle::GetDirEntry(DirEntryHandle& entry) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    DirEntryHandle fresh(object_->volumeType());
    if (fresh.IsEmpty()) return mofs::kOutOfMemory;
    const int32_t code = object_->getDirEntry(fresh.Get());
    entry.AssignFrom(fresh);
    return code;
}

int32_t FileChannelHandle::GetPos(uint64_t& position) const {
    position = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getPos(position);
}

int32_t FileChannelHandle::SetPos(int64_t& position, SeekMode mode) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setPos(position, mode);
}

int32_t FileChannelHandle::SetEof(uint64_t size) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setEof(size);
}

int32_t FileChannelHandle::GetEof(uint64_t& size) const {
    size = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getEof(size);
}

// done is cleared first so it reads 0 on an empty handle; completion is passed through unchanged.
int32_t FileChannelHandle::Read(void* buffer, uint32_t count, uint32_t& done, int32_t flags,
                                CompletionRecord* completion) const {
    done = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->read(buffer, count, done, flags, completion);
}

int32_t FileChannelHandle::Write(const void* buffer, uint32_t count, int32_t flags,
                                 CompletionRecord* completion) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->write(buffer, count, flags, completion);
}

int32_t FileChannelHandle::Flush() const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->flush();
}

int32_t FileChannelHandle::Purge() const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->purge();
}

int32_t FileChannelHandle::Close() const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->close();
}

int32_t FileChannelHandle::ReserveBandwidth(int32_t bytesPerSecond, int32_t period,
                                            int32_t flags) const {
    return IsEmpty() ? mofs::kOutOfMemory
                     : object_->reserveBandwidth(bytesPerSecond, period, flags);
}

// Any shared bit counts: a mask of kBandwidth | kAliases (0x20800) is true if the word has either
// bit.
bool FileChannelHandle::VolumeHasAttribute(uint32_t mask) const {
    return (GetVolumeAttributes() & mask) != 0;
}

// A channel without a volume object answers 0, like an empty handle.
uint32_t FileChannelHandle::GetVolumeAttributes() const {
    if (IsEmpty()) return 0;
    BASE_VOLUME* volume = object_->getVolumeObject();
    return volume != nullptr ? volume->getVolumeFeatures() : 0;
}

}  // namespace lumora
