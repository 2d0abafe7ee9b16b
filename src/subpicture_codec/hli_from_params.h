// The 694 bytes of highlight information made from a highlight parameter tree.
#pragma once

#include "records/byte_stream.h"
#include "tree/node.h"

namespace lumora {

/// Writes the highlight information of the tree (button counts, times, colour schemes and the
/// buttons of "buttons1".."buttons3") to out: exactly 694 bytes, or nothing when a key is
/// missing or of the wrong kind (the document tree's error passes out), a value does not fit
/// its field (std::runtime_error naming the key), or the buttons do not fit the 36 entries
/// ('DVer' kSubpictureTableOverflow).
void WriteHLIFromParams(const AVTreeNode& params, ByteSink& out);

}  // namespace lumora
