/*
 * Presents a split file as one channel. Segment 0 is the head's own channel; segments 1 to 255 are
 * opened on demand beside it in the parent folder, named from the base name and convention.
 * segmentChannel is the only way to a segment and walks the segments in order, so open slots form
 * a run from 0; with create set, it also pads each earlier segment to the segment size. Reads,
 * writes and setEof split the whole-file position fPos into a segment index and an offset using
 * the fixed segment size, and getEof sums segment sizes up to the first missing segment.
 */
#include "files/segmented/segmented_file_channel.h"

#include <algorithm>

#include "files/model/base_dir_entry.h"
#include "files/model/file_system_registry.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/segmented/segmented_entry.h"

namespace lumora {

SEGMENTED_FILE_CHANNEL::SEGMENTED_FILE_CHANNEL(BASE_FILE_CHANNEL* head, const SegmentedEntry& entry)
    : BASE_FILE_CHANNEL(*head),
      parent_(entry.parent()),
      baseName_(entry.baseName()),
      convention_(entry.convention()),
      segmentSize_(static_cast<uint64_t>(entry.segmentSize())) {
    // Slot 0 holds the head channel, and close() closes it along with the other segments.
    segments_[0].set(head);
}

SEGMENTED_FILE_CHANNEL::~SEGMENTED_FILE_CHANNEL() {
    if (!closed_) close();
}

int32_t SEGMENTED_FILE_CHANNEL::checkValid() {
    // Segment 0 is the one slot this channel cannot reopen, because openSegment reads segment 0's
    // volume type to find a file system.
    return segments_[0] ? 0 : mofs::kOutOfMemory;
}

int32_t SEGMENTED_FILE_CHANNEL::getDirEntry(BASE_DIR_ENTRY* entry) {
    if (int32_t code = validate()) return code;
    return segments_[0]->getDirEntry(entry);
}

int32_t SEGMENTED_FILE_CHANNEL::openSegment(int32_t index, bool create) {
    BaseFileSystem* fileSystem = FileSystemRegistry::Lookup(segments_[0]->volumeType());
    CountedRef<BASE_DIR_ENTRY> entry(fileSystem != nullptr ? fileSystem->newDirEntry() : nullptr);
    if (!entry || !parent_) return mofs::kOutOfMemory;
    std::string name;
    if (int32_t code = MakeSegmentName(convention_, baseName_, index, name)) return code;
    // The lookup runs with the parent set quiet, and the parent's earlier setting is put back
    // straight after; a failed lookup counts as a missing segment, not as an error.
    const bool quiet = parent_->isQuiet();
    parent_->setQuiet(true);
    int32_t code = parent_->lookup(name.c_str(), entry.get(), 0);
    parent_->setQuiet(quiet);
    bool exists = false;
    if (code == 0) entry->exists(exists);
    if (!exists) {
        // Without create, kFileNotFound tells getEof and read that the file ends before this
        // segment.
        if (!create) return mofs::kFileNotFound;
        if ((code = parent_->createFile(name.c_str(), 0, entry.get(), 1)) != 0) return code;
    }
    BASE_FILE_CHANNEL* opened = nullptr;
    // Each segment opens with this channel's permission plus kDirect, and its channel stays in the
    // slot for reuse.
    if ((code = entry->open(permission() | permission::kDirect, opened, nullptr)) != 0) return code;
    segments_[static_cast<std::size_t>(index)].set(opened);
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::segmentChannel(int32_t index, bool create,
                                               BASE_FILE_CHANNEL*& channel) {
    channel = nullptr;
    // An index beyond the 256 slots gives kNoRoomOnDisk, which read treats as the end of the file.
    if (index < 0 || index >= kMaxSegments) return mofs::kNoRoomOnDisk;
    for (int32_t i = 0; i <= index; ++i) {
        auto& slot = segments_[static_cast<std::size_t>(i)];
        if (!slot) {
            if (int32_t code = openSegment(i, create)) return code;
        }
        if (create && i < index) {
            // Every segment before the last is exactly one segment size long.
            uint64_t size = 0;
            if (int32_t code = slot->getEof(size)) return code;
            // Padding only grows a segment. With a segment size of 1000, writing into segment 2
            // while segment 1 holds 400 bytes first extends segment 1 to 1000.
            if (size < segmentSize_) {
                if (int32_t code = slot->setEof(segmentSize_)) return code;
            }
        }
    }
    channel = segments_[static_cast<std::size_t>(index)].get();
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::setPos(int64_t& position, SeekMode mode) {
    if (int32_t code = validate()) return code;
    int64_t base = 0;
    if (mode == SeekMode::FromCurrent) base = static_cast<int64_t>(fPos);
    if (mode == SeekMode::FromEnd) {
        uint64_t size = 0;
        if (int32_t code = getEof(size)) return code;
        base = static_cast<int64_t>(size);
    }
    const int64_t target = base + position;
    // Only a negative result is refused; a position past the end is kept as it is.
    if (target < 0) return setError(mofs::kParameterError);
    fPos = static_cast<uint64_t>(target);
    position = target;
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::getEof(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    for (int32_t index = 0; index < kMaxSegments; ++index) {
        BASE_FILE_CHANNEL* channel = nullptr;
        const int32_t code = segmentChannel(index, false, channel);
        // The first missing segment ends the file, so the size is the sum so far; any other
        // failure is passed on.
        if (code == mofs::kFileNotFound) return 0;
        if (code != 0) return code;
        uint64_t part = 0;
        if (int32_t sized = channel->getEof(part)) return sized;
        size += part;
    }
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::setEof(uint64_t size) {
    if (int32_t code = validate()) return code;
    uint64_t remaining = size;
    int32_t index = 0;
    for (;; ++index) {
        BASE_FILE_CHANNEL* channel = nullptr;
        if (int32_t code = segmentChannel(index, true, channel)) return code;
        // Each segment takes a full segment size until less than one remains. With a segment size
        // of 1000, a size of 2500 gives 1000, 1000 and 500 in segments 0 to 2, 2000 gives 1000,
        // 1000 and an empty segment 2, and 0 leaves segment 0 empty.
        if (int32_t code = channel->setEof(std::min(segmentSize_, remaining))) return code;
        if (remaining < segmentSize_) break;
        remaining -= segmentSize_;
    }
    // Each segment after the last one kept is closed and dropped from its slot, and its file is
    // removed, stopping at the first name that cannot be built or found.
    for (int32_t later = index + 1; later < kMaxSegments; ++later) {
        auto& slot = segments_[static_cast<std::size_t>(later)];
        if (slot) {
            slot->close();
            slot.set(nullptr);
        }
        BaseFileSystem* fileSystem = FileSystemRegistry::Lookup(segments_[0]->volumeType());
        CountedRef<BASE_DIR_ENTRY> entry(fileSystem != nullptr ? fileSystem->newDirEntry()
                                                               : nullptr);
        std::string name;
        if (!entry || MakeSegmentName(convention_, baseName_, later, name) != 0) break;
        bool exists = false;
        if (parent_->lookup(name.c_str(), entry.get(), 0) == 0) entry->exists(exists);
        if (!exists) break;
        if (int32_t code = entry->remove()) return code;
    }
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::read(void* buffer, uint32_t count, uint32_t& done, int32_t flags,
                                     CompletionRecord*) {
    done = 0;
    if (int32_t code = validate()) return code;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (done < count) {
        // With a segment size of 1000, fPos 1900 and count 300 read 100 bytes from segment 1 at
        // offset 900, then 200 bytes from segment 2 at offset 0.
        const auto index = static_cast<int32_t>(fPos / segmentSize_);
        BASE_FILE_CHANNEL* channel = nullptr;
        const int32_t code = segmentChannel(index, false, channel);
        // Running past the last segment is the end of the file, not an error: the call succeeds,
        // with done holding what was read.
        if (code == mofs::kFileNotFound || code == mofs::kNoRoomOnDisk) return 0;
        if (code != 0) return code;
        int64_t offset = static_cast<int64_t>(fPos % segmentSize_);
        if (int32_t placed = channel->setPos(offset, SeekMode::FromStart)) return placed;
        const auto ask = static_cast<uint32_t>(
            std::min<uint64_t>(count - done, segmentSize_ - static_cast<uint64_t>(offset)));
        uint32_t got = 0;
        const int32_t readCode = channel->read(bytes + done, ask, got, flags, nullptr);
        done += got;
        fPos += got;
        if (readCode != 0) return readCode;
        // A short read from any segment ends the call, even when a later segment exists.
        if (got < ask) return 0;
    }
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::write(const void* buffer, uint32_t count, int32_t flags,
                                      CompletionRecord*) {
    if (int32_t code = validate()) return code;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    uint32_t written = 0;
    while (written < count) {
        const auto index = static_cast<int32_t>(fPos / segmentSize_);
        BASE_FILE_CHANNEL* channel = nullptr;
        if (int32_t code = segmentChannel(index, true, channel)) return code;
        int64_t offset = static_cast<int64_t>(fPos % segmentSize_);
        if (int32_t placed = channel->setPos(offset, SeekMode::FromStart)) return placed;
        const auto part = static_cast<uint32_t>(
            std::min<uint64_t>(count - written, segmentSize_ - static_cast<uint64_t>(offset)));
        // The segment's write reports no count, so the whole part counts as written once it
        // returns 0.
        if (int32_t code = channel->write(bytes + written, part, flags, nullptr)) return code;
        written += part;
        fPos += part;
    }
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::flush() {
    if (int32_t code = validate()) return code;
    for (auto& slot : segments_) {
        // Slots fill from 0 upward, so the first empty slot ends the open run.
        if (!slot) break;
        if (int32_t code = slot->flush()) return code;
    }
    return 0;
}

int32_t SEGMENTED_FILE_CHANNEL::close() {
    int32_t first = 0;
    for (auto& slot : segments_) {
        if (!slot) continue;
        const int32_t code = slot->close();
        // Every slot is closed even after a failure, and the first nonzero code is the one
        // returned.
        if (first == 0) first = code;
    }
    closed_ = true;
    openFlag = false;
    fCloseFlag = false;
    return first;
}

}  // namespace lumora
