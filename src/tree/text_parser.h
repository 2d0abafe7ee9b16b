// Reading AVTree text back into nodes.
#pragma once

#include <iosfwd>

#include "tree/node.h"

namespace lumora {

/// Deepest nesting of trees and arrays the reader accepts; the writer refuses deeper ones.
inline constexpr int kMaxParseDepth = 256;
/// Longest identifier or number token the reader accepts (quoted strings have no limit); the
/// writer refuses longer names.
inline constexpr size_t kMaxTokenLength = 4095;

/// Parses one item from the stream and returns its node with no handle (the caller adopts it).
/// Throws std::runtime_error "Error parsing AVTree: line N; <message>" or
/// "Urecognized node at line N"; characters after the item are not read.
AVTreeNode* ParseAVTree(std::istream& in);

}  // namespace lumora
