// The counted handle through which tree nodes are held.
#pragma once

#include "tree/node.h"

namespace lumora {

/// Owns one reference to a node; the node is deleted when its last handle lets go.
class AVTreeNodeRef {
  public:
    AVTreeNodeRef() = default;
    /// Takes a reference; without existingRefLegal the node must be fresh (no handle yet) or null.
    explicit AVTreeNodeRef(AVTreeNode* node, int rcFlags = rcNone);
    AVTreeNodeRef(const AVTreeNodeRef& other);
    AVTreeNodeRef(AVTreeNodeRef&& other) noexcept : mNode(other.mNode) { other.mNode = nullptr; }
    AVTreeNodeRef& operator=(const AVTreeNodeRef& other);
    AVTreeNodeRef& operator=(AVTreeNodeRef&& other) noexcept;
    /// Releases the old node and holds the given one (which must not be null).
    AVTreeNodeRef& operator=(AVTreeNode* node);
    AVTreeNodeRef& Assign(AVTreeNode* node) { return *this = node; }
    ~AVTreeNodeRef() { Release(); }

    /// Drops the reference, deleting the node when it was the last; the handle becomes empty.
    void Release();
    /// Drops the reference without deleting and hands the node to a caller who adopts it.
    AVTreeNode* Detach();

    /// The node; an empty handle is a consistency failure.
    AVTreeNode* Get() const;
    AVTreeNode* operator->() const { return Get(); }
    AVTreeNode& operator*() const { return *Get(); }
    /// The node or null, without a check.
    AVTreeNode* Pointer() const { return mNode; }
    explicit operator bool() const { return mNode != nullptr; }

    /// The node as a tree (null when empty); bad cast when it is another type.
    AVTree* AsTree() const;
    /// The node as an array (null when empty); bad cast when it is another type.
    AVTreeArray* AsArray() const;
    bool IsTree() const { return mNode == nullptr || mNode->NodeType() == tTree; }
    bool IsArray() const { return mNode == nullptr || mNode->NodeType() == tArray; }

  private:
    AVTreeNode* mNode = nullptr;
};

}  // namespace lumora
