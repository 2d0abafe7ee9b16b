// The imager's view of one entry of the image directory tree: the schema keys of an image entry
// plus the keys the scanner, the naming, the layout and the writers store beside them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "schema/image_editors.h"

namespace lumora::ImagerLib {

class DVDVolume;

/// Bytes of "finderInfo": 16 of Finder information, then 16 of extended Finder information.
inline constexpr size_t kFinderInfoSize = 32;

// The typed keys of an entry with accessors: (operation name, value type, key). 32-bit keys are
// unsigned, 64-bit keys signed.
#define LUMORA_DIR_ENTRY_INFO_KEYS(X)                         \
    X(Namew, std::u16string, "namew")                         \
    X(Pathname, std::string, "pathname")                      \
    X(Extent, uint32_t, "extent")                             \
    X(ResourceExtent, uint32_t, "resource_extent")            \
    X(CreationDate, uint32_t, "creationDate")                 \
    X(ModifiedDate, uint32_t, "modifiedDate")                 \
    X(RecordingDate, std::string, "recording_date")           \
    X(DirectoryNumber, uint32_t, "directory_number")          \
    X(DirectoryNumberUdf, uint32_t, "directory_number_udf")   \
    X(DirectorySizeUdf, uint32_t, "directory_size_udf")       \
    X(ExtentUdf, uint32_t, "extent_udf")                      \
    X(SectorsUdf, uint32_t, "sectors_udf")                    \
    X(NeedsSectorHeader, bool, "needs_sector_header")         \
    X(LinkCount, uint32_t, "link_count")                      \
    X(ProtectionSystemType, uint32_t, "protectionSystemType") \
    X(RawSize, int64_t, "raw_size")                           \
    X(CookedSize, int64_t, "cooked_size")                     \
    X(ResourceSize, uint32_t, "resourceSize")                 \
    X(Cgms, uint32_t, "cgms")                                 \
    X(ExtentJoliet, uint32_t, "extent_joliet")                \
    X(SectorsJoliet, uint32_t, "sectors_joliet")              \
    X(NameIso9660, std::string, "name_iso9660")               \
    X(NameJoliet, std::u16string, "name_joliet")              \
    X(NameUdf, std::u16string, "name_udf")                    \
    X(AliasPathName, std::string, "AliasPathName")            \
    X(IsAV, bool, "IsAV")                                     \
    X(IsStream, bool, "IsStream")

/// An image directory entry with the imager's keys. Its writes go straight into the node and
/// leave no undo record; a value equal to the key's default removes the child.
class DirEntryInfo : public Image::DirEntry {
  public:
    /// A view on no node.
    DirEntryInfo() = default;
    /// A view on the node, with the document root as auxiliary tree and no undo history.
    DirEntryInfo(AVTreeMultiNode* node, AVTreeNode* aux);
    /// A view on the same node as the entry editor, sharing its root and history.
    explicit DirEntryInfo(const Image::DirEntry& entry);

#define LUMORA_DECLARE_ACCESSORS(Name, Type, key) \
    Type Get##Name() const;                       \
    void Set##Name(const Type& value);
    LUMORA_DIR_ENTRY_INFO_KEYS(LUMORA_DECLARE_ACCESSORS)
#undef LUMORA_DECLARE_ACCESSORS

    /// Copies the 32 bytes of "finderInfo" (zeros when absent) into the buffer.
    void GetFinderInfo(uint8_t* info) const;
    /// Stores the 32 bytes; all zeros removes the key.
    void SetFinderInfo(const uint8_t* info);

    /// The entry's path inside the image: the names from the root down, joined by "/".
    std::string GetFullPath() const;
    /// The first entry below this folder, depth first in array order, whose "pathname" equals
    /// the path byte for byte; an invalid view when none does or this entry is a file.
    DirEntryInfo FindByPathname(std::string_view path) const;
    /// The volume descriptor settings kept under this (root) entry's "volume_params", created
    /// as an empty tree when absent.
    DVDVolume GetVolume();

    /// The number of elements of the entry's "entries" array (0 when absent).
    size_t ChildCount() const;
    /// A view on element index of "entries"; the entry must have that many.
    DirEntryInfo ChildAt(size_t index) const;

  private:
    AVTree* Tree() const;
};

/// The "name" of an entry node read without an editor; empty when it has none.
std::string_view EntryName(const AVTreeNode& entry);

}  // namespace lumora::ImagerLib
