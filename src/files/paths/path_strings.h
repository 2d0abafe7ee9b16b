#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumora {

/// The separator of the host's paths.
inline constexpr char kPathSeparator = '/';
/// The mark before a file name's extension.
inline constexpr char kExtensionMark = '.';
/// The step to the parent folder in a relative path.
inline constexpr std::string_view kParentStep = "../";
/// A length limit that never cuts.
inline constexpr std::size_t kNoLengthLimit = static_cast<std::size_t>(-1);
/// The longest folder-plus-name the engine makes for a companion file, before its extension.
inline constexpr std::size_t kMadeNameLimit = 240;

/// The name part: one trailing separator dropped, then the text after the last separator cut to
/// maxLength; a path without a separator comes back whole and uncut.
std::string FileNameOfPath(std::string_view path, std::size_t maxLength = kNoLengthLimit);
std::u16string FileNameOfPath(std::u16string_view path, std::size_t maxLength = kNoLengthLimit);

/// The name part (cut to 256 characters) without the text from its last full stop on.
std::string BaseNameOfPath(std::string_view path);
std::u16string BaseNameOfPath(std::u16string_view path);

/// One trailing separator dropped, then everything up to and including the last separator; a
/// path without a separator comes back whole.
std::string FolderOfPath(std::string_view path);
std::u16string FolderOfPath(std::u16string_view path);

/// The text after the last full stop of the name part; empty when the name has none.
std::string FileExtension(std::string_view path);
std::u16string FileExtension(std::u16string_view path);

/// The volume of the path: "/" for an absolute path, empty for a relative one.
std::string VolumeOfPath(std::string_view path);
std::u16string VolumeOfPath(std::u16string_view path);

/// The path below its volume: an absolute path without its leading separators; a relative path
/// unchanged.
std::string PathWithoutVolume(std::string_view path);
std::u16string PathWithoutVolume(std::u16string_view path);

/// The name with every full stop replaced by an underscore.
std::string DotsToUnderscores(std::string_view name);

/// Path and name joined by exactly one separator (none when either is empty).
std::string AppendPathComponent(std::string_view path, std::string_view name);

/// Whether the last character is a separator (false for the empty path).
bool EndsWithSeparator(std::string_view path);

/// Whether the path is relative: not empty and not starting with a separator. Stored relative
/// paths start with "./" or "../".
bool IsRelativePath(std::string_view path);

/// The path with a separator appended unless it ends with one.
std::string EnsureTrailingSeparator(std::string_view path);

/// The absolute path relative to the base folder when both share a folder below the root:
/// "./rest" inside the base, "../" once per folder of the base below the shared part otherwise.
/// A relative path, an empty base or a path that shares only the root comes back unchanged.
std::string MakeRelativePath(std::string_view path, std::string_view base);

/// The stored form of a path: every "%" written as "%25", so that the text reads back unchanged.
std::string ToForwardSlashes(std::string_view path);

/// A stored path read back: every "%" followed by two hexadecimal digits becomes that byte; any
/// other "%" is kept as it is.
std::string FromForwardSlashes(std::string_view text);

/// The path with the extension appended unless its name already ends with it. Raises 'MFer'
/// -16021 when folder and name together are longer than 240 characters, because cutting the name
/// would let two files share one companion file.
std::string AppendExtensionWithin240(std::string_view path, std::string_view extension);

/// The session file of a media file: ".ses" appended (see AppendExtensionWithin240).
std::string MakeSessionFileName(std::string_view path);
/// The companion file with ".m2v".
std::string MakeM2vFileName(std::string_view path);
/// The companion file with ".mpeg".
std::string MakeMpegFileName(std::string_view path);
/// The companion file with ".abs".
std::string MakeAbsFileName(std::string_view path);
/// The companion file with ".bin".
std::string MakeBinFileName(std::string_view path);
/// The companion file with ".wav".
std::string MakeWavFileName(std::string_view path);
/// The companion file with ".ac3".
std::string MakeAc3FileName(std::string_view path);
/// The companion file with ".lnk".
std::string MakeLinkFileName(std::string_view path);

}  // namespace lumora
