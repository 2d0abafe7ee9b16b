/*
 * Writes descriptors and runs of zeros to a stream while keeping a sector number and a byte offset
 * in step with each write, so every descriptor is stamped with the sector it starts in.
 */
#include "imaging/descriptor_writer.h"

#include <array>
#include <span>

namespace lumora::imaging {

void DescriptorWriter::Init(rt_stream* stream, uint32_t baseSector, uint32_t currentSector,
                            uint32_t byteOffset, int32_t flag) {
    stream_ = stream;
    baseSector_ = baseSector;
    currentSector_ = currentSector;
    byteOffset_ = byteOffset;
    flag_ = flag;
}

void DescriptorWriter::Advance(uint32_t count) {
    // The sum is taken in 64 bits so a large count cannot overflow; offset 1500 plus 1000 bytes
    // moves one sector on, to offset 452.
    uint64_t offset = uint64_t{byteOffset_} + count;
    currentSector_ += static_cast<uint32_t>(offset / 2048);
    byteOffset_ = static_cast<uint32_t>(offset % 2048);
}

int DescriptorWriter::WriteDescriptor(udf::TaggedDescriptor& descriptor, uint32_t length) {
    if (length > 2048) return kBadSectorSize;
    // The buffer is a zeroed full sector; only its first length bytes reach the stream.
    std::array<uint8_t, 2048> buffer{};
    descriptor.Write(buffer, currentSector_);
    if (uint32_t status = descriptor.GetStatus(); status != 0) return static_cast<int>(status);
    if (int status = stream_->GetStatus(); status != 0) return status;
    int32_t done = 0;
    if (int result = stream_->Write(buffer.data(), static_cast<int32_t>(length), &done);
        result != 0) {
        return result;
    }
    Advance(length);
    return 0;
}

int DescriptorWriter::WriteZeros(uint32_t count) {
    if (int status = stream_->GetStatus(); status != 0) return status;
    int32_t done = 0;
    if (int result = stream_->WriteZeros(static_cast<int32_t>(count), &done); result != 0) {
        return result;
    }
    Advance(count);
    return 0;
}

}  // namespace lumora::imaging
