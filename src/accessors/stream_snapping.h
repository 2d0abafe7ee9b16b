// Entry points and stream boundaries of a program chain moved onto real entry points of the
// media (group-of-pictures starts), read through the script's session files.
#pragma once

#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "accessors/stream_accessor.h"

namespace lumora {

/// Moves every entry point of the program chain that lies on a stream of one of its video
/// tracks onto the stream's entry point at or before it. A session file that cannot be opened
/// raises 'BRer' 1, a failing stream open or seek 'DVer' with the stream's code; entry points
/// moved before the error keep their new times.
void SnapEntryPointsToStreams(const CPGCArrayAccessor& pgc);

/// Moves the stream's elementary-stream start back onto an entry point and ends its play time
/// on the entry point at or before its old end (or at the stream's end). Both are worked out
/// before either is written, so a failure changes nothing.
void SnapStreamStartToEntryPoint(CStreamArrayAccessor& stream, const CLumoraAccessor& root);

}  // namespace lumora
