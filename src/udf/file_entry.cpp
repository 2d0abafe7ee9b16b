/*
 * Encodes and decodes file entries by walking one table of fixed-field offsets with either a
 * FieldWriter or a FieldReader, so both directions share a single layout. The extended attribute
 * area and the allocation descriptors follow the 176 fixed bytes in that order. Layout recomputes
 * the descriptor length from their sizes after every change. ReadBody checks the recorded L_EA and
 * L_AD against the buffer and the largest recordable length before anything is sized.
 */
#include "udf/file_entry.h"

#include "udf/status.h"

namespace lumora::udf {
namespace {

// Self is const when writing and mutable when reading, so an offset changed here changes both
// directions; L_EA and L_AD at 168 and 172 stay outside because writing derives them from the
// areas.
template <class Self, class Io>
void Fields(Self& d, const Io& io) {
    io.Part(16, d.icbTag);
    io.Number(36, d.uid);
    io.Number(40, d.gid);
    io.Bits(44, 4, d.permissions_all, d.permissions_reserved);
    io.Number(48, d.fileLinkCount);
    io.Number(50, d.recordFormat);
    io.Number(51, d.recordDisplayAttr);
    io.Number(52, d.recordLength);
    io.Number(56, d.infoLength);
    io.Number(64, d.logicalBlocksRecorded);
    io.Part(72, d.accessTime);
    io.Part(84, d.modifyTime);
    io.Part(96, d.attributeTime);
    io.Number(108, d.checkpoint);
    io.Part(112, d.extAttrICB);
    io.Part(128, d.implementID);
    io.Number(160, d.uniqueID);
}

}  // namespace

FileEntry::FileEntry(size_t count, int type)
    : TaggedDescriptor(kTagIdentifier, kFixedLength), allocDescs_(count, type & 7) {
    // The type is kept in the ICB tag flags as well as in the table, so the recorded type names
    // the kind of entries that follow.
    icbTag.flags_adType.value = static_cast<uint32_t>(type & 7);
    Layout();
}

void FileEntry::Layout() {
    SetDescriptorLength(kFixedLength + LenExtendedAttr() + LenAllocDesc());
}

// Only the fixed-field slice is reset, so allocDescs_ keeps its type; restoring flags_adType keeps
// the tag in agreement with it.
void FileEntry::Clear() {
    uint32_t type = icbTag.flags_adType.value;
    static_cast<FileEntryFields&>(*this) = {};
    icbTag.flags_adType.value = type;
}

uint32_t FileEntry::PrepareBuffer(uint32_t blockSize, uint32_t length) {
    // The old area is dropped first, so SpaceLeft measures room without it and every failure
    // leaves the entry with no area.
    extendedAttrs_.clear();
    Layout();
    if (length == 0) return kStatusGood;
    // A negative SpaceLeft is tested before the cast, which would otherwise turn it into a huge
    // unsigned room.
    if (SpaceLeft(blockSize) < 0 || static_cast<uint32_t>(SpaceLeft(blockSize)) < length) {
        return kStatusDoesNotFit;
    }
    if (length % 4 != 0) return kStatusBadAttributeLength;
    extendedAttrs_.assign(length, 0);
    Layout();
    return kStatusGood;
}

uint32_t FileEntry::SetAllocation(uint32_t blockSize, size_t count, int type) {
    type &= 7;
    icbTag.flags_adType.value = static_cast<uint32_t>(type);
    // Checked before the table is sized, so that a huge count allocates nothing.
    uint64_t needed =
        uint64_t{kFixedLength} + LenExtendedAttr() + uint64_t{ADTable::EntrySize(type)} * count;
    if (needed > blockSize) {
        allocDescs_.Resize(0, type);
        Layout();
        return kStatusDoesNotFit;
    }
    allocDescs_.Resize(count, type);
    Layout();
    return kStatusGood;
}

void FileEntry::WriteBody(const FieldWriter& out) const {
    Fields(*this, out);
    // Both lengths come from the live areas, so they always match the bytes written after them.
    out.Number(168, LenExtendedAttr());
    out.Number(172, LenAllocDesc());
    if (!extendedAttrs_.empty()) out.Raw(kFixedLength, extendedAttrs_);
    out.Part(kFixedLength + LenExtendedAttr(), allocDescs_);
}

uint32_t FileEntry::ReadBody(const FieldReader& in) {
    uint32_t lenEA = 0;
    uint32_t lenAD = 0;
    in.Number(168, lenEA);
    in.Number(172, lenAD);
    // Summed in 64 bits so two lengths near the 32-bit limit cannot wrap past the check.
    const uint64_t areas = uint64_t{lenEA} + lenAD;
    if (areas > in.Available(kFixedLength) || kFixedLength + areas > kMaxDescriptorLength) {
        return kStatusDoesNotFit;
    }
    Fields(*this, in);
    int type = icbTag.AllocationType();
    // Reserved types 4 to 7 are refused before EntrySize is asked for them.
    if (type < 0) return kStatusReservedAllocationType;
    // The descriptor area must hold whole entries only.
    if (lenAD % ADTable::EntrySize(type) != 0) return kStatusPartialAllocationDescriptor;
    extendedAttrs_.assign(lenEA, 0);
    if (lenEA != 0) in.Raw(kFixedLength, extendedAttrs_);
    allocDescs_.ResizeForBytes(lenAD, type);
    in.Part(kFixedLength + lenEA, allocDescs_);
    SetDescriptorLength(kFixedLength + lenEA + lenAD);
    return 0;
}

}  // namespace lumora::udf
