/*
 * Drives every descriptor's write and read around a sticky status: once a step fails, Write does
 * nothing until Reset. Write validates, checks the buffer size, stages the body in a zeroed copy,
 * writes the tag over that copy and only then copies it out. Read checks the checksum, identifier,
 * CRC and fixed length before the subclass's ReadBody sees the buffer, and then validates.
 */
#include "udf/tagged_descriptor.h"

#include <algorithm>
#include <vector>

#include "udf/status.h"

namespace lumora::udf {

TaggedDescriptor::TaggedDescriptor(uint16_t tagIdentifier, uint32_t descriptorLength)
    : tag_(tagIdentifier), constructedLength_(descriptorLength) {
    // constructedLength_ is kept so that Layout can restore this length after Reset.
    SetDescriptorLength(descriptorLength);
}

void TaggedDescriptor::SetDescriptorLength(uint32_t length) {
    if (length > kMaxDescriptorLength) {
        status_ = kStatusValueTooWide;
        return;
    }
    // A 512-byte descriptor records a CRC length of 496.
    tag_.crcLength =
        length < DescriptorTag::kSize ? 0 : static_cast<uint16_t>(length - DescriptorTag::kSize);
}

int32_t TaggedDescriptor::SpaceLeft(uint32_t blockSize) const {
    // Negative when the descriptor overruns the block: a 142-byte descriptor in a 128-byte block
    // gives -14.
    return static_cast<int32_t>(blockSize) - static_cast<int32_t>(DescriptorLength());
}

uint32_t TaggedDescriptor::GetStatus() const {
    // A stored failure wins; otherwise validation runs again on each call.
    return status_ != 0 ? status_ : Validate();
}

void TaggedDescriptor::Reset() {
    status_ = 0;
    tag_.Reset();
    // Clear runs before SetDefaults so the defaults are not wiped, and Layout runs last because a
    // length may depend on the fields.
    Clear();
    SetDefaults();
    Layout();
}

void TaggedDescriptor::Write(std::span<uint8_t> buffer, uint32_t location) {
    if (status_ != 0) return;
    status_ = Validate();
    if (status_ != 0) return;
    // Both lengths are checked because the body may write more bytes than the recorded descriptor
    // length.
    if (buffer.size() < DescriptorLength() || buffer.size() < FixedLength()) {
        status_ = kStatusDoesNotFit;
        return;
    }
    // The body goes to a copy first, so that a refused value leaves the buffer untouched. The
    // copy starts zeroed: a byte no field writes must not carry the caller's old contents
    // into the range the CRC covers.
    size_t length = std::max(DescriptorLength(), FixedLength());
    std::vector<uint8_t> staged(length, 0);
    bool tooWide = false;
    WriteBody(FieldWriter(std::span<uint8_t>(staged), 0, &tooWide));
    if (tooWide) {
        status_ = kStatusValueTooWide;
        return;
    }
    tag_.location = location;
    // The tag is written after the body so that its checksum and CRC are taken over the finished
    // bytes.
    tag_.Write(staged);
    std::copy(staged.begin(), staged.end(), buffer.begin());
}

void TaggedDescriptor::Read(std::span<const uint8_t> buffer) {
    // Captured before ReadFields overwrites the tag; 0 accepts any identifier.
    uint16_t expected = tag_.IsKnownIdentifier();
    if (DescriptorTag::CheckChecksum(buffer) != 0) {
        status_ = kStatusBadChecksum;
        return;
    }
    tag_.ReadFields(buffer);
    if (expected != 0 && tag_.IsKnownIdentifier() != expected) {
        status_ = kStatusWrongIdentifier;
        return;
    }
    status_ = DescriptorTag::CheckCRC(buffer);
    if (status_ != 0) return;
    if (buffer.size() < FixedLength()) {
        status_ = kStatusDoesNotFit;
        return;
    }
    status_ = ReadBody(FieldReader(buffer));
    // Validation runs only after a good body read.
    if (status_ == 0) status_ = Validate();
}

}  // namespace lumora::udf
