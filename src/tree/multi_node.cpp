/*
 * Implements container nodes that hold their children through counted handles in one vector. A
 * tree (tTree) keeps that vector sorted by case-insensitive name with unique names, searched by
 * binary search in LowerBound. An array keeps insertion order and is searched linearly. Insertions
 * end in InsertRefAt, which sets the child's parent link and marks the container modified;
 * removals go through DetachChildAt, which clears the link only if it still points here. Copies
 * clone every child and the attached cache, and the destructor releases the cache before the
 * children.
 */
#include "tree/multi_node.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/assertion.h"
#include "runtime/strings.h"

namespace lumora {

namespace {

// Reserved on the first insertion and used as the floor when copying children, so small containers
// avoid early regrowth.
constexpr size_t kInitialChildSlots = 16;

std::string NotFoundText(std::string_view name) {
    std::string text = "Named item (";
    text += name;
    text += ") not found in container";
    return text;
}

}  // namespace

AVTreeCacheBase::~AVTreeCacheBase() = default;

// The base cache carries no state, so a copy simply gets a new empty base cache; subclasses
// override this to copy their own data.
AVTreeCacheBase* AVTreeCacheBase::Clone() const {
    return new AVTreeCacheBase();
}

AVTreeMultiNode::AVTreeMultiNode(AVNodeType type, std::string_view name) : AVTreeNode(type, name) {}

// The children are cloned, not shared, so later edits to the copy leave the source's children
// untouched.
AVTreeMultiNode::AVTreeMultiNode(const AVTreeMultiNode& other) : AVTreeNode(other) {
    CopyChildrenFrom(other);
    if (other.mCache) mCache.reset(other.mCache->Clone());
}

AVTreeMultiNode& AVTreeMultiNode::operator=(const AVTreeMultiNode& other) {
    Assign(other);
    return *this;
}

AVTreeMultiNode::~AVTreeMultiNode() {
    // The cache goes first: it may hold editors that must learn the node is gone.
    mCache.reset();
    // Children that outlive this container (held elsewhere) must not point back at it.
    for (AVTreeNodeRef& child : mContainer) {
        if (child && child->mParent == this) child->mParent = nullptr;
    }
}

// The clones are built in a separate vector and swapped in only at the end, so the old children
// stay alive while the source, which may be one of them or lie below them, is still being read.
void AVTreeMultiNode::CopyChildrenFrom(const AVTreeMultiNode& source) {
    std::vector<AVTreeNodeRef> copies;
    // Reserves at least kInitialChildSlots: for example, 3 source children reserve 16 slots and 40
    // reserve 40.
    copies.reserve(std::max(source.mContainer.size(), kInitialChildSlots));
    for (const AVTreeNodeRef& child : source.mContainer) {
        AVTreeNodeRef copy(child.Get()->Clone());
        copy->mParent = this;
        copies.push_back(std::move(copy));
    }
    for (AVTreeNodeRef& old : mContainer) {
        if (old && old->mParent == this) old->mParent = nullptr;
    }
    mContainer.swap(copies);
}

AVTreeNode* AVTreeMultiNode::Assign(const AVTreeNode& source) {
    // Self-assignment returns at once, without cloning anything.
    if (&source == this) return this;
    AVTreeNode::Assign(source);
    // The cast requires source to be a multi-node; operator= and the subclasses' operator= pass
    // same-type objects.
    const auto& other = static_cast<const AVTreeMultiNode&>(source);
    // The source may be one of this container's own descendants, which copying the children
    // releases: take everything from it before that.
    std::unique_ptr<AVTreeCacheBase> cache(other.mCache ? other.mCache->Clone() : nullptr);
    CopyChildrenFrom(other);
    // When the source has no cache, this leaves a null cache, so the result matches the source.
    mCache = std::move(cache);
    return this;
}

AVTreeNode* AVTreeMultiNode::GetChild(size_t index) const {
    if (index >= mContainer.size()) throw std::out_of_range("index out of range");
    AVTreeNode* child = mContainer[index].Pointer();
    if (child == nullptr) throw std::logic_error("tree contains NULL pointer");
    return child;
}

// Unlike GetChild, this never throws: for example, index 5 in a 3-child container gives null and
// still stores 5 in outIndex.
AVTreeNode* AVTreeMultiNode::ChildAt(size_t index, size_t* outIndex) const {
    if (outIndex != nullptr) *outIndex = index;
    return index < mContainer.size() ? mContainer[index].Pointer() : nullptr;
}

// Meaningful only for trees, whose vector is sorted by CompareNoCase: with children Alpha, beta,
// Gamma, the name BETA gives position 1 with found true, while the name c gives 2 with found
// false.
size_t AVTreeMultiNode::LowerBound(std::string_view name, bool* found) const {
    auto it =
        std::lower_bound(mContainer.begin(), mContainer.end(), name,
                         [](const AVTreeNodeRef& child, std::string_view key) {
                             return StringUtil::CompareNoCase(child.Pointer()->Name(), key) < 0;
                         });
    *found = it != mContainer.end() && StringUtil::EqualNoCase(it->Pointer()->Name(), name);
    return static_cast<size_t>(it - mContainer.begin());
}

AVTreeNode* AVTreeMultiNode::FindChild(std::string_view name, size_t* outIndex) const {
    // Trees use binary search; arrays are unsorted, so they fall back to a linear scan that
    // returns the first element with a matching name.
    if (NodeType() == tTree) {
        bool found = false;
        size_t position = LowerBound(name, &found);
        // On a miss outIndex gets 0, which is also a valid position, so callers must test the
        // returned pointer, not the index.
        if (outIndex != nullptr) *outIndex = found ? position : 0;
        return found ? mContainer[position].Pointer() : nullptr;
    }
    for (size_t i = 0; i < mContainer.size(); ++i) {
        if (StringUtil::EqualNoCase(mContainer[i].Pointer()->Name(), name)) {
            if (outIndex != nullptr) *outIndex = i;
            return mContainer[i].Pointer();
        }
    }
    if (outIndex != nullptr) *outIndex = 0;
    return nullptr;
}

// Compares pointers rather than names, so it finds the exact node even among array elements with
// equal names; the cost grows linearly with the child count.
size_t AVTreeMultiNode::IndexOf(const AVTreeNode* child) const {
    for (size_t i = 0; i < mContainer.size(); ++i) {
        if (mContainer[i].Pointer() == child) return i;
    }
    throw std::runtime_error("can't find node by pointer");
}

// Turns a null result from FindPath into a runtime_error that names the path.
AVTreeNode* AVTreeMultiNode::Get(std::string_view path, size_t* outIndex) const {
    AVTreeNode* node = FindPath(path, outIndex);
    if (node == nullptr) throw std::runtime_error(NotFoundText(path));
    return node;
}

void AVTreeMultiNode::ThrowDuplicate(std::string_view name) const {
    std::string text = "Item ";
    text += name;
    text += " already exists in tree ";
    text += Name();
    throw std::runtime_error(text);
}

// The raw pointer is read before the handle is moved into the vector. The parent link and the
// modified mark are set only after the insert succeeds. The position must not exceed the size;
// callers check or compute it.
AVTreeNode* AVTreeMultiNode::InsertRefAt(size_t position, AVTreeNodeRef child) {
    if (mContainer.capacity() == 0) mContainer.reserve(kInitialChildSlots);
    AVTreeNode* node = child.Get();
    mContainer.insert(mContainer.begin() + static_cast<ptrdiff_t>(position), std::move(child));
    node->mParent = this;
    MarkModified();
    return node;
}

AVTreeNode* AVTreeMultiNode::Insert(const AVTreeNodeRef& child) {
    // Arrays append without any name check, so duplicate and empty names are allowed there.
    if (NodeType() != tTree) return InsertRefAt(mContainer.size(), child);
    // Children usually arrive in order (parsing, copying): try the end before searching.
    if (mContainer.empty() ||
        StringUtil::CompareNoCase(mContainer.back().Pointer()->Name(), child->Name()) < 0) {
        // Fast path: a name that sorts after the last child is appended, for example c after b. An
        // equal name compares as 0, so it falls through to the search below, where the duplicate
        // is caught.
        return InsertRefAt(mContainer.size(), child);
    }
    bool found = false;
    size_t position = LowerBound(child->Name(), &found);
    // Throws before anything changes, so the container stays as it was.
    if (found) ThrowDuplicate(child->Name());
    return InsertRefAt(position, child);
}

AVTreeNode* AVTreeMultiNode::AddChild(AVTreeNode* fresh) {
    // The handle is made before Insert, so fresh already has an owner when a duplicate name makes
    // Insert throw.
    return Insert(AVTreeNodeRef(fresh));
}

AVTreeNode* AVTreeMultiNode::InsertAt(AVTreeNode* fresh, size_t index) {
    // The handle adopts fresh before the bounds check, so an out-of-range index still leaves the
    // node owned. The index is used as given even in a tree, so callers must keep a tree's sort
    // order themselves.
    AVTreeNodeRef child(fresh);
    // Index == size is accepted and appends: a 3-child container accepts indexes 0 through 3.
    if (index > mContainer.size()) {
        throw std::out_of_range("insertion point out of array bounds");
    }
    return InsertRefAt(index, std::move(child));
}

AVTreeNode* AVTreeMultiNode::AddBoolC(std::string_view name, bool value) {
    return AddChild(new AVTreeNode(name, value));
}

AVTreeNode* AVTreeMultiNode::AddIntC(std::string_view name, int32_t value) {
    return AddChild(new AVTreeNode(name, value));
}

AVTreeNode* AVTreeMultiNode::AddUInt32C(std::string_view name, uint32_t value) {
    // The unsigned value is stored as an int32 with its bits kept, so 4294967295 becomes -1.
    return AddChild(new AVTreeNode(name, static_cast<int32_t>(value)));
}

AVTreeNode* AVTreeMultiNode::AddInt64C(std::string_view name, int64_t value) {
    return AddChild(new AVTreeNode(name, value));
}

AVTreeNode* AVTreeMultiNode::AddDoubleC(std::string_view name, double value) {
    return AddChild(new AVTreeNode(name, value));
}

AVTreeNode* AVTreeMultiNode::AddStringC(std::string_view name, std::string_view value) {
    return AddChild(new AVTreeStringNode(name, value));
}

AVTree* AVTreeMultiNode::AddTree(std::string_view name) {
    return static_cast<AVTree*>(AddChild(new AVTree(name)));
}

AVTreeArray* AVTreeMultiNode::AddArray(std::string_view name) {
    return static_cast<AVTreeArray*>(AddChild(new AVTreeArray(name)));
}

AVTreeNode* AVTreeMultiNode::AddClone(const AVTreeNode& node) {
    return AddChild(node.Clone());
}

AVTreeNode* AVTreeMultiNode::AddCloneNamed(const AVTreeNode& node, std::string_view name) {
    AVTreeNodeRef copy(node.Clone());
    copy->SetName(name);
    return Insert(copy);
}

AVTree* AVTreeMultiNode::AddCloneAsTree(const AVTreeNode& node) {
    // AsTree gives null when the clone is not a tree, but the clone stays added either way.
    return lumora::AsTree(AddClone(node));
}

AVTree* AVTreeMultiNode::AddCloneNamedAsTree(const AVTreeNode& node, std::string_view name) {
    return lumora::AsTree(AddCloneNamed(node, name));
}

AVTreeNode* AVTreeMultiNode::AppendBool(bool value) {
    // In a tree every unnamed child shares the empty name, so a second Append of any kind throws
    // the duplicate error.
    return AddChild(new AVTreeNode({}, value));
}

AVTreeNode* AVTreeMultiNode::AppendInt(int32_t value) {
    return AddChild(new AVTreeNode({}, value));
}

AVTreeNode* AVTreeMultiNode::AppendString(std::string_view value) {
    return AddChild(new AVTreeStringNode({}, value));
}

AVTree* AVTreeMultiNode::AppendTree() {
    return static_cast<AVTree*>(AddChild(new AVTree()));
}

AVTreeNode* AVTreeMultiNode::InsertCloneNamedAt(const AVTreeNode& node, std::string_view name,
                                                size_t index) {
    AVTreeNode* copy = node.Clone();
    copy->SetName(name);
    return InsertAt(copy, index);
}

AVTree* AVTreeMultiNode::InsertNewTreeAt(std::string_view name, size_t index) {
    return static_cast<AVTree*>(InsertAt(new AVTree(name), index));
}

void AVTreeMultiNode::DetachChildAt(size_t index) {
    // The handle is moved out first, so the child stays alive while the vector shrinks; it is
    // released when this function returns unless it is held elsewhere.
    AVTreeNodeRef child = std::move(mContainer[index]);
    mContainer.erase(mContainer.begin() + static_cast<ptrdiff_t>(index));
    // A child that survives elsewhere must not later mark this container through a stale link.
    if (child->mParent == this) child->mParent = nullptr;
}

void AVTreeMultiNode::Remove(std::string_view name) {
    size_t index = 0;
    // The null check must come first, because on a miss outIndex holds 0, which would name a real
    // child.
    if (FindChild(name, &index) == nullptr) throw std::runtime_error(NotFoundText(name));
    DetachChildAt(index);
    MarkModified();
}

void AVTreeMultiNode::EraseChildAt(size_t index) {
    // The index must be below Count(), and LUMORA_CHECK enforces this.
    LUMORA_CHECK(index < mContainer.size());
    DetachChildAt(index);
}

void AVTreeMultiNode::ClearModified() {
    // Returns early when this node is not marked, so its children are not visited in that case.
    if (!IsModified()) return;
    AVTreeNode::ClearModified();
    for (AVTreeNodeRef& child : mContainer) child->ClearModified();
}

void AVTreeMultiNode::RenameChild(AVTreeNode* child, std::string_view name) {
    // A name equal ignoring case counts as no change and returns at once.
    if (StringUtil::EqualNoCase(child->Name(), name)) return;
    // In an array, order and uniqueness do not depend on names, so the name is simply overwritten.
    if (NodeType() != tTree) {
        child->mName.assign(name);
        return;
    }
    bool found = false;
    // The insertion point for the new name, counted among all children, including the one being
    // renamed.
    const size_t target = LowerBound(name, &found);
    if (found) ThrowDuplicate(name);
    bool present = false;
    const size_t current = LowerBound(child->Name(), &present);
    LUMORA_CHECK(present && mContainer[current].Pointer() == child);
    auto begin = mContainer.begin();
    if (target > current) {
        // Moving later: with children a, c, e, g, renaming c (current 1) to f gives target 3.
        // Rotating positions 1 to 3 gives a, e, c, g, so the child lands at 2, just before g.
        std::rotate(begin + static_cast<ptrdiff_t>(current),
                    begin + static_cast<ptrdiff_t>(current) + 1,
                    begin + static_cast<ptrdiff_t>(target));
    } else if (target < current) {
        // Moving earlier: renaming g (current 3) to b gives target 1. Rotating positions 1 to 4
        // with g as the new first gives a, g, c, e.
        std::rotate(begin + static_cast<ptrdiff_t>(target), begin + static_cast<ptrdiff_t>(current),
                    begin + static_cast<ptrdiff_t>(current) + 1);
    }
    // The name changes only after the rotation, because finding the current position needed the
    // old name.
    child->mName.assign(name);
}

AVTree::AVTree(std::string_view name) : AVTreeMultiNode(tTree, name) {}

AVTreeNode* AVTree::Clone() const {
    return new AVTree(*this);
}

template <class Make, class Update>
AVTreeNode* AVTree::SetNamed(std::string_view name, Make make, Update update) {
    bool found = false;
    const size_t position = LowerBound(name, &found);
    if (found) {
        AVTreeNode* child = mContainer[position].Get();
        update(child);
        return child;
    }
    // Insertion goes through InsertRefAt, which marks this tree modified.
    return InsertRefAt(position, AVTreeNodeRef(make()));
}

AVTreeNode* AVTree::SetBool(std::string_view name, bool value) {
    return SetNamed(
        name, [&] { return new AVTreeNode(name, value); },
        [&](AVTreeNode* child) { child->SetBool(value); });
}

AVTreeNode* AVTree::SetInt(std::string_view name, int32_t value) {
    return SetNamed(
        name, [&] { return new AVTreeNode(name, value); },
        [&](AVTreeNode* child) { child->SetInt(value); });
}

AVTreeNode* AVTree::SetInt64(std::string_view name, int64_t value) {
    return SetNamed(
        name, [&] { return new AVTreeNode(name, value); },
        [&](AVTreeNode* child) { child->SetInt64(value); });
}

AVTreeNode* AVTree::SetDouble(std::string_view name, double value) {
    return SetNamed(
        name, [&] { return new AVTreeNode(name, value); },
        [&](AVTreeNode* child) { child->SetDouble(value); });
}

AVTreeNode* AVTree::SetString(std::string_view name, std::string_view value) {
    return SetNamed(
        name, [&] { return new AVTreeStringNode(name, value); },
        [&](AVTreeNode* child) { child->SetString(value); });
}

AVTreeNode* AVTree::SetWString(std::string_view name, std::u16string_view value) {
    return SetNamed(
        name, [&] { return new AVTreeWideStringNode(name, value); },
        [&](AVTreeNode* child) { child->SetWString(value); });
}

AVTree* AVTree::GetOrAddTree(std::string_view name) {
    AVTreeNode* child = SetNamed(
        name, [&] { return new AVTree(name); }, [](AVTreeNode*) {});
    // An existing child of another type comes back unchanged, because the update is a no-op, so
    // the type is checked afterwards: an int child named x makes GetOrAddTree("x") throw.
    if (child->NodeType() != tTree) ThrowBadCast("Bad dynamic_cast!");
    return static_cast<AVTree*>(child);
}

AVTreeArray* AVTree::GetOrAddArray(std::string_view name) {
    AVTreeNode* child = SetNamed(
        name, [&] { return new AVTreeArray(name); }, [](AVTreeNode*) {});
    if (child->NodeType() != tArray) ThrowBadCast("Bad dynamic_cast!");
    return static_cast<AVTreeArray*>(child);
}

int32_t AVTree::GetOrAddInt(std::string_view name, int32_t defaultValue) {
    // An existing value wins and the default applies only on creation: an existing 7 with default
    // 0 returns 7.
    return SetNamed(
               name, [&] { return new AVTreeNode(name, defaultValue); }, [](AVTreeNode*) {})
        ->GetInt();
}

// The returned reference points into the child node and is valid only while that child lives and
// keeps its string.
const std::string& AVTree::GetOrAddString(std::string_view name, std::string_view defaultValue) {
    return SetNamed(
               name, [&] { return new AVTreeStringNode(name, defaultValue); }, [](AVTreeNode*) {})
        ->GetString();
}

AVTree* AVTree::InsertCopyNamed(const AVTree& tree, std::string_view name) {
    AVTreeNodeRef copy(tree.Clone());
    copy->SetName(name);
    // The copy was cloned before the removal, so tree may even be the child being replaced.
    // Removing the old child first lets Insert proceed without a duplicate error.
    if (FindChild(name) != nullptr) Remove(name);
    return static_cast<AVTree*>(Insert(copy));
}

AVTreeArray::AVTreeArray(std::string_view name) : AVTreeMultiNode(tArray, name) {}

AVTreeNode* AVTreeArray::Clone() const {
    return new AVTreeArray(*this);
}

// Example on a, b, c, d: Move(0,3) rotates to b, c, a, d and returns 2; Move(3,1) gives a, d, b, c
// and returns 1; Move(0,4) gives b, c, d, a and returns 3.
int AVTreeArray::Move(int from, int to) {
    const int size = static_cast<int>(mContainer.size());
    LUMORA_CHECK(NodeType() == tArray);
    LUMORA_CHECK(from >= 0 && from < size);
    LUMORA_CHECK(to >= 0 && to <= size);
    // Also, to == from + 1 leaves the order unchanged, since the rotation range is empty, but it
    // still marks the array modified and returns from.
    if (from == to) return from;
    auto begin = mContainer.begin();
    int result = to;
    if (to < from) {
        std::rotate(begin + to, begin + from, begin + from + 1);
    } else {
        result = to - 1;
        std::rotate(begin + from, begin + from + 1, begin + to);
    }
    MarkModified();
    return result;
}

}  // namespace lumora
