// Encoding of a highlight stream under the name its callers use.
#pragma once

#include <cstdint>

#include "sessions/core/base_stream.h"

namespace lumora {

class DVDStream;

/// Writes the stream's highlight record; the same as HLIStream::Encode.
int32_t EncodeHLIStream(DVDStream& stream, StreamProgressProc progress, void* user);

}  // namespace lumora
