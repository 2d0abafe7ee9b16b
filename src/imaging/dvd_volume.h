// The identifiers and dates of the image's volume descriptors, kept under "volume_params" of
// the root entry of the image directory tree.
#pragma once

#include <string>

#include "tree/accessor.h"

namespace lumora::ImagerLib {

// (operation name, value type, key): eight wide identifiers, then four narrow date strings.
#define LUMORA_DVD_VOLUME_KEYS(X)                                      \
    X(VolumeId, std::u16string, "volume_id")                           \
    X(VolumeSetId, std::u16string, "volume_set_id")                    \
    X(PublisherId, std::u16string, "publisher_id")                     \
    X(DataPreparerId, std::u16string, "data_preparer_id")              \
    X(ApplicationId, std::u16string, "application_id")                 \
    X(AbstractFileId, std::u16string, "abstract_file_id")              \
    X(CopyrightFileId, std::u16string, "copyright_file_id")            \
    X(BibliographicFileId, std::u16string, "bibliographic_file_id")    \
    X(VolumeCreationDate, std::string, "volume_creation_date")         \
    X(VolumeModificationDate, std::string, "volume_modification_date") \
    X(VolumeExpirationDate, std::string, "volume_expiration_date")     \
    X(VolumeEffectiveDate, std::string, "volume_effective_date")

/// An accessor over the "volume_params" tree; a value equal to the default (empty) removes the
/// child, and writes leave no undo record.
class DVDVolume : public CAVTreeAccessor {
  public:
    explicit DVDVolume(AVTree* tree = nullptr) : CAVTreeAccessor(tree) {}

    /// Throws BadAccessorExcept ("DVDVolume") without a tree.
    void CheckValid() const override;

#define LUMORA_DECLARE_ACCESSORS(Name, Type, key) \
    Type Get##Name() const;                       \
    void Set##Name(const Type& value);
    LUMORA_DVD_VOLUME_KEYS(LUMORA_DECLARE_ACCESSORS)
#undef LUMORA_DECLARE_ACCESSORS
};

}  // namespace lumora::ImagerLib
