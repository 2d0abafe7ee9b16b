#pragma once

#include <cstdint>

#include "files/model/base_common.h"

namespace lumora {

/// Abstract base of an extended attribute of an entry; no class of the local server makes one.
class BASE_EXT_ATTR : public BASE_COMMON {
  public:
    explicit BASE_EXT_ATTR(int32_t volumeType);
    ~BASE_EXT_ATTR() override;

    int32_t checkValid() override { return 0; }

    /// The attribute's type; not implemented here.
    virtual int32_t attrType();
    /// The attribute's subtype; not implemented here.
    virtual int32_t attrSubtype();
    /// The length of the attribute's data; not implemented here.
    virtual int32_t attrDataLength();
    /// The attribute's ID; not implemented here.
    virtual int32_t getAttrID(intptr_t id);
    /// Reads the attribute's data; not implemented here.
    virtual int32_t read(void* buffer, uint32_t count, uint32_t& done);

  protected:
    const char* typeName() const override;

  private:
    int32_t volumeType_;
};

}  // namespace lumora
