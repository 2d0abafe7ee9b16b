#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tree/multi_node.h"
#include "tree/notify_registry.h"

namespace lumora {

class EditorBase;
class EditorRecord;

namespace AVUndo {

/// Maps a path below an element of one class to the prototype editor of the class of the
/// node at that path, or null.
using SchemaResolver = EditorBase* (*)(const std::string& path);

/// Base of the caches that editor classes attach to nodes.
class ClientCache {
  public:
    virtual ~ClientCache() = default;
    /// The cache for a copy of the node; null (the default) leaves the copy without one.
    virtual ClientCache* Clone() const { return nullptr; }
};

/// The node cache of the editor framework: registered editors, the class editor, the schema
/// resolver, a client cache and the name ledger of one container node.
class AVTreeCache : public AVTreeCacheBase {
  public:
    AVTreeCache();
    /// Deletes the client cache and the class editor, then invalidates the registered editors.
    ~AVTreeCache() override;
    /// A fresh cache with the same resolver and a copy of the client cache when it gives one.
    AVTreeCacheBase* Clone() const override;

    ClientCache* GetClientCache() const { return client_.get(); }
    /// Takes ownership of the cache, deleting the previous one.
    void SetClientCache(ClientCache* cache);
    NotifyRegistry& Registry() { return registry_; }
    EditorBase* GetClassEditor() const { return class_editor_.get(); }
    /// Takes ownership of the editor, deleting the previous one.
    void SetClassEditor(EditorBase* editor);
    SchemaResolver GetSchemaResolver() const { return resolver_; }
    void SetSchemaResolver(SchemaResolver resolver) { resolver_ = resolver; }
    /// The resolver's answer for the path after its first segment; null without a resolver.
    EditorBase* ResolvePrototype(std::string_view path) const;

  private:
    // Declared first so that it is destroyed last, after the class editor has left it.
    NotifyRegistry registry_;
    std::unique_ptr<EditorBase> class_editor_;
    std::unique_ptr<ClientCache> client_;
    SchemaResolver resolver_ = nullptr;
};

/// The node's cache when it is a container carrying an AVTreeCache; null otherwise.
AVTreeCache* GetTreeCache(const AVTreeNode* node);
/// Gives a container node an AVTreeCache when its cache slot is empty.
void EnsureTreeCache(AVTreeNode* node);
/// Ensures the node's cache and stores the resolver in it.
void SetSchemaResolver(AVTreeNode* node, SchemaResolver resolver);
/// The client cache of the node, or null.
ClientCache* GetCache(AVTreeNode* node);
/// Gives the node a client cache (owned from now on, also when this fails).
void SetCache(AVTreeNode* node, ClientCache* cache);
/// Registers the editor with the node's registry (nothing without an AVTreeCache).
void RegisterEditor(AVTreeNode* node, EditorBase& editor);
/// Unregisters the editor; fails when the node's registry does not hold it.
void UnregisterEditor(AVTreeNode* node, EditorBase& editor);
/// Tells the listeners of every container in the subtree about it, depth first.
void NotifySubtree(AVTreeNode* node);
/// Gives every container of a subtree a cache and records its container children's names.
void IndexSubtree(AVTreeNode* node);
/// The editor of the node's element class, kept in the node's cache and pointed at the
/// record; null when the node's class is unknown.
EditorBase* GetNodeEditor(const EditorRecord& record);

}  // namespace AVUndo
}  // namespace lumora
