// The stream that takes writes and keeps nothing.
#pragma once

#include <ostream>

namespace lumora {

/// A stream without a buffer: every write is discarded at once, without formatting.
inline std::ostream& DiscardStream() {
    static std::ostream stream(nullptr);
    return stream;
}

}  // namespace lumora
