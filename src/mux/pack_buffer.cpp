#include "mux/pack_buffer.h"

#include <cstring>

#include "mux/pack_writers.h"
#include "runtime/assertion.h"

namespace lumora {

void CPack::Bind(uint8_t* buffer) {
    LUMORA_REQUIRE(buffer != nullptr);
    buffer_ = buffer;
    // A ring slot still holds an earlier pack: no byte of it may survive into this one.
    std::memset(buffer_, 0, kPackSize);
    InitPackHeader(buffer_);
    length_ = kPackHeaderSize;
}

}  // namespace lumora
