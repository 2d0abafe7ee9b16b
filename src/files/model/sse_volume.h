#pragma once

#include <cstdint>

#include "files/model/base_volume.h"
#include "files/model/handle_base.h"

namespace lumora {

/// The counted handle of a volume.
class SSE_VOLUME : public HandleBase<BASE_VOLUME, ObjectKind::Volume, false> {
  public:
    SSE_VOLUME() = default;
    explicit SSE_VOLUME(BASE_VOLUME* volume) : HandleBase(volume) {}
    SSE_VOLUME(const SSE_VOLUME&) = default;
    SSE_VOLUME& operator=(const SSE_VOLUME&) = default;
    virtual ~SSE_VOLUME() = default;

    /// Whether bit `bit` of the volume's state word is set; false when empty.
    virtual bool CheckAttrib(int32_t bit) const;

    /// The volume's name; -16033 when empty.
    int32_t GetName(char* buffer, int32_t size) const;
    /// Sector size, total sectors, sectors free to the caller and a reserved word; -16033 when
    /// empty.
    int32_t GetCapacity(uint64_t& sectorSize, uint64_t& totalSectors, uint64_t& freeSectors,
                        uint64_t& reserved) const;
};

}  // namespace lumora
