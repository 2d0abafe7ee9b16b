#include "imaging/legal_names.h"

#include <optional>
#include <vector>

#include "imaging/imaging_messages.h"
#include "runtime/strings.h"

namespace lumora::imaging {
namespace {

// Candidates "~1" to "~65534" are tried before a name is given up.
constexpr int kLastSuffix = 65534;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// How much of the name a cut at length keeps: never half a UTF-8 sequence or a surrogate pair.
size_t CutPoint(std::string_view name, size_t length) {
    size_t cut = std::min(length, name.size());
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

size_t CutPoint(std::u16string_view name, size_t length) {
    size_t cut = std::min(length, name.size());
    if (cut > 0 && cut < name.size() && IsHighSurrogate(name[cut - 1])) --cut;
    return cut;
}

// The name when it fits and no sibling has it; otherwise its head and the first free "~n". Every
// name is checked against the set, so that two names that become equal never share one.
template <class Char, class Set>
std::optional<std::basic_string<Char>> MakeUnique(std::basic_string_view<Char> name, size_t limit,
                                                  const Set& names) {
    if (name.size() <= limit && !names.contains(name)) return std::basic_string<Char>(name);
    for (int i = 1; i <= kLastSuffix; ++i) {
        const std::string digits = "~" + std::to_string(i);
        if (digits.size() > limit) return std::nullopt;
        std::basic_string<Char> candidate(name.substr(0, CutPoint(name, limit - digits.size())));
        candidate.append(digits.begin(), digits.end());
        if (!names.contains(candidate)) return candidate;
    }
    return std::nullopt;
}

bool IsAsciiAlphanumeric(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Control characters and * / : ; ? \ are what the long-name file systems refuse.
template <class Char>
bool IsRefusedInLongNames(Char c) {
    const auto unit = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
    return unit <= 0x1F || unit == '*' || unit == '/' || unit == ':' || unit == ';' ||
           unit == '?' || unit == '\\';
}

template <class Char>
std::basic_string<Char> ReplaceRefused(std::basic_string_view<Char> name) {
    std::basic_string<Char> legal(name);
    for (Char& c : legal) {
        if (IsRefusedInLongNames(c)) c = Char('_');
    }
    return legal;
}

// Upper-case letters and digits, "_" for anything else; only the last full stop stays.
std::string ShortIso9660Characters(std::string_view name) {
    std::string legal(name);
    bool dot_kept = false;
    for (size_t i = legal.size(); i-- > 0;) {
        const auto c = static_cast<unsigned char>(legal[i]);
        if (c == '.' && !dot_kept) {
            dot_kept = true;
        } else if (IsAsciiAlphanumeric(c)) {
            if (c >= 'a' && c <= 'z') legal[i] = static_cast<char>(c - 'a' + 'A');
        } else {
            legal[i] = '_';
        }
    }
    return legal;
}

std::optional<std::string> UniqueIso9660Name(std::string_view name, const LegalNameLimits& limits,
                                             const SiblingNames& siblings) {
    if (limits.long_iso9660_names) {
        return MakeUnique<char>(ReplaceRefused<char>(name), limits.Iso9660(), siblings.iso9660);
    }
    const std::string legal = ShortIso9660Characters(name);
    const bool has_dot = legal.find('.') != std::string::npos;
    // The full stop does not count against the limit, as long as it survives the shortening.
    std::optional<std::string> unique =
        MakeUnique<char>(legal, limits.Iso9660() + (has_dot ? 1 : 0), siblings.iso9660);
    if (unique && has_dot && unique->find('.') == std::string::npos) {
        unique = MakeUnique<char>(legal, limits.Iso9660(), siblings.iso9660);
    }
    return unique;
}

std::u16string WithoutByteOrderMarks(std::u16string_view name) {
    std::u16string legal;
    legal.reserve(name.size());
    for (char16_t unit : name) {
        if (unit != u'\uFEFF' && unit != u'\uFFFE') legal.push_back(unit);
    }
    return legal;
}

void NameEntry(ImagerLib::DirEntryInfo& entry, const LegalNameLimits& limits,
               SiblingNames& siblings) {
    const std::string name = entry.GetName();
    std::u16string wide = entry.GetNamew();
    // Entries added by hand rather than by the scanner may carry only the narrow name.
    if (wide.empty() && !name.empty()) wide = WidenIdentifier(name);
    entry.SetNameIso9660(LegalIso9660Name(name, limits, siblings));
    entry.SetNameJoliet(LegalJolietName(wide, limits, siblings));
    entry.SetNameUdf(LegalUdfName(wide, limits, siblings));
}

}  // namespace

std::string LegalIso9660Name(std::string_view name, const LegalNameLimits& limits,
                             SiblingNames& siblings) {
    std::optional<std::string> unique = UniqueIso9660Name(name, limits, siblings);
    if (!unique) kNoLegalIso9660Name.Raise(name);
    siblings.iso9660.insert(*unique);
    return *unique;
}

std::u16string LegalJolietName(std::u16string_view name, const LegalNameLimits& limits,
                               SiblingNames& siblings) {
    std::optional<std::u16string> unique =
        MakeUnique<char16_t>(ReplaceRefused<char16_t>(name), limits.joliet, siblings.joliet);
    if (!unique) kNoLegalJolietName.Raise(StringUtil::Utf16ToUtf8(name));
    siblings.joliet.insert(*unique);
    return *unique;
}

std::u16string LegalUdfName(std::u16string_view name, const LegalNameLimits& limits,
                            SiblingNames& siblings) {
    std::optional<std::u16string> unique =
        MakeUnique<char16_t>(WithoutByteOrderMarks(name), limits.udf, siblings.udf);
    if (!unique) kNoLegalUdfName.Raise(StringUtil::Utf16ToUtf8(name));
    siblings.udf.insert(*unique);
    return *unique;
}

void GenerateLegalNames(ImagerLib::DirEntryInfo root, const LegalNameLimits& limits) {
    SiblingNames root_names;
    NameEntry(root, limits, root_names);
    // Folder by folder with a stack of its own; each folder's children get fresh sets.
    std::vector<ImagerLib::DirEntryInfo> folders{root};
    while (!folders.empty()) {
        ImagerLib::DirEntryInfo folder = folders.back();
        folders.pop_back();
        SiblingNames siblings;
        const size_t count = folder.ChildCount();
        for (size_t i = 0; i < count; ++i) {
            ImagerLib::DirEntryInfo child = folder.ChildAt(i);
            NameEntry(child, limits, siblings);
            if (child.GetIsDirectory()) folders.push_back(child);
        }
    }
}

void SortDirectories(ImagerLib::DirEntryInfo folder) {
    std::vector<ImagerLib::DirEntryInfo> folders{folder};
    while (!folders.empty()) {
        ImagerLib::DirEntryInfo current = folders.back();
        folders.pop_back();
        if (!current.GetIsDirectory()) continue;
        AVTreeNode* entries = current.AsTree()->FindChild("entries");
        if (entries == nullptr || entries->NodeType() != tArray) continue;
        // std::string compares its bytes as unsigned values, a prefix first.
        entries->AsArray()->StableSort([](const AVTreeNode& a, const AVTreeNode& b) {
            return ImagerLib::EntryName(a) < ImagerLib::EntryName(b);
        });
        const size_t count = current.ChildCount();
        for (size_t i = 0; i < count; ++i) {
            ImagerLib::DirEntryInfo child = current.ChildAt(i);
            if (child.GetIsDirectory()) folders.push_back(child);
        }
    }
}

}  // namespace lumora::imaging
