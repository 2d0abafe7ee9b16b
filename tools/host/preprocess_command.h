// The host's "preprocess" command: each media file to its session file by the export its kind
// needs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lumora::host {

/// What a file is taken for, by its name and (for MPEG video) its pictures.
enum class MediaKind { Video, Still, Wav, MovieSound, AviVideo, Bitmap, Unknown };

/// The kind of the file: ".m2v"/".mpv" video (a still when it holds one picture), ".wav",
/// ".mov", ".avi", ".bmp"; the suffix is matched without regard to case.
MediaKind KindOfFile(const std::string& path);

/// Preprocesses every operand in turn; stops at the first failure (exit 1) or stop (exit 130).
/// Files made for an operand that did not finish are removed.
int Preprocess(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err);

}  // namespace lumora::host
