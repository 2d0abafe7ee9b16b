// Encoding of a highlight stream: its "HL_Info" parameters into the 694-byte record file.
#pragma once

#include <cstdint>

#include "sessions/base_stream.h"

namespace lumora {

class DVDStream;

/// Writes the highlight record of the stream's "HL_Info" value at time 0 to the stream's raw
/// file and records it (RawFile, AUInfoSize 694). The record is made in memory first and the
/// file replaced whole, so a failure never leaves an empty or partial file behind and never
/// destroys a record written before. Answers 0; -19012 when the first progress call asks to
/// stop; the code of a coded error (the parameters' -20001, the file's -19013 ...); -19016 for
/// any other failure. A failure removes the stream's RawFile reference.
int32_t EncodeHLIStream(DVDStream& stream, StreamProgressProc progress, void* user);

}  // namespace lumora
