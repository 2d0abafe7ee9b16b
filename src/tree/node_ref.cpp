/*
 * Keeps the intrusive reference count in each node's mRef and deletes a node when its last handle
 * releases it. Handles adopt raw nodes, copy or move among themselves, and can Detach to give up a
 * reference without deleting.
 */
#include "tree/node_ref.h"

#include "runtime/assertion.h"

namespace lumora {

AVTreeNodeRef::AVTreeNodeRef(AVTreeNode* node, int rcFlags) : mNode(node) {
    // A nonzero count means other handles already hold the node. Adopting it with rcNone fails the
    // check unless existingRefLegal is passed.
    LUMORA_CHECK(rcFlags == existingRefLegal || node == 0 || node->mRef == 0);
    if (mNode != nullptr) ++mNode->mRef;
}

AVTreeNodeRef::AVTreeNodeRef(const AVTreeNodeRef& other) : mNode(other.mNode) {
    if (mNode != nullptr) ++mNode->mRef;
}

AVTreeNodeRef& AVTreeNodeRef::operator=(const AVTreeNodeRef& other) {
    if (other.mNode == mNode) return *this;
    // The new node is counted before the old one is released, so releasing the old node cannot
    // free the new one.
    if (other.mNode != nullptr) ++other.mNode->mRef;
    Release();
    mNode = other.mNode;
    return *this;
}

AVTreeNodeRef& AVTreeNodeRef::operator=(AVTreeNodeRef&& other) noexcept {
    if (&other == this) return *this;
    Release();
    mNode = other.mNode;
    other.mNode = nullptr;
    return *this;
}

AVTreeNodeRef& AVTreeNodeRef::operator=(AVTreeNode* node) {
    LUMORA_CHECK(node != 0);
    if (node == mNode) return *this;
    ++node->mRef;
    Release();
    mNode = node;
    return *this;
}

void AVTreeNodeRef::Release() {
    if (mNode == nullptr) return;
    LUMORA_CHECK(mNode->mRef > 0);
    AVTreeNode* node = mNode;
    // mNode is cleared before the delete, so the handle is already empty if the node's destructor
    // leads back to it.
    mNode = nullptr;
    if (--node->mRef == 0) delete node;
}

AVTreeNode* AVTreeNodeRef::Detach() {
    AVTreeNode* node = mNode;
    if (node == nullptr) return nullptr;
    LUMORA_CHECK(node->mRef > 0);
    // The count may reach 0 here with no delete. The caller then owns the node, and a new handle
    // may adopt it with rcNone.
    --node->mRef;
    mNode = nullptr;
    return node;
}

AVTreeNode* AVTreeNodeRef::Get() const {
    LUMORA_CHECK(mNode);
    return mNode;
}

AVTree* AVTreeNodeRef::AsTree() const {
    if (!IsTree()) AVTreeNode::ThrowBadCast();
    return lumora::AsTree(mNode);
}

AVTreeArray* AVTreeNodeRef::AsArray() const {
    if (!IsArray()) AVTreeNode::ThrowBadCast();
    return lumora::AsArray(mNode);
}

}  // namespace lumora
