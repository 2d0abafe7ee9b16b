// The stream that takes writes and keeps nothing.
#pragma once

#include <ostream>

namespace lumora {

/// A stream without a buffer: every write is discarded at once, without formatting. One per
/// thread, as a failed write still sets the stream's state.
inline std::ostream& DiscardStream() {
    thread_local std::ostream stream(nullptr);
    return stream;
}

}  // namespace lumora
