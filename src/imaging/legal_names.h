// Legal ISO 9660, Joliet and UDF names for every entry of the image directory tree, each unique
// among its siblings, and the name order of every folder.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "imaging/dir_entry_info.h"

namespace lumora::imaging {

/// The lengths the names may have, in bytes (ISO 9660) or 16-bit units (Joliet, UDF).
struct LegalNameLimits {
    /// Long ISO 9660 names (30 characters, case kept) instead of short upper-case ones (12).
    bool long_iso9660_names = false;
    size_t joliet = 110;
    size_t udf = 128;

    size_t Iso9660() const { return long_iso9660_names ? 30 : 12; }
};

/// The names given so far to the children of one folder, per file system.
struct SiblingNames {
    std::set<std::string, std::less<>> iso9660;
    std::set<std::u16string, std::less<>> joliet;
    std::set<std::u16string, std::less<>> udf;
};

/// A unique ISO 9660 name for the entry name among the set, added to the set; 'DVer' -27304
/// when none can be made.
std::string LegalIso9660Name(std::string_view name, const LegalNameLimits& limits,
                             SiblingNames& siblings);
/// A unique Joliet name for the 16-bit name, added to the set; 'DVer' -27306 when none.
std::u16string LegalJolietName(std::u16string_view name, const LegalNameLimits& limits,
                               SiblingNames& siblings);
/// A unique UDF name for the 16-bit name, added to the set; 'DVer' -27308 when none.
std::u16string LegalUdfName(std::u16string_view name, const LegalNameLimits& limits,
                            SiblingNames& siblings);

/// Stores "name_iso9660", "name_joliet" and "name_udf" in the root (against empty sets) and in
/// every entry below it, each unique among its siblings. Entries named before a failure keep
/// their names.
void GenerateLegalNames(ImagerLib::DirEntryInfo root, const LegalNameLimits& limits);

/// Sorts the entries of the folder and of every folder below it by their "name", byte by byte
/// as unsigned values, a prefix first; entries with equal names keep their order.
void SortDirectories(ImagerLib::DirEntryInfo folder);

}  // namespace lumora::imaging
