/*
 * Moves a cursor over an array of tree elements. MakeCurrent sets both the current tree and its
 * cached index. GetIndex trusts that index only while it still names the same element; otherwise
 * it finds the element again by identity. Append and insert make the new element current before
 * InitElement, because the derived InitElement builds its accessor from mTree.
 */
#include "tree/array_accessor.h"

namespace lumora {

CAVTreeArrayAccessor::CAVTreeArrayAccessor(AVTreeArray* array, int index, AVTree* owner)
    : mOwner(owner), mArray(array) {
    // An empty array leaves the cursor with no current element, so mTree stays null.
    if (mArray != nullptr && mArray->Count() > 0) {
        MakeCurrent(mArray->GetChild(static_cast<size_t>(index)), index);
    }
}

CAVTreeArrayAccessor::~CAVTreeArrayAccessor() = default;

void CAVTreeArrayAccessor::MakeCurrent(AVTreeNode* element, int index) {
    // Cursors walk arrays of trees; an element of another type is no element of this class.
    if (element != nullptr && element->NodeType() != tTree) throw AVTreeBadCast();
    mTree = lumora::AsTree(element);
    mIndex = index;
}

int CAVTreeArrayAccessor::GetCount() const {
    return mArray != nullptr ? static_cast<int>(mArray->Count()) : 0;
}

bool CAVTreeArrayAccessor::IsLast() const {
    LUMORA_CHECK(mArray != 0 && mTree != 0);
    return mArray->ChildAt(mArray->Count() - 1) == mTree;
}

void CAVTreeArrayAccessor::SetIndex(int inIndex) {
    LUMORA_CHECK(inIndex >= 0 && inIndex < GetCount());
    MakeCurrent(mArray->GetChild(static_cast<size_t>(inIndex)), inIndex);
}

int CAVTreeArrayAccessor::GetIndex() const {
    LUMORA_CHECK(mArray != 0 && mTree != 0);
    // Fast path: the cached index still holds the same tree. After an insertion before it, index 2
    // may hold another element, and IndexOf then finds the tree at 3.
    if (mIndex >= 0 && mArray->ChildAt(static_cast<size_t>(mIndex)) == mTree) return mIndex;
    mIndex = static_cast<int>(mArray->IndexOf(mTree));
    return mIndex;
}

void CAVTreeArrayAccessor::Next() {
    SetIndex(GetIndex() + 1);
}

bool CAVTreeArrayAccessor::Find(std::string_view path) {
    LUMORA_CHECK(mArray != 0);
    size_t index = 0;
    AVTreeNode* found = mArray->FindPath(path, &index);
    // FindPath can reach a deeper node, so only a direct tree child of this array becomes current.
    if (found == nullptr || found->GetParent() != mArray || found->NodeType() != tTree) {
        return false;
    }
    MakeCurrent(found, static_cast<int>(index));
    return true;
}

int CAVTreeArrayAccessor::Get(std::string_view path) {
    LUMORA_CHECK(mArray != 0);
    size_t index = 0;
    AVTreeNode* found = mArray->Get(path, &index);
    // When the found node is not a direct child, the index reported by Get is replaced by a lookup
    // by identity in this array.
    if (found->GetParent() != mArray) index = mArray->IndexOf(found);
    MakeCurrent(found, static_cast<int>(index));
    return mIndex;
}

void CAVTreeArrayAccessor::RemoveAt(int index) {
    LUMORA_CHECK(index >= 0 && index < GetCount());
    mArray->EraseChildAt(static_cast<size_t>(index));
    // Nothing here is recorded for undo, but the removal is still a change of the document.
    mArray->MarkModified();
    const int remaining = GetCount();
    if (remaining == 0) {
        mTree = nullptr;
        return;
    }
    // Removing index 2 of three leaves two, so index 1, the new last element, becomes current;
    // removing index 0 makes the next element current at 0.
    const int current = index < remaining ? index : remaining - 1;
    mTree = mArray->GetChild(static_cast<size_t>(current))->AsTree();
}

void CAVTreeArrayAccessor::RemoveCurrent() {
    LUMORA_CHECK(mTree != 0);
    RemoveAt(GetIndex());
}

void CAVTreeArrayAccessor::Remove(std::string_view path) {
    RemoveAt(Get(path));
}

int CAVTreeArrayAccessor::MoveElement(int from, int to) {
    LUMORA_CHECK(mArray != 0);
    return mArray->Move(from, to);
}

std::string CAVTreeArrayAccessor::GetName() const {
    LUMORA_CHECK(mTree != 0);
    return mTree->Name();
}

int CAVTreeArrayAccessor::AppendNamed(std::string_view name) {
    LUMORA_CHECK(mArray != 0);
    AVTreeNode* element = mArray->AddTree(name);
    // The element must be current before InitElement, since InitElement reads mTree.
    MakeCurrent(element, GetCount() - 1);
    InitElement();
    // Set again after InitElement, so the returned index is the new last one.
    mIndex = GetCount() - 1;
    return mIndex;
}

int CAVTreeArrayAccessor::AppendNew() {
    // An empty name gives an unnamed tree.
    return AppendNamed({});
}

int CAVTreeArrayAccessor::InsertNew(std::string_view name, int inBefore) {
    LUMORA_CHECK(inBefore >= 0 && inBefore <= GetCount());
    AVTreeNode* element = mArray->InsertNewTreeAt(name, static_cast<size_t>(inBefore));
    MakeCurrent(element, inBefore);
    InitElement();
    return inBefore;
}

}  // namespace lumora
