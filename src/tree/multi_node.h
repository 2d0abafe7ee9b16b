// Container nodes: trees of uniquely named, sorted children and ordered arrays.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tree/node.h"
#include "tree/node_ref.h"

namespace lumora {

/// Base of the per-node cache object a client may attach to a container node.
class AVTreeCacheBase {
  public:
    virtual ~AVTreeCacheBase();
    /// A cache for a copy of the node (the base gives a new plain cache).
    virtual AVTreeCacheBase* Clone() const;
};

/// A node holding children through counted handles; base of AVTree and AVTreeArray.
class AVTreeMultiNode : public AVTreeNode {
  public:
    AVTreeMultiNode(const AVTreeMultiNode& other);
    /// Makes this container a deep copy of another of the same type (name, flags, children, cache).
    AVTreeMultiNode& operator=(const AVTreeMultiNode& other);
    ~AVTreeMultiNode() override;

    size_t Count() const { return mContainer.size(); }
    /// The number of children (the same as Count).
    uint32_t GetChildCount() const { return static_cast<uint32_t>(mContainer.size()); }
    /// The child at an index: "index out of range" beyond the end.
    AVTreeNode* GetChild(size_t index) const override;
    /// The child at an index, or null beyond the end; outIndex receives the index either way.
    AVTreeNode* ChildAt(size_t index, size_t* outIndex = nullptr) const;
    /// The child of that name (case-insensitive), or null; outIndex receives its position or 0.
    AVTreeNode* FindChild(std::string_view name, size_t* outIndex = nullptr) const;
    /// The position of a child given by pointer: "can't find node by pointer" when it is none.
    size_t IndexOf(const AVTreeNode* child) const;

    /// The node at a path below this container, or null.
    AVTreeNode* FindByPath(std::string_view path, size_t* outIndex = nullptr) const {
        return FindPath(path, outIndex);
    }
    AVTreeNode* Find(std::string_view path, size_t* outIndex = nullptr) const {
        return FindPath(path, outIndex);
    }
    AVTreeNode* FindByName(std::string_view path, size_t* outIndex = nullptr) const {
        return FindPath(path, outIndex);
    }
    /// The node at a path; "Named item (<path>) not found in container" when absent.
    AVTreeNode* Get(std::string_view path, size_t* outIndex = nullptr) const override;

    /// Inserts a held node: sorted and unique by name in a tree, at the end of an array.
    AVTreeNode* Insert(const AVTreeNodeRef& child);
    /// Inserts a freshly made node; the node is deleted when the insertion fails.
    AVTreeNode* AddChild(AVTreeNode* fresh);
    /// Inserts a freshly made node before an index (arrays); the node is deleted on failure.
    AVTreeNode* InsertAt(AVTreeNode* fresh, size_t index);

    AVTreeNode* AddBoolC(std::string_view name, bool value);
    AVTreeNode* AddIntC(std::string_view name, int32_t value);
    AVTreeNode* AddUInt32C(std::string_view name, uint32_t value);
    AVTreeNode* AddUInt32(std::string_view name, uint32_t value) { return AddUInt32C(name, value); }
    AVTreeNode* AddInt64C(std::string_view name, int64_t value);
    AVTreeNode* AddDoubleC(std::string_view name, double value);
    AVTreeNode* AddStringC(std::string_view name, std::string_view value);
    AVTree* AddTree(std::string_view name);
    AVTree* AddTreeC(std::string_view name) { return AddTree(name); }
    AVTreeArray* AddArray(std::string_view name);
    AVTreeArray* AddArrayC(std::string_view name) { return AddArray(name); }
    AVTreeNode* AddClone(const AVTreeNode& node);
    AVTreeNode* AddCloneNamed(const AVTreeNode& node, std::string_view name);
    AVTreeNode* AddCloneNamedC(const AVTreeNode& node, std::string_view name) {
        return AddCloneNamed(node, name);
    }
    /// As AddClone; the clone as a tree, or null when it is none.
    AVTree* AddCloneAsTree(const AVTreeNode& node);
    AVTree* AddCloneNamedAsTree(const AVTreeNode& node, std::string_view name);
    AVTree* AddCloneNamedAsTreeC(const AVTreeNode& node, std::string_view name) {
        return AddCloneNamedAsTree(node, name);
    }
    AVTreeNode* AppendBool(bool value);
    AVTreeNode* AppendInt(int32_t value);
    AVTreeNode* AppendString(std::string_view value);
    AVTreeNode* AppendStringC(std::string_view value) { return AppendString(value); }
    AVTree* AppendTree();
    AVTreeNode* InsertCloneNamedAt(const AVTreeNode& node, std::string_view name, size_t index);
    AVTree* InsertNewTreeAt(std::string_view name, size_t index);

    /// Removes the child of that name; "Named item (<name>) not found in container" when absent.
    void Remove(std::string_view name);
    void RemoveNamed(std::string_view name) { Remove(name); }
    /// Removes the child at an index without marking anything modified.
    void EraseChildAt(size_t index);

    void ClearModified() override;
    AVTreeNode* Assign(const AVTreeNode& source) override;

    /// The attached cache, or null.
    AVTreeCacheBase* GetCache() const { return mCache.get(); }
    /// Attaches a cache (the node owns it), deleting the previous one.
    void SetCache(std::unique_ptr<AVTreeCacheBase> cache) { mCache = std::move(cache); }

  protected:
    AVTreeMultiNode(AVNodeType type, std::string_view name);

    /// Inserts a handle at a position, adopting the child and marking this container modified.
    AVTreeNode* InsertRefAt(size_t position, AVTreeNodeRef child);
    /// First position whose name is not below the name (trees); found tells an equal name.
    size_t LowerBound(std::string_view name, bool* found) const;
    [[noreturn]] void ThrowDuplicate(std::string_view name) const;
    void CopyChildrenFrom(const AVTreeMultiNode& source);

    std::vector<AVTreeNodeRef> mContainer;

  private:
    friend class AVTreeNode;
    void RenameChild(AVTreeNode* child, std::string_view name);
    void DetachChildAt(size_t index);

    std::unique_ptr<AVTreeCacheBase> mCache;
};

/// A container whose children have unique names (case-insensitive) and are kept sorted by them.
class AVTree : public AVTreeMultiNode {
  public:
    explicit AVTree(std::string_view name = {});
    AVTree(const AVTree& other) = default;
    AVTree& operator=(const AVTree& other) {
        Assign(other);
        return *this;
    }

    AVTreeNode* Clone() const override;
    void WriteValueTo(TextSink& sink, int indent) const override;

    using AVTreeNode::SetBool;
    using AVTreeNode::SetDouble;
    using AVTreeNode::SetInt;
    using AVTreeNode::SetInt64;
    using AVTreeNode::SetString;
    using AVTreeNode::SetWString;

    /// Each setter changes the named child in place, or creates it at its sorted place.
    AVTreeNode* SetBool(std::string_view name, bool value);
    AVTreeNode* SetInt(std::string_view name, int32_t value);
    AVTreeNode* SetIntByName(std::string_view name, int32_t value) { return SetInt(name, value); }
    AVTreeNode* SetLong(std::string_view name, int32_t value) { return SetInt(name, value); }
    AVTreeNode* SetInt64(std::string_view name, int64_t value);
    AVTreeNode* SetDouble(std::string_view name, double value);
    AVTreeNode* SetString(std::string_view name, std::string_view value);
    AVTreeNode* SetStringByName(std::string_view name, std::string_view value) {
        return SetString(name, value);
    }
    AVTreeNode* SetStringC(std::string_view name, std::string_view value) {
        return SetString(name, value);
    }
    AVTreeNode* SetWString(std::string_view name, std::u16string_view value);

    /// The named child tree, created empty when absent; "Bad dynamic_cast!" for another type.
    AVTree* GetOrAddTree(std::string_view name);
    AVTree* GetOrAddTreeS(std::string_view name) { return GetOrAddTree(name); }
    /// The named child array, created empty when absent; "Bad dynamic_cast!" for another type.
    AVTreeArray* GetOrAddArray(std::string_view name);
    AVTreeArray* GetOrAddArrayS(std::string_view name) { return GetOrAddArray(name); }
    /// The named child's integer, adding the child with the default when absent.
    int32_t GetOrAddInt(std::string_view name, int32_t defaultValue);
    /// The named child's string, adding the child with the default when absent.
    const std::string& GetOrAddString(std::string_view name, std::string_view defaultValue);

    /// Puts a copy of the tree under the name, replacing a child of that name; returns the copy.
    AVTree* InsertCopyNamed(const AVTree& tree, std::string_view name);
    /// Adds a copy of the node under the name; the copy as a tree, or null when it is none.
    AVTree* AddChildCopy(const AVTreeNode& node, std::string_view name) {
        return AddCloneNamedAsTree(node, name);
    }

  private:
    template <class Make, class Update>
    AVTreeNode* SetNamed(std::string_view name, Make make, Update update);
};

/// A container whose elements keep the order in which they were put there.
class AVTreeArray : public AVTreeMultiNode {
  public:
    explicit AVTreeArray(std::string_view name = {});
    AVTreeArray(const AVTreeArray& other) = default;
    AVTreeArray& operator=(const AVTreeArray& other) {
        Assign(other);
        return *this;
    }

    AVTreeNode* Clone() const override;
    void WriteValueTo(TextSink& sink, int indent) const override;

    /// Moves the element at from to stand before the element that was at to; its new index.
    int Move(int from, int to);

    /// Puts the elements in the order of less (a strict weak order on nodes), equal elements
    /// keeping their order; not recorded for undo.
    template <class Less>
    void StableSort(Less less) {
        std::stable_sort(
            mContainer.begin(), mContainer.end(),
            [&less](const AVTreeNodeRef& a, const AVTreeNodeRef& b) { return less(*a, *b); });
        MarkModified();
    }
};

}  // namespace lumora
