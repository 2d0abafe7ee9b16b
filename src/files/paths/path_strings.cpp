/*
 * Splits and joins the engine's slash-separated path texts, in 8-bit and 16-bit forms, and names
 * companion files. The name, base-name and folder helpers share templates that work on string
 * views and first drop one trailing slash, so "/a/b/" and "/a/b" give the same name and folder.
 * Relative paths, percent escaping and companion names are built on these. The companion-name
 * helpers raise kFileNameTooLong through ThrowIfMFErrMsg when the folder and name would not fit
 * within kMadeNameLimit.
 */
#include "files/paths/path_strings.h"

#include <algorithm>
#include <string>

#include "files/model/mofs_codes.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The longest name the base-name helpers keep before cutting the extension. It applies only when
// the path holds a slash, since fileNameOf answers a slashless path whole.
constexpr std::size_t kBaseNameLimit = 256;

template <typename Char>
std::basic_string_view<Char> withoutTrailingSeparator(std::basic_string_view<Char> path) {
    // Only one trailing slash goes, so the name of "/a/b/" is "b", while "/a/b//" answers an empty
    // name.
    if (!path.empty() && path.back() == Char('/')) path.remove_suffix(1);
    return path;
}

template <typename Char>
std::basic_string<Char> fileNameOf(std::basic_string_view<Char> path, std::size_t maxLength) {
    path = withoutTrailingSeparator(path);
    const std::size_t slash = path.rfind(Char('/'));
    // maxLength cuts only a name that follows a slash; a path without one comes back whole.
    if (slash == std::basic_string_view<Char>::npos) return std::basic_string<Char>(path);
    return std::basic_string<Char>(path.substr(slash + 1, maxLength));
}

template <typename Char>
std::basic_string<Char> baseNameOf(std::basic_string_view<Char> path) {
    std::basic_string<Char> name = fileNameOf(path, kBaseNameLimit);
    // The cut is at the last dot, so "a.tar.gz" gives "a.tar" and ".profile" gives an empty name.
    const std::size_t dot = name.rfind(Char('.'));
    if (dot != std::basic_string<Char>::npos) name.resize(dot);
    return name;
}

template <typename Char>
std::basic_string<Char> folderOf(std::basic_string_view<Char> path) {
    path = withoutTrailingSeparator(path);
    const std::size_t slash = path.rfind(Char('/'));
    // The folder keeps its final slash ("/a/b" gives "/a/"); a path with no slash is answered as
    // its own folder.
    if (slash == std::basic_string_view<Char>::npos) return std::basic_string<Char>(path);
    return std::basic_string<Char>(path.substr(0, slash + 1));
}

template <typename Char>
std::basic_string<Char> extensionOf(std::basic_string_view<Char> path) {
    const std::basic_string<Char> name = fileNameOf(path, kNoLengthLimit);
    const std::size_t dot = name.rfind(Char('.'));
    if (dot == std::basic_string<Char>::npos) return {};
    return name.substr(dot + 1);
}

template <typename Char>
std::basic_string<Char> volumeOf(std::basic_string_view<Char> path) {
    // Paths have a single root volume: an absolute path answers "/", any other an empty text.
    if (path.empty() || path.front() != Char('/')) return {};
    return std::basic_string<Char>(1, Char('/'));
}

template <typename Char>
std::basic_string<Char> withoutVolume(std::basic_string_view<Char> path) {
    while (!path.empty() && path.front() == Char('/')) path.remove_prefix(1);
    return std::basic_string<Char>(path);
}

// The value of one hex digit of either case, or -1, which FromForwardSlashes reads as no escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string FileNameOfPath(std::string_view path, std::size_t maxLength) {
    return fileNameOf(path, maxLength);
}

std::u16string FileNameOfPath(std::u16string_view path, std::size_t maxLength) {
    return fileNameOf(path, maxLength);
}

std::string BaseNameOfPath(std::string_view path) {
    return baseNameOf(path);
}

std::u16string BaseNameOfPath(std::u16string_view path) {
    return baseNameOf(path);
}

std::string FolderOfPath(std::string_view path) {
    return folderOf(path);
}

std::u16string FolderOfPath(std::u16string_view path) {
    return folderOf(path);
}

std::string FileExtension(std::string_view path) {
    return extensionOf(path);
}

std::u16string FileExtension(std::u16string_view path) {
    return extensionOf(path);
}

std::string VolumeOfPath(std::string_view path) {
    return volumeOf(path);
}

std::u16string VolumeOfPath(std::u16string_view path) {
    return volumeOf(path);
}

std::string PathWithoutVolume(std::string_view path) {
    return withoutVolume(path);
}

std::u16string PathWithoutVolume(std::u16string_view path) {
    return withoutVolume(path);
}

std::string DotsToUnderscores(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
        if (c == kExtensionMark) c = '_';
    }
    return result;
}

std::string AppendPathComponent(std::string_view path, std::string_view name) {
    std::string joined(path);
    // The separator goes in only where neither side brings one and both are non-empty, so joining
    // never doubles it and an empty path answers the name alone.
    if (!path.empty() && !EndsWithSeparator(path) && !name.empty() &&
        name.front() != kPathSeparator) {
        joined += kPathSeparator;
    }
    joined += name;
    return joined;
}

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && path.back() == kPathSeparator;
}

bool IsRelativePath(std::string_view path) {
    return !path.empty() && path.front() != kPathSeparator;
}

std::string EnsureTrailingSeparator(std::string_view path) {
    std::string result(path);
    if (!EndsWithSeparator(result)) result += kPathSeparator;
    return result;
}

std::string MakeRelativePath(std::string_view path, std::string_view base) {
    // A relative or empty path, or an empty base, comes back unchanged.
    if (path.empty() || base.empty() || IsRelativePath(path)) return std::string(path);
    const std::string folder = EnsureTrailingSeparator(base);
    const std::size_t shorter = std::min(path.size(), folder.size());
    std::size_t shared = 0;
    while (shared < shorter && path[shared] == folder[shared]) ++shared;
    // k is the last separator inside the common prefix, so a prefix that ends in the middle of a
    // name falls back to the last whole shared folder.
    const std::size_t k = path.substr(0, shared).rfind(kPathSeparator);
    // Sharing only the root says nothing about where the two live: keep the path absolute.
    if (k == std::string_view::npos || k == 0) return std::string(path);
    std::string relative;
    // One parent step is added per folder of the base below the shared one. When the base is the
    // shared folder itself, no step is added and the answer is "." followed by the rest of the
    // path from its separator.
    for (std::size_t i = k + 1; i < folder.size(); ++i) {
        if (folder[i] == kPathSeparator) relative += kParentStep;
    }
    if (relative.empty()) relative.push_back('.');
    // The rest of the path is taken after k when the steps already end in a separator and from k
    // otherwise, so exactly one separator joins them.
    relative += relative.back() == kPathSeparator ? path.substr(k + 1) : path.substr(k);
    return relative;
}

std::string ToForwardSlashes(std::string_view path) {
    std::string stored;
    stored.reserve(path.size());
    for (char c : path) {
        // Only the percent sign is escaped, as %25, so the text passes through FromForwardSlashes
        // unchanged: "%41" is stored as "%2541" and read back as "%41".
        if (c == '%') {
            stored += "%25";
        } else {
            stored += c;
        }
    }
    return stored;
}

std::string FromForwardSlashes(std::string_view text) {
    std::string path;
    path.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign followed by two hex digits is decoded; one too near the end, or before
        // other characters, is kept literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                path += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += text[i];
    }
    return path;
}

std::string AppendExtensionWithin240(std::string_view path, std::string_view extension) {
    const bool hasFolder =
        withoutTrailingSeparator(path).find(kPathSeparator) != std::string_view::npos;
    const std::string folder = hasFolder ? FolderOfPath(path) : std::string();
    std::string name = FileNameOfPath(path);
    // The check uses the name before the extension is added, and it is skipped when the folder
    // alone exceeds kMadeNameLimit.
    if (hasFolder && folder.size() <= kMadeNameLimit &&
        name.size() > kMadeNameLimit - folder.size()) {
        ThrowIfMFErrMsg(mofs::kFileNameTooLong,
                        "File name too long: folder and name of \"" + std::string(path) +
                            "\" exceed " + std::to_string(kMadeNameLimit) +
                            " characters, so no \"" + std::string(extension) +
                            "\" file can be named beside it");
    }
    // A name that already ends in the extension is kept, so a second call adds nothing. A trailing
    // separator is dropped: "/m/clip/" becomes "/m/clip" plus the extension.
    if (!name.ends_with(extension)) name += extension;
    return folder + name;
}

// Each of these names one companion file through AppendExtensionWithin240 and shares its length
// check and its rule for an extension already present.
std::string MakeSessionFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".ses");
}

std::string MakeM2vFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".m2v");
}

std::string MakeMpegFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".mpeg");
}

std::string MakeAbsFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".abs");
}

std::string MakeBinFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".bin");
}

std::string MakeWavFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".wav");
}

std::string MakeAc3FileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".ac3");
}

std::string MakeLinkFileName(std::string_view path) {
    return AppendExtensionWithin240(path, ".lnk");
}

}  // namespace lumora
