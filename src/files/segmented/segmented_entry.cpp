/*
 * SegmentedEntry wraps a head entry and decides whether it is a plain file, a segment of another
 * file, or the head of a file split into segments. It then sizes, removes, moves and opens the
 * file across all its segments. Analysis fills baseName_, parent_, status_ and the flags. Every
 * operation returns a nonzero status_ before doing anything else. Segments are found by name in
 * parent_ through MakeSegmentName. Scans stop at the first missing segment or past the
 * convention's last index. Splitting opens go through a SEGMENTED_FILE_CHANNEL built from the
 * head's channel and this entry.
 */
#include "files/segmented/segmented_entry.h"

#include <algorithm>
#include <vector>

#include "files/model/base_dir_entry.h"
#include "files/model/base_file_channel.h"
#include "files/model/file_system_registry.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/segmented/segment_layer.h"
#include "files/segmented/segmented_file_channel.h"

namespace lumora {
namespace {

std::string nameOf(BASE_DIR_ENTRY* entry) {
    int32_t length = 0;
    // Any failure yields an empty name.
    if (entry->getPathNameLength(length) != 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 2, '\0');
    if (entry->getName(buffer.data(), static_cast<int32_t>(buffer.size())) != 0) return {};
    return buffer.data();
}

}  // namespace

SegmentedEntry::SegmentedEntry(BASE_DIR_ENTRY* head, bool anyVolume) : head_(head) {
    // The numbered convention is kept only when it recognises the entry; else the engine's own.
    convention_ = SegmentConvention::NumberedSuffix;
    analyse(anyVolume);
    // Maker is tried only when the numbered pass succeeded but found neither a segment nor a split
    // file. The second pass reuses parent_ from the first.
    if (status_ == 0 && !segmentPart_ && !segmented_) {
        convention_ = SegmentConvention::Maker;
        analyse(anyVolume);
    }
}

BASE_DIR_ENTRY* SegmentedEntry::freshEntry() const {
    BaseFileSystem* fileSystem = FileSystemRegistry::Lookup(head_->volumeType());
    // Returns null when no file system is registered for the volume type; callers report that as
    // out of memory.
    return fileSystem != nullptr ? fileSystem->newDirEntry() : nullptr;
}

void SegmentedEntry::analyse(bool anyVolume) {
    // The flags are reset on each pass. plain_ stays true for directories, volumes without
    // segments, missing files and files smaller than one segment.
    plain_ = true;
    segmented_ = false;
    segmentPart_ = false;
    if (!head_) {
        status_ = mofs::kNotInitialized;
        return;
    }
    if ((status_ = head_->checkValid()) != 0) return;
    bool directory = false;
    if ((status_ = head_->isDirectory(directory)) != 0) return;
    if (directory) return;
    // Volumes with the kNoSegments attribute are treated as plain unless anyVolume is set.
    if (!anyVolume && head_->volumeHasAttribute(volume_feature::kNoSegments)) return;
    bool exists = false;
    // The result code of exists is ignored; only a true flag lets analysis go on.
    head_->exists(exists);
    if (!exists) return;
    baseName_ = nameOf(head_.get());
    if (!parent_) {
        parent_.set(freshEntry());
        if (!parent_) {
            status_ = mofs::kOutOfMemory;
            return;
        }
        if ((status_ = head_->getParent(parent_.get())) != 0) return;
    }
    // For example, under NumberedSuffix "clip.3" is a segment when "clip" lies beside it with
    // exactly 2097152000 bytes.
    for (const auto& [headName, index] : SegmentNameHeads(convention_, baseName_)) {
        if (headBeside(headName)) {
            segmentPart_ = true;
            return;
        }
    }
    uint64_t size = 0;
    if ((status_ = head_->getLogicalSize(size)) != 0) return;
    const auto segment = static_cast<uint64_t>(segmentSize());
    if (size < segment) return;
    // A head larger than one segment is left unsplit but not plain, so setLogicalSize and open may
    // still split it.
    plain_ = false;
    // A file of exactly one segment size is split only when a second segment lies beside it.
    CountedRef<BASE_DIR_ENTRY> next;
    // At exactly one segment size, the file counts as split only when segment 1 exists.
    segmented_ = size == segment && lookupSegment(1, next) == 0;
}

bool SegmentedEntry::headBeside(const std::string& name) const {
    CountedRef<BASE_DIR_ENTRY> candidate(freshEntry());
    if (!candidate || parent_->lookup(name.c_str(), candidate.get(), 0) != 0) return false;
    bool directory = true;
    uint64_t size = 0;
    return candidate->isDirectory(directory) == 0 && !directory &&
           candidate->getLogicalSize(size) == 0 && size == static_cast<uint64_t>(segmentSize());
}

int32_t SegmentedEntry::lookupSegment(int32_t index, CountedRef<BASE_DIR_ENTRY>& segment) const {
    std::string name;
    if (int32_t code = MakeSegmentName(convention_, baseName_, index, name)) return code;
    segment.set(freshEntry());
    if (!segment || !parent_) return mofs::kOutOfMemory;
    // The parent's quiet setting is switched on only for this lookup and then restored.
    const bool quiet = parent_->isQuiet();
    parent_->setQuiet(true);
    int32_t code = parent_->lookup(name.c_str(), segment.get(), 0);
    parent_->setQuiet(quiet);
    if (code != 0) return code;
    bool exists = false;
    segment->exists(exists);
    // An entry that looks up but does not exist reports kFileNotFound, which the scans treat as
    // the end of the file.
    return exists ? 0 : mofs::kFileNotFound;
}

int32_t SegmentedEntry::createSegment(int32_t index, CountedRef<BASE_DIR_ENTRY>& segment) const {
    std::string name;
    if (int32_t code = MakeSegmentName(convention_, baseName_, index, name)) return code;
    segment.set(freshEntry());
    if (!segment || !parent_) return mofs::kOutOfMemory;
    if (int32_t code = parent_->createFile(name.c_str(), 0, segment.get(), 1)) return code;
    // On volumes with Finder info, 4 bytes (Maker) or 8 bytes (NumberedSuffix) of the type string
    // are copied to the start of the 32-byte info. Failing to read or write the info never fails
    // the creation.
    if (head_->volumeHasAttribute(volume_feature::kFinderInfo)) {
        uint8_t info[32] = {};
        if (segment->getFinderInfo(info, nullptr) == 0) {
            const char* type = convention_ == SegmentConvention::Maker ? "SeGmMOFS" : "MPEG????";
            const std::size_t bytes = convention_ == SegmentConvention::Maker ? 4 : 8;
            std::copy(type, type + bytes, info);
            segment->setFinderInfo(info, nullptr);
        }
    }
    return 0;
}

int32_t SegmentedEntry::removeSegmentsFrom(int32_t index) const {
    for (;; ++index) {
        CountedRef<BASE_DIR_ENTRY> segment;
        const int32_t code = lookupSegment(index, segment);
        // Running out of segments or indexes ends the removal successfully.
        if (code == mofs::kFileNotFound || code == mofs::kNoRoomOnDisk) return 0;
        if (code != 0) return code;
        if (int32_t removed = segment->remove()) return removed;
    }
}

int32_t SegmentedEntry::getLogicalSize(uint64_t& size) const {
    size = 0;
    if (status_ != 0) return status_;
    // An unsplit head, even one larger than a segment, reports its own size.
    if (!segmented_) return head_->getLogicalSize(size);
    for (int32_t index = 0;; ++index) {
        CountedRef<BASE_DIR_ENTRY> segment;
        const int32_t code = lookupSegment(index, segment);
        if (code == mofs::kFileNotFound || code == mofs::kNoRoomOnDisk) return 0;
        if (code != 0) return code;
        uint64_t part = 0;
        if (int32_t sized = segment->getLogicalSize(part)) return sized;
        // For example, numbered segments of 2097152000, 2097152000 and 500 bytes sum to
        // 4194304500.
        size += part;
    }
}

int32_t SegmentedEntry::setLogicalSize(uint64_t size) {
    if (status_ != 0) return status_;
    const auto segment = static_cast<uint64_t>(segmentSize());
    // Plain files, and unsplit files that stay below one segment, are resized in place.
    if (plain_ || (!segmented_ && size < segment)) return head_->setLogicalSize(size);
    segmented_ = size >= segment;
    uint64_t remaining = size;
    int32_t index = 0;
    for (;; ++index) {
        CountedRef<BASE_DIR_ENTRY> part;
        int32_t code = lookupSegment(index, part);
        // Missing segments are created; past the last index the kNoRoomOnDisk code is returned.
        if (code == mofs::kFileNotFound) code = createSegment(index, part);
        if (code != 0) return code;
        // Each segment takes the smaller of a full segment and what remains. For example,
        // 2684354560 bytes under Maker gives segments 0 and 1 of 1073741824 bytes and segment 2 of
        // 536870912, then stops at index 2.
        if (int32_t sized = part->setLogicalSize(std::min(segment, remaining))) return sized;
        if (remaining < segment) break;
        remaining -= segment;
    }
    // Segments beyond the last one written are removed, so shrinking drops the tail.
    return removeSegmentsFrom(index + 1);
}

int32_t SegmentedEntry::remove() const {
    if (status_ != 0) return status_;
    if (!segmented_) return head_->remove();
    // Index 0 is the head's own name, so this removes the head as well.
    return removeSegmentsFrom(0);
}

int32_t SegmentedEntry::move(BASE_DIR_ENTRY* newParent, const char* newName, int32_t flags) {
    if (status_ != 0) return status_;
    // This builds a fresh default SegmentLayer rather than the active one, so the move is always a
    // single-entry move.
    if (!segmented_) return SegmentLayer().move(head_.get(), newParent, newName, flags);
    // A null or empty new name keeps the base name, so only the folder changes.
    const std::string target = newName != nullptr && *newName != '\0' ? newName : baseName_;
    for (int32_t index = 0;; ++index) {
        CountedRef<BASE_DIR_ENTRY> segment;
        const int32_t code = lookupSegment(index, segment);
        if (code == mofs::kFileNotFound || code == mofs::kNoRoomOnDisk) break;
        if (code != 0) return code;
        std::string from;
        std::string to;
        // The name results are not checked, because lookupSegment has just built the same name for
        // this index.
        MakeSegmentName(convention_, baseName_, index, from);
        MakeSegmentName(convention_, target, index, to);
        if (int32_t moved = parent_->moveEntry(from.c_str(), nullptr, newParent, to.c_str(), flags))
            return moved;
    }
    baseName_ = target;
    BASE_DIR_ENTRY* folder = newParent != nullptr ? newParent : parent_.get();
    // The head is looked up again under the new name, in the new folder or the old parent, so it
    // names the moved file.
    return folder->lookup(baseName_.c_str(), head_.get(), 0);
}

int32_t SegmentedEntry::open(uint32_t permissionWord, BASE_FILE_CHANNEL*& channel,
                             uint32_t* granted) {
    channel = nullptr;
    if (status_ != 0) return status_;
    // The file is split when it already is, or when it is at least one segment in size and the
    // caller did not ask for kPlainFile.
    const bool split = segmented_ || (!plain_ && (permissionWord & permission::kPlainFile) == 0);
    if (!split) return head_->open(permissionWord | permission::kDirect, channel, granted);
    BASE_FILE_CHANNEL* headChannel = nullptr;
    uint32_t headGranted = 0;
    if (int32_t code = head_->open(permissionWord | permission::kDirect, headChannel, &headGranted))
        return code;
    auto* segmentedChannel = new (std::nothrow) SEGMENTED_FILE_CHANNEL(headChannel, *this);
    if (segmentedChannel == nullptr) {
        headChannel->close();
        // On allocation failure the head channel is closed and handed to a CountedRef that is
        // dropped at once.
        CountedRef<BASE_FILE_CHANNEL> drop(headChannel);
        return mofs::kOutOfMemory;
    }
    channel = segmentedChannel;
    // The kDirect bit is removed from the reported grant.
    if (granted != nullptr) *granted = headGranted & ~permission::kDirect;
    return 0;
}

}  // namespace lumora
