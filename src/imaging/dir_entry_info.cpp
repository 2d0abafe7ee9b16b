/*
 * Reads and edits directory entries stored as tree nodes. Each entry is a tree whose "entries"
 * array holds its children, and a named key for each field gives typed get and set access. Paths
 * and searches walk this shape with loops and an explicit stack instead of recursion.
 */
#include "imaging/dir_entry_info.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "files/paths/path_strings.h"
#include "imaging/dvd_volume.h"
#include "tree/accessor.h"

namespace lumora::ImagerLib {
namespace {

// Defines one key per field in LUMORA_DIR_ENTRY_INFO_KEYS, named k plus the field name and built
// with a default-constructed value; the accessor macro below uses the same list.
#define LUMORA_DEFINE_KEY(Name, Type, key) const AccessorComponentKey<Type> k##Name{key, Type()};
LUMORA_DIR_ENTRY_INFO_KEYS(LUMORA_DEFINE_KEY)
#undef LUMORA_DEFINE_KEY

const AccessorComponentKey<std::string> kFinderInfo{"finderInfo",
                                                    std::string(kFinderInfoSize, '\0')};

// The entry that holds the node in its "entries" array, or null for the root.
AVTreeMultiNode* ParentEntry(const AVTreeMultiNode* node) {
    // A node counts as a child only through the shape entry, then "entries" array, then node; any
    // other shape is treated as the root.
    AVTreeMultiNode* array = node->GetParent();
    if (array == nullptr || array->NodeType() != tArray) return nullptr;
    AVTreeMultiNode* entry = array->GetParent();
    if (entry == nullptr || entry->NodeType() != tTree) return nullptr;
    return entry;
}

const AVTreeArray* EntriesOf(const AVTree* entry) {
    const AVTreeNode* entries = entry->FindChild("entries");
    if (entries == nullptr || entries->NodeType() != tArray) return nullptr;
    return entries->AsArray();
}

}  // namespace

DirEntryInfo::DirEntryInfo(AVTreeMultiNode* node, AVTreeNode* aux)
    : Image::DirEntry(EditorRecord(node, aux, AVUndo::AVUndoAccessor())) {}

DirEntryInfo::DirEntryInfo(const Image::DirEntry& entry) : Image::DirEntry(entry) {}

AVTree* DirEntryInfo::Tree() const {
    // An invalid entry gives a null tree, and every generated Get and Set passes that null on to
    // its key.
    return IsValid() ? AsTree() : nullptr;
}

#define LUMORA_DEFINE_ACCESSORS(Name, Type, key)      \
    Type DirEntryInfo::Get##Name() const {            \
        return k##Name.Get(Tree());                   \
    }                                                 \
    void DirEntryInfo::Set##Name(const Type& value) { \
        k##Name.Set(Tree(), value);                   \
    }
LUMORA_DIR_ENTRY_INFO_KEYS(LUMORA_DEFINE_ACCESSORS)
#undef LUMORA_DEFINE_ACCESSORS

void DirEntryInfo::GetFinderInfo(uint8_t* info) const {
    const std::string stored = kFinderInfo.Get(Tree());
    // The buffer is zero-filled first, so a stored value shorter than kFinderInfoSize leaves the
    // rest zero and a longer one is cut to that size.
    std::fill(info, info + kFinderInfoSize, uint8_t{0});
    std::copy_n(stored.begin(), std::min(stored.size(), kFinderInfoSize), info);
}

void DirEntryInfo::SetFinderInfo(const uint8_t* info) {
    // Reads exactly kFinderInfoSize bytes from info.
    kFinderInfo.Set(Tree(), std::string(reinterpret_cast<const char*>(info), kFinderInfoSize));
}

std::string DirEntryInfo::GetFullPath() const {
    // Walks up with a loop of its own: a scanned tree may be deeper than the call stack.
    std::vector<std::string> names;
    for (const AVTreeMultiNode* node = GetNode(); node != nullptr; node = ParentEntry(node)) {
        // Names are gathered from this entry up to the root, so the list ends with the root's
        // name.
        names.push_back(DirEntryInfo(const_cast<AVTreeMultiNode*>(node), GetAux()).GetName());
    }
    if (names.empty()) return {};
    std::string path = names.back();
    // Joins the names from the root down: the names file, sub and root give
    // AppendPathComponent(AppendPathComponent(root, sub), file).
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name) {
        path = AppendPathComponent(path, *name);
    }
    return path;
}

DirEntryInfo DirEntryInfo::FindByPathname(std::string_view path) const {
    // A file or an invalid entry finds nothing, and the entry itself is never compared, only the
    // entries below it.
    if (!IsValid() || !GetIsDirectory()) return DirEntryInfo();
    // Depth first in array order, with a stack of (folder's entries, next index).
    std::vector<std::pair<const AVTreeArray*, size_t>> pending;
    if (const AVTreeArray* entries = EntriesOf(AsTree())) pending.emplace_back(entries, 0);
    while (!pending.empty()) {
        auto& [entries, next] = pending.back();
        if (next >= entries->Count()) {
            pending.pop_back();
            continue;
        }
        // The index moves on before a child is examined, so a pushed folder is walked first and
        // this folder resumes after it; elements that are not trees are skipped.
        AVTree* element = lumora::AsTree(entries->GetChild(next++));
        if (element == nullptr) continue;
        DirEntryInfo entry(element, GetAux());
        // The first exact match on an entry's stored pathname, in depth-first array order, is
        // returned.
        if (entry.GetPathname() == path) return entry;
        if (!entry.GetIsDirectory()) continue;
        if (const AVTreeArray* below = EntriesOf(element)) pending.emplace_back(below, 0);
    }
    return DirEntryInfo();
}

DVDVolume DirEntryInfo::GetVolume() {
    LUMORA_REQUIRE(GetNode() != nullptr);
    // Creates the "volume_params" tree when the entry has none.
    return DVDVolume(AsTree()->GetOrAddTree("volume_params"));
}

size_t DirEntryInfo::ChildCount() const {
    const AVTreeArray* entries = IsValid() ? EntriesOf(AsTree()) : nullptr;
    // Zero for an invalid entry or for one without an "entries" array.
    return entries != nullptr ? entries->Count() : 0;
}

DirEntryInfo DirEntryInfo::ChildAt(size_t index) const {
    const AVTreeArray* entries = EntriesOf(AsTree());
    LUMORA_REQUIRE(entries != nullptr && index < entries->Count());
    return DirEntryInfo(lumora::AsTree(entries->GetChild(index)), GetAux());
}

std::string_view EntryName(const AVTreeNode& entry) {
    // An empty view means the node is not a tree or has no string "name" child.
    if (entry.NodeType() != tTree) return {};
    const AVTreeNode* name = lumora::AsTree(&entry)->FindChild("name");
    if (name == nullptr || name->NodeType() != tString) return {};
    return name->GetString();
}

}  // namespace lumora::ImagerLib
