#pragma once

#include <memory>
#include <string>

#include "tree/editor_base.h"
#include "tree/editor_keys.h"

namespace lumora::FileReference {

/// The keys of an "alias" element: what a server keeps to find a file's volume again.
class aliasEditorBase : public EditorBase {
  public:
    static inline const StringEditorKey kAlias{"alias", ""};
    static inline const LongEditorKey kOperatingSystem{"OperatingSystem", 0};

    aliasEditorBase() = default;
    explicit aliasEditorBase(const EditorRecord& record);

    /// The prototype for the empty path, null for anything else.
    static EditorBase* Resolve(const std::string& path);
    static EditorClassKey& ClassKey();
    static std::unique_ptr<EditorBase>& Prototype();
};

/// The keys of an "entryInformation" element: the location record a server writes of an entry.
class entryInformationEditorBase : public EditorBase {
  public:
    static inline const StringEditorKey kFileName{"FileName", ""};
    static inline const LongEditorKey kOperatingSystem{"OperatingSystem", 0};
    static inline const LongEditorKey kParentDirEntry{"ParentDirEntry", 0};
    static inline const StringEditorKey kVolumeName{"VolumeName", ""};

    entryInformationEditorBase() = default;
    explicit entryInformationEditorBase(const EditorRecord& record);

    /// The prototype for the empty path, null for anything else.
    static EditorBase* Resolve(const std::string& path);
    static EditorClassKey& ClassKey();
    static std::unique_ptr<EditorBase>& Prototype();
};

/// The keys and children of a "FileReference" element: where a document's file is.
class FileReferenceEditorBase : public EditorBase {
  public:
    static inline const StringEditorKey kFullPathName{"FullPathName", ""};
    static inline const StringEditorKey kMacAlias{"MacAlias", ""};
    static inline const StringEditorKey kMacPath{"MacPath", ""};
    static inline const LongEditorKey kOperatingSystem{"OperatingSystem", 0};
    static inline const StringEditorKey kPath{"Path", ""};
    static inline const LongEditorKey kVersion{"version", 0};

    FileReferenceEditorBase() = default;
    explicit FileReferenceEditorBase(const EditorRecord& record);

    /// The "alias" child, added (and recorded) when absent.
    EditorRecord GetAlias();
    /// The "entryInformation" child, added (and recorded) when absent.
    EditorRecord GetEntryInformation();

    /// Its own prototype for the empty path; paths below "alias" or "entryInformation" go to
    /// that child's resolver; null for anything else.
    static EditorBase* Resolve(const std::string& path);
    /// The same resolver, under the name the generated schemas call it by.
    static EditorBase* ChildSchema(const std::string& path) { return Resolve(path); }
    static EditorClassKey& ClassKey();
    static std::unique_ptr<EditorBase>& Prototype();

  protected:
    /// Reads a key of the element.
    template <class Key>
    typename Key::Value Read(const Key& key) const {
        return key.Get(AsTree());
    }
    /// Writes a key of the element through the undo recorders.
    template <class Key>
    void Write(const Key& key, const typename Key::Value& value) {
        key.Set(AsTree(), value, GetUndoAccessor());
    }
};

}  // namespace lumora::FileReference
