// Writing nodes as AVTree text.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "tree/node.h"

namespace lumora {

/// Writes the node as a document (indentation 0, no index) when the stream is good; stream
/// errors stay in the stream's state. Throws before writing anything when a name cannot be read
/// back or a value has no text form.
void WriteAVTree(std::ostream& out, const AVTreeNode& node);
/// Appends the node's text as a document to the string, the same text the stream form writes;
/// throws, leaving the string as it was, where that refuses the node.
void WriteAVTree(std::string& out, const AVTreeNode& node);
std::ostream& operator<<(std::ostream& out, const AVTreeNode& node);

/// Writes count tab characters (nothing when count is below 1).
void WriteTabs(std::ostream& out, int count);

/// True when the reader would take the name for a literal rather than a name ("true", "false").
bool IsLiteralWord(std::string_view name);

}  // namespace lumora
