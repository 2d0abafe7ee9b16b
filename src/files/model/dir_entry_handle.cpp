/*
 * Wraps a counted BASE_DIR_ENTRY pointer and forwards each call to the entry. When the handle is
 * empty it answers mofs::kOutOfMemory without touching object_, and out-parameters are zeroed
 * before that check so callers always see a defined value. Size, removal, moving, opening of plain
 * files, listing and segment queries go through ActiveSegmentLayer(), so a file split into
 * segments acts as one; the other calls go to the entry directly. Calls that yield another entry
 * build a fresh entry of the same volume type through FileSystemRegistry, let the entry fill it,
 * and hand it to the caller's handle.
 */
#include "files/model/dir_entry_handle.h"

#include <vector>

#include "files/model/base_file_channel.h"
#include "files/model/file_channel_handle.h"
#include "files/model/file_system_registry.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/sse_volume.h"
#include "files/segmented/segment_layer.h"

namespace lumora {
namespace {

// Segment size that GetMaxSegmentSize answers for an empty handle: 2^30 bytes, 1 GiB.
constexpr int64_t kDefaultSegmentSize = 1073741824;

// Asks the registry for the file system of the volume type and lets it make a new entry; an
// unknown or unregistered type yields null, so a handle built from it stays empty.
BASE_DIR_ENTRY* newEntryOfType(int32_t volumeType) {
    BaseFileSystem* fileSystem = FileSystemRegistry::Lookup(volumeType);
    return fileSystem != nullptr ? fileSystem->newDirEntry() : nullptr;
}

}  // namespace

// newDirEntry answers an entry with count 0; HandleBase retains it, so this handle holds its one
// reference.
DirEntryHandle::DirEntryHandle(int32_t volumeType) : HandleBase(newEntryOfType(volumeType)) {}

// Turns the entry's quiet flag on around checkValid and then puts back the earlier setting, so the
// caller's own quiet state survives whatever the check answers.
int32_t DirEntryHandle::CheckValidQuiet() const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    const bool wasQuiet = object_->isQuiet();
    object_->setQuiet(true);
    const int32_t code = object_->checkValid();
    object_->setQuiet(wasQuiet);
    return code;
}

int32_t DirEntryHandle::GetVolumeType() const {
    return IsEmpty() ? 0 : object_->volumeType();
}

// The volume is assigned only on success; on failure the caller's SSE_VOLUME keeps what it held.
int32_t DirEntryHandle::GetVolume(SSE_VOLUME& volume) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_VOLUME* found = nullptr;
    const int32_t code = object_->getVolume(found);
    if (code == 0) volume.Assign(found);
    return code;
}

uint32_t DirEntryHandle::GetVolumeAttributes() const {
    return IsEmpty() ? 0 : object_->getVolumeAttributes();
}

bool DirEntryHandle::VolumeHasAttribute(uint32_t mask) const {
    return !IsEmpty() && object_->volumeHasAttribute(mask);
}

int32_t DirEntryHandle::GetName(char* buffer, int32_t size) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getName(buffer, size);
}

int32_t DirEntryHandle::GetNameW(char16_t* buffer, int32_t size) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getNameW(buffer, size);
}

int32_t DirEntryHandle::GetPathNameLength(int32_t& length) const {
    length = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getPathNameLength(length);
}

int32_t DirEntryHandle::GetPathName(int32_t size, char* buffer) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getPathName(size, buffer);
}

// path is cleared first so it is empty on every failure. An empty handle fails inside
// GetPathNameLength before object_ is touched. The buffer gets one extra zero-filled byte, so the
// text stays terminated even if the entry fills every byte it was given; a length of 12 gives a
// 13-byte buffer.
int32_t DirEntryHandle::GetPathName(std::string& path) const {
    path.clear();
    int32_t length = 0;
    if (int32_t code = GetPathNameLength(length)) return code;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    if (int32_t code = object_->getPathName(static_cast<int32_t>(buffer.size()), buffer.data()))
        return code;
    // Copies up to the first NUL, so only the characters the entry wrote end up in path.
    path = buffer.data();
    return 0;
}

int32_t DirEntryHandle::GetPathNameW(int32_t size, char16_t* buffer) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getPathNameW(size, buffer);
}

int32_t DirEntryHandle::IsDirectory(bool& directory) const {
    directory = false;
    return IsEmpty() ? mofs::kOutOfMemory : object_->isDirectory(directory);
}

int32_t DirEntryHandle::IsVolumeRoot(bool& root) const {
    root = false;
    return IsEmpty() ? mofs::kOutOfMemory : object_->isVolumeRoot(root);
}

// The parent is a fresh entry of this entry's volume type. getParent fills it, and it is assigned
// to parent whatever code getParent answers, releasing parent's previous entry. When fresh leaves
// scope it drops its reference, leaving parent as the holder.
int32_t DirEntryHandle::GetParent(DirEntryHandle& parent) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    DirEntryHandle fresh(object_->volumeType());
    if (fresh.IsEmpty()) return mofs::kOutOfMemory;
    const int32_t code = object_->getParent(fresh.Get());
    parent.AssignFrom(fresh);
    return code;
}

int32_t DirEntryHandle::GetCreationDate(int32_t& date) const {
    date = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getCreationDate(date);
}

int32_t DirEntryHandle::SetCreationDate(int32_t date) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setCreationDate(date);
}

int32_t DirEntryHandle::GetModifiedDate(int32_t& date) const {
    date = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getModifiedDate(date);
}

int32_t DirEntryHandle::SetModifiedDate(int32_t date) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setModifiedDate(date);
}

int32_t DirEntryHandle::GetBackupDate(int32_t& date) const {
    date = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getBackupDate(date);
}

int32_t DirEntryHandle::SetBackupDate(int32_t date) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setBackupDate(date);
}

int32_t DirEntryHandle::GetAttributes(uint16_t& bits) const {
    bits = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getAttributes(bits);
}

int32_t DirEntryHandle::SetAttributes(uint16_t bits) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setAttributes(bits);
}

int32_t DirEntryHandle::GetFinderInfo(uint8_t* info, uint8_t* extended) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getFinderInfo(info, extended);
}

int32_t DirEntryHandle::SetFinderInfo(const uint8_t* info, const uint8_t* extended) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setFinderInfo(info, extended);
}

int32_t DirEntryHandle::GetExtraText(intptr_t word) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getExtraText(word);
}

int32_t DirEntryHandle::SetExtraText(intptr_t word) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->setExtraText(word);
}

int32_t DirEntryHandle::GetRsrcLogicalSize(uint64_t& size) const {
    size = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getRsrcLogicalSize(size);
}

// The size comes from the segment layer, so a split file reports the sum of its parts.
int32_t DirEntryHandle::GetLogicalSize(uint64_t& size) const {
    size = 0;
    return IsEmpty() ? mofs::kOutOfMemory : ActiveSegmentLayer().getLogicalSize(object_, size);
}

// With segmented false only this entry's own size changes, even if it is the first of several
// segments.
int32_t DirEntryHandle::SetLogicalSize(uint64_t size, bool segmented) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    return segmented ? ActiveSegmentLayer().setLogicalSize(object_, size)
                     : object_->setLogicalSize(size);
}

int32_t DirEntryHandle::Remove() const {
    return IsEmpty() ? mofs::kOutOfMemory : ActiveSegmentLayer().remove(object_);
}

// A null newParent is passed on to the segment layer as a null parent.
int32_t DirEntryHandle::Move(const DirEntryHandle* newParent, const char* newName,
                             int32_t flags) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_DIR_ENTRY* parent = newParent != nullptr ? newParent->Get() : nullptr;
    return ActiveSegmentLayer().move(object_, parent, newName, flags);
}

// A word with kDirect or kResourceFork set opens the entry directly; any other word goes through
// the segment layer. For example, 0x0401 (kRead | kResourceFork) opens directly, while 0x0003
// (kRead | kWrite) goes through the layer. channel and permissionWord change only on success, and
// permissionWord then holds the granted bits.
int32_t DirEntryHandle::Open(uint32_t& permissionWord, FileChannelHandle& channel) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_FILE_CHANNEL* opened = nullptr;
    uint32_t granted = 0;
    const bool direct = (permissionWord & (permission::kDirect | permission::kResourceFork)) != 0;
    const int32_t code = direct
                             ? object_->open(permissionWord, opened, &granted)
                             : ActiveSegmentLayer().open(object_, permissionWord, opened, &granted);
    if (code != 0) return code;
    channel.Assign(opened);
    permissionWord = granted;
    return 0;
}

int32_t DirEntryHandle::GetEntryCount(int32_t& count) const {
    count = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getNumberOfEntries(count);
}

int32_t DirEntryHandle::CreateDirectoryNamed(int32_t word) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->createDirectory(word);
}

// Same fresh-entry pattern as GetParent: entry receives the new folder's entry even when
// createDirectory fails.
int32_t DirEntryHandle::CreateDirectory(const char* name, int32_t word, DirEntryHandle& entry,
                                        int32_t flags) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    DirEntryHandle fresh(object_->volumeType());
    if (fresh.IsEmpty()) return mofs::kOutOfMemory;
    const int32_t code = object_->createDirectory(name, word, fresh.Get(), flags);
    entry.AssignFrom(fresh);
    return code;
}

int32_t DirEntryHandle::CreateFile(uint32_t permissionWord) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->createFile(permissionWord);
}

int32_t DirEntryHandle::CreateAliasFile(BASE_DIR_ENTRY* target) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->createAliasFile(target);
}

int32_t DirEntryHandle::GetFreeBytes(uint64_t& bytes) const {
    bytes = 0;
    return IsEmpty() ? mofs::kOutOfMemory : object_->getFreeBytes(bytes);
}

int32_t DirEntryHandle::Exists(bool& exists) const {
    exists = false;
    return IsEmpty() ? mofs::kOutOfMemory : object_->exists(exists);
}

int32_t DirEntryHandle::Lookup(const char* name, DirEntryHandle& entry, int32_t flags) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    DirEntryHandle fresh(object_->volumeType());
    if (fresh.IsEmpty()) return mofs::kOutOfMemory;
    const int32_t code = object_->lookup(name, fresh.Get(), flags);
    entry.AssignFrom(fresh);
    return code;
}

// Both handles must hold an entry; otherwise kOutOfMemory comes back and nothing is copied.
int32_t DirEntryHandle::CopyInfoFrom(const DirEntryHandle& source) const {
    if (IsEmpty() || source.IsEmpty()) return mofs::kOutOfMemory;
    return object_->copyInfoFrom(source.Get());
}

// count is the capacity on entry and the number listed on return. Each round makes a fresh entry,
// asks the directory for the child at index, and advances index whether or not that worked. The
// loop stops on an error, when found drops below 1, or when count reaches capacity. Children the
// segment layer reports as parts are skipped without using a slot. Example: capacity 2, index 0,
// children A, A's second segment, B gives index 3 and count 2.
int32_t DirEntryHandle::GetEntries(DirEntryHandle* entries, int32_t& index, int32_t& count) const {
    const int32_t capacity = count;
    count = 0;
    if (IsEmpty()) return mofs::kOutOfMemory;
    // A capacity of 0 or less lists nothing and returns 0 with index unchanged.
    if (capacity < 1) return 0;
    while (count < capacity) {
        DirEntryHandle fresh(object_->volumeType());
        if (fresh.IsEmpty()) return mofs::kOutOfMemory;
        BASE_DIR_ENTRY* child = fresh.Get();
        int32_t found = 1;
        const int32_t code = object_->getEntries(index, found, &child);
        ++index;
        if (code != 0) return code;
        if (found < 1) return 0;
        bool part = false;
        if (int32_t partCode = ActiveSegmentLayer().isSegmentPart(child, part)) return partCode;
        if (!part) entries[count++].AssignFrom(fresh);
    }
    return 0;
}

int32_t DirEntryHandle::IsSegmented(bool& segmented) const {
    segmented = false;
    return IsEmpty() ? mofs::kOutOfMemory : ActiveSegmentLayer().isSegmented(object_, segmented);
}

int32_t DirEntryHandle::IsSegmentPart(bool& part) const {
    part = false;
    return IsEmpty() ? mofs::kOutOfMemory : ActiveSegmentLayer().isSegmentPart(object_, part);
}

// alias stays empty when the handle is empty; no status is reported.
void DirEntryHandle::GetAlias(std::string& alias) const {
    alias.clear();
    if (!IsEmpty()) object_->getAlias(alias);
}

int32_t DirEntryHandle::IsAlias(bool& alias) const {
    alias = false;
    return IsEmpty() ? mofs::kOutOfMemory : object_->isAlias(alias);
}

// target changes only on success, and a null resolved entry leaves target empty.
int32_t DirEntryHandle::ResolveAlias(DirEntryHandle& target) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_DIR_ENTRY* resolved = nullptr;
    const int32_t code = object_->resolveAlias(resolved);
    if (code == 0) {
        target.Assign(resolved);
        // resolveAlias hands out one reference for the caller, which the handle now holds.
        if (resolved != nullptr) resolved->release();
    }
    return code;
}

// Empty handles answer kDefaultSegmentSize; otherwise the segment layer picks the size for this
// entry.
int64_t DirEntryHandle::GetMaxSegmentSize() const {
    return IsEmpty() ? kDefaultSegmentSize : ActiveSegmentLayer().getMaxSegmentSize(object_);
}

int32_t DirEntryHandle::GetDirEntryInformation(AVTree* record) const {
    return IsEmpty() ? mofs::kOutOfMemory : object_->getDirEntryInformation(record);
}

}  // namespace lumora
