/*
 * Forwards volume queries from a counted handle to the BASE_VOLUME it holds, answering false or
 * kOutOfMemory when it holds nothing.
 */
#include "files/model/sse_volume.h"

#include "files/model/mofs_codes.h"

namespace lumora {

bool SSE_VOLUME::CheckAttrib(int32_t bit) const {
    return object_ != nullptr && object_->checkAttrib(bit);
}

int32_t SSE_VOLUME::GetName(char* buffer, int32_t size) const {
    if (object_ == nullptr) return mofs::kOutOfMemory;
    return object_->getName(buffer, size);
}

int32_t SSE_VOLUME::GetCapacity(uint64_t& sectorSize, uint64_t& totalSectors, uint64_t& freeSectors,
                                uint64_t& reserved) const {
    if (object_ == nullptr) return mofs::kOutOfMemory;
    return object_->getCapacity(sectorSize, totalSectors, freeSectors, reserved);
}

}  // namespace lumora
