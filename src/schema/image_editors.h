// The typed editors of the image script that this subsystem gives: directory entries and their
// arrays, source folders, mastering and layer options, and the identifier widening of the fill.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/paths/file_location.h"
#include "schema/generated/image_entries_bases.h"
#include "schema/generated/image_script_bases.h"
#include "tree/editor_containers.h"

namespace lumora::Image {

class DirEntryArray;

/// One file or folder of an image's directory-entry tree.
class DirEntry : public DirEntryEditorBase {
  public:
    using DirEntryEditorBase::DirEntryEditorBase;
    EditorBase* Clone() const override { return new DirEntry(*this); }

    /// The entries of this folder, the array created (with undo) when absent.
    DirEntryArray Entries();
    /// Files and folders below this entry at any depth, 0 for a file; adds the number of
    /// folders among them to *folders when it is given (without resetting it).
    uint32_t CountDescendants(uint32_t* folders);
    /// Sets entry to the first child of this folder named exactly so; false on a miss (and for
    /// a folder without an "entries" array, which is not created).
    bool FindChild(std::string_view name, DirEntry& entry);
};

/// The entries of a folder; new entries are empty trees named by the item tag.
class DirEntryArray : public EditorArray<DirEntry> {
  public:
    explicit DirEntryArray(const EditorArrayHandle& handle)
        : EditorArray<DirEntry>(handle, handle.GetClassKey()) {}
    EditorBase* Clone() const override { return new DirEntryArray(*this); }

    /// Inserts an empty entry before the index (at the end when beyond it), with undo.
    DirEntry Insert(size_t index);
    /// Inserts an empty entry at the end.
    DirEntry Append() { return Insert(GetCount()); }
    /// Inserts a copy of the entry tree before the index, with undo; the new element's editor.
    DirEntry InsertTreeAt(const AVTree& entry, size_t index);
    /// Inserts a copy of the entry tree at the end, with undo.
    DirEntry AppendTree(const AVTree& entry) { return InsertTreeAt(entry, GetCount()); }

    /// Sets entry to the first element whose name equals the name byte for byte; false on a miss.
    bool Find(std::string_view name, DirEntry& entry);
    /// Whether an element has exactly this name.
    bool Contains(std::string_view name);
    /// The first element with exactly this name; a miss throws std::runtime_error
    /// "Entry Not Found".
    DirEntry FindByName(std::string_view name);
};

/// One source folder of the image: a file reference to the folder and its scanned tree.
class FileDescriptor : public ImageFolderEditorBase {
  public:
    using ImageFolderEditorBase::ImageFolderEditorBase;
    EditorBase* Clone() const override { return new FileDescriptor(*this); }

    /// Whether the item names a folder the scanner may read: a stored, non-empty reference,
    /// and not the authoring script. Creates an empty "file_ref" when absent.
    bool IsUsable();
    /// Stores a reference to the folder, relative to the base folder where they share one.
    void SetFile(const FileSpec& folder, const FileSpec& base);
    /// The folder the reference points to, resolved against the base when that exists.
    FileSpec GetFileSpec(const FileSpec& base);
    /// The root entry of the folder's tree, created when absent.
    DirEntry RootEntry() { return DirEntry(GetDirEntry()); }
};

/// The source folders of the image.
class ImageFolders : public EditorArray<FileDescriptor> {
  public:
    explicit ImageFolders(const EditorArrayHandle& handle)
        : EditorArray<FileDescriptor>(handle, handle.GetClassKey()) {}
    EditorBase* Clone() const override { return new ImageFolders(*this); }

    /// Appends an empty folder item, with undo.
    FileDescriptor Append();
};

class LayerOptions : public LayerOptionsEditorBase {
  public:
    using LayerOptionsEditorBase::LayerOptionsEditorBase;
    EditorBase* Clone() const override { return new LayerOptions(*this); }
};

class MasterOptions : public MasterOptionsEditorBase {
  public:
    using MasterOptionsEditorBase::MasterOptionsEditorBase;
    EditorBase* Clone() const override { return new MasterOptions(*this); }

    /// The layer options, created (with undo) when absent.
    LayerOptions Layers() { return LayerOptions(GetLayers()); }
};

class ImageOptions : public ImageOptionsEditorBase {
  public:
    using ImageOptionsEditorBase::ImageOptionsEditorBase;
    EditorBase* Clone() const override { return new ImageOptions(*this); }

    /// The mastering options, created (with undo) when absent.
    MasterOptions Master() { return MasterOptions(GetMaster()); }
};

/// One row of the additions: the protection settings of one file of the video or audio folder.
class FileInfo : public ImageAdditionsEditorBase {
  public:
    using ImageAdditionsEditorBase::ImageAdditionsEditorBase;
    EditorBase* Clone() const override { return new FileInfo(*this); }
};

/// The rows of the additions; new rows are empty trees named by the item tag, with undo.
class ImageAdditions : public EditorArray<FileInfo> {
  public:
    explicit ImageAdditions(const EditorArrayHandle& handle)
        : EditorArray<FileInfo>(handle, handle.GetClassKey()) {}
    EditorBase* Clone() const override { return new ImageAdditions(*this); }
};

/// One row of the protected-file table: a VOB or AOB file's sectors and protection byte.
class VobTable : public VobTableEditorBase {
  public:
    using VobTableEditorBase::VobTableEditorBase;
    EditorBase* Clone() const override { return new VobTable(*this); }
};

/// The rows of the protected-file table; new rows are empty trees named by the item tag.
class VobTableArray : public EditorArray<VobTable> {
  public:
    explicit VobTableArray(const EditorArrayHandle& handle)
        : EditorArray<VobTable>(handle, handle.GetClassKey()) {}
    EditorBase* Clone() const override { return new VobTableArray(*this); }
};

/// The results of building the image.
class ImageInfo : public ImageInfoEditorBase {
  public:
    using ImageInfoEditorBase::ImageInfoEditorBase;
    EditorBase* Clone() const override { return new ImageInfo(*this); }

    /// The protected-file table, created (with undo) when absent.
    VobTableArray VobTables() { return VobTableArray(GetVobTable()); }
};

class ImageSource : public ImageSourceEditorBase {
  public:
    using ImageSourceEditorBase::ImageSourceEditorBase;
    EditorBase* Clone() const override { return new ImageSource(*this); }

    /// The source folders, created (with undo) when absent.
    ImageFolders Folders() { return ImageFolders(GetFolders()); }
};

/// The image script's root: its options, additions, results and sources.
class ImageScript : public ImageScriptEditorBase {
  public:
    using ImageScriptEditorBase::ImageScriptEditorBase;
    EditorBase* Clone() const override { return new ImageScript(*this); }

    /// Each child below is created (with undo) when absent.
    ImageOptions Options() { return ImageOptions(GetOptions()); }
    ImageAdditions Additions() { return ImageAdditions(GetAdditions()); }
    ImageInfo Info() { return ImageInfo(GetInfo()); }
    ImageSource Source() { return ImageSource(GetSource()); }
};

}  // namespace lumora::Image

namespace lumora {

/// An identifier for the volume descriptors: the text as UTF-8 when it is valid UTF-8, else
/// one unit per byte.
std::u16string WidenIdentifier(std::string_view text);

}  // namespace lumora
