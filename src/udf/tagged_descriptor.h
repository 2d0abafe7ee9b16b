#pragma once

#include <cstdint>
#include <span>

#include "udf/descriptor_tag.h"
#include "udf/field_io.h"

namespace lumora::udf {

// Base of every descriptor: a tag, a sticky status, and the write and read cycle that fills
// in and checks the tag's checksum and CRC around the fields of the body.
class TaggedDescriptor {
  public:
    virtual ~TaggedDescriptor() = default;
    TaggedDescriptor(const TaggedDescriptor&) = delete;
    TaggedDescriptor& operator=(const TaggedDescriptor&) = delete;

    // Writes the descriptor at the start of `buffer` with `location` as tag location; writes
    // nothing while the status is not good, and sets status 90 when the buffer is too short or
    // 93 when a bit-field value is wider than its field.
    void Write(std::span<uint8_t> buffer, uint32_t location);
    // Reads the descriptor from the start of `buffer`, checking checksum, identifier and CRC,
    // and every recorded length against the buffer.
    void Read(std::span<const uint8_t> buffer);
    // The stored status, or the result of validation when it is good.
    uint32_t GetStatus() const;
    // Status good, tag reset, fields cleared, defaults applied again and the length laid out
    // for them.
    void Reset();
    // The longest descriptor whose length the 16-bit CRC length can record.
    static constexpr uint32_t kMaxDescriptorLength = DescriptorTag::kSize + 0xFFFF;

    // CRC length = length - 16, or 0 below 16; a length above kMaxDescriptorLength sets
    // status 93 instead, so that the descriptor is not written with a cut length.
    void SetDescriptorLength(uint32_t length);
    uint32_t DescriptorLength() const { return tag_.crcLength + uint32_t{DescriptorTag::kSize}; }
    // Bytes of a block of `blockSize` left behind the descriptor.
    int32_t SpaceLeft(uint32_t blockSize) const;
    const DescriptorTag& Tag() const { return tag_; }

  protected:
    TaggedDescriptor(uint16_t tagIdentifier, uint32_t descriptorLength);

    // Status of the class's own fields (0 when good).
    virtual uint32_t Validate() const { return 0; }
    // Every field to its cleared value.
    virtual void Clear() {}
    // The class's default values.
    virtual void SetDefaults() {}
    // Stores the fields behind the tag.
    virtual void WriteBody(const FieldWriter& out) const = 0;
    // Loads the fields behind the tag; answers 0, or a status when a recorded length or count
    // does not fit in the buffer (checked before anything is sized from it).
    virtual uint32_t ReadBody(const FieldReader& in) = 0;
    // Bytes that the body reads before any variable part.
    virtual uint32_t FixedLength() const = 0;
    // Sets the descriptor length from the current fields; fixed-size classes keep the length
    // they were constructed with.
    virtual void Layout() { SetDescriptorLength(constructedLength_); }
    // Makes `status` the descriptor's status, so that it is not written until reset.
    void SetStatus(uint32_t status) { status_ = status; }

  private:
    DescriptorTag tag_;
    uint32_t status_ = 0;
    uint32_t constructedLength_;
};

}  // namespace lumora::udf
