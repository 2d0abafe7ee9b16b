// Writes UDF descriptors one after another into a stream, stamping each with its sector.
#pragma once

#include <cstdint>

#include "streams/rt_stream.h"
#include "udf/tagged_descriptor.h"

namespace lumora::imaging {

/// Keeps the sector and the offset inside it of the next byte a stream receives, so that every
/// descriptor can record the sector it starts in.
class DescriptorWriter {
  public:
    /// The answer for a descriptor longer than a sector ("Bad sector size").
    static constexpr int kBadSectorSize = -16025;

    /// Sets the stream and the position; the stream's write position must agree with it.
    void Init(rt_stream* stream, uint32_t baseSector, uint32_t currentSector, uint32_t byteOffset,
              int32_t flag);
    /// Writes the first length bytes of the descriptor (at most 2048, else -16025).
    int WriteDescriptor(udf::TaggedDescriptor& descriptor, uint32_t length);
    /// Writes count zero bytes.
    int WriteZeros(uint32_t count);

    uint32_t CurrentSector() const { return currentSector_; }
    uint32_t ByteOffset() const { return byteOffset_; }

  private:
    void Advance(uint32_t count);

    rt_stream* stream_ = nullptr;
    uint32_t baseSector_ = 0;
    uint32_t currentSector_ = 0;
    uint32_t byteOffset_ = 0;
    int32_t flag_ = 0;
};

}  // namespace lumora::imaging
