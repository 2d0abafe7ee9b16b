// Session and stream files on disk: AVTree text with CRLF line ends, replaced whole on save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tree/node_ref.h"

namespace lumora {

/// Reads a whole AVTree text file; lines may end in CRLF or LF. Answers the root node, or an
/// empty handle when the file cannot be opened; a file that is not AVTree text raises the
/// parser's std::runtime_error.
AVTreeNodeRef ReadTreeFile(const std::string& path);

/// Writes the node as an AVTree text document with CRLF line ends. The text goes to a new file
/// beside the old one, which is flushed and closed, checked, and then renamed over the old one,
/// so the old file survives any failure. Answers 0 or failCode (the reason goes to the debug
/// output).
int32_t WriteTreeFile(const std::string& path, const AVTreeNode& node, int32_t failCode);

/// Replaces the file at the path with the bytes in the same way: a new file beside it, written,
/// flushed, closed and renamed over the old one; nothing is left behind on failure. Answers 0 or
/// failCode (the reason goes to the debug output).
int32_t WriteFileReplacing(const std::string& path, std::string_view bytes, int32_t failCode);

/// Gives the file its Mac type and creator where the volume keeps them; a failure only goes to the
/// debug output, since the file itself is complete.
void StampTypeAndCreator(const std::string& path, const char (&type)[5], const char (&creator)[5]);

}  // namespace lumora
