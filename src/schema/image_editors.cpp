/*
 * Implements the image script's editors. DirEntry counts and searches a folder tree, and
 * DirEntryArray inserts entries and finds them by exact name. FileDescriptor stores a source
 * folder's file reference and resolves it, and ImageFolders appends folder items. Each insert
 * passes a prototype tree or a given tree to EditChild at an index and wraps the result in the
 * typed editor.
 */
#include "schema/image_editors.h"

#include <stdexcept>
#include <vector>

#include "files/references/file_ref.h"
#include "runtime/strings.h"
#include "tree/accessor.h"

namespace lumora::Image {

DirEntryArray DirEntry::Entries() {
    return DirEntryArray(GetEntries());
}

uint32_t DirEntry::CountDescendants(uint32_t* folders) {
    if (!GetIsDirectory()) return 0;
    // Walks with a stack of its own: a scanned folder tree may be deeper than the call stack.
    uint32_t total = 0;
    // Every folder found pushes its own entries, so the walk is depth-first in reverse order; only
    // the totals matter.
    std::vector<DirEntryArray> pending{Entries()};
    while (!pending.empty()) {
        DirEntryArray entries = pending.back();
        pending.pop_back();
        for (size_t i = 0; i < entries.GetCount(); ++i) {
            DirEntry entry = entries.At(i);
            // Files and folders both count. For a folder holding a file and a subfolder of two
            // files, the total is 4 and *folders grows by 1.
            ++total;
            if (!entry.GetIsDirectory()) continue;
            if (folders != nullptr) ++*folders;
            pending.push_back(entry.Entries());
        }
    }
    return total;
}

bool DirEntry::FindChild(std::string_view name, DirEntry& entry) {
    // This is checked first because Entries() would create the array, with undo, for a folder that
    // has none.
    if (!HasChild("entries")) return false;
    return Entries().Find(name, entry);
}

DirEntry DirEntryArray::Insert(size_t index) {
    return DirEntry(EditChild(EmptyTreePrototype(), index));
}

DirEntry DirEntryArray::InsertTreeAt(const AVTree& entry, size_t index) {
    return DirEntry(EditChild(&entry, index));
}

bool DirEntryArray::Find(std::string_view name, DirEntry& entry) {
    for (size_t i = 0; i < GetCount(); ++i) {
        DirEntry element = At(i);
        // The first match wins, so a later entry with the same name is never returned.
        if (element.GetName() == name) {
            entry = element;
            return true;
        }
    }
    return false;
}

bool DirEntryArray::Contains(std::string_view name) {
    DirEntry entry;
    return Find(name, entry);
}

DirEntry DirEntryArray::FindByName(std::string_view name) {
    DirEntry entry;
    if (!Find(name, entry)) throw std::runtime_error("Entry Not Found");
    return entry;
}

bool FileDescriptor::IsUsable() {
    // GetFileRef creates an empty "file_ref" when none is stored.
    FileRef reference(GetFileRef());
    return reference.IsValid() && !reference.IsEmpty() && !GetIsAuthoringScript();
}

void FileDescriptor::SetFile(const FileSpec& folder, const FileSpec& base) {
    // The scratch tree, owned by the node reference, holds the reference built relative to the
    // base until SetFileRef stores it in the item.
    AVTreeNodeRef scratch(new AVTree("file_ref"));
    FileRef reference(scratch.AsTree(), folder, base);
    SetFileRef(reference);
}

FileSpec FileDescriptor::GetFileSpec(const FileSpec& base) {
    FileRef reference(GetFileRef());
    // A base that is invalid or missing falls back to resolving the reference alone.
    if (base.IsValid() && base.Exists()) {
        return reference.ResolveAgainst(base, FileRefResolveFlags(), DefaultFileLocator());
    }
    return reference.Resolve(FileRefResolveFlags(), DefaultFileLocator());
}

FileDescriptor ImageFolders::Append() {
    // GetCount() as the index puts the new item after the last one.
    return FileDescriptor(EditChild(EmptyTreePrototype(), GetCount()));
}

}  // namespace lumora::Image

namespace lumora {

std::u16string WidenIdentifier(std::string_view text) {
    std::u16string wide;
    // When the code-page conversion fails, ToWide gives one unit per byte.
    if (!StringUtil::CodePageToWide(text, wide)) wide = StringUtil::ToWide(text);
    return wide;
}

}  // namespace lumora
