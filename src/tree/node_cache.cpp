/*
 * Attaches the editor framework to container nodes through an AVTreeCache kept in each container's
 * cache slot. The free functions find that cache or create it on demand. Through it they reach the
 * client cache, the notify registry with its name ledger, and the class editor. IndexSubtree gives
 * each container in a subtree a cache and records the names of container children. NotifySubtree
 * reports each container below a node to the listeners. GetNodeEditor builds a node's class editor
 * once from the root's resolver and reuses it afterward.
 */
#include "tree/node_cache.h"

#include <stdexcept>

#include "runtime/assertion.h"
#include "tree/accessor.h"
#include "tree/editor_base.h"

namespace lumora::AVUndo {

namespace {

// Trees and arrays both count as containers. Any other type, or null, gives null, which lets most
// functions below pass over value nodes quietly.
AVTreeMultiNode* AsMultiNode(const AVTreeNode* node) {
    if (node == nullptr || (node->NodeType() != tTree && node->NodeType() != tArray)) {
        return nullptr;
    }
    return static_cast<AVTreeMultiNode*>(const_cast<AVTreeNode*>(node));
}

}  // namespace

AVTreeCache::AVTreeCache() = default;

AVTreeCache::~AVTreeCache() {
    // These two are released explicitly so that their destructors run while the registry member is
    // still alive.
    client_.reset();
    class_editor_.reset();
}

AVTreeCacheBase* AVTreeCache::Clone() const {
    auto* copy = new AVTreeCache();
    // The copy gets a new registry and ledger and no class editor. The client cache is copied only
    // when its Clone returns one.
    copy->resolver_ = resolver_;
    if (client_) copy->client_.reset(client_->Clone());
    return copy;
}

void AVTreeCache::SetClientCache(ClientCache* cache) {
    client_.reset(cache);
}

void AVTreeCache::SetClassEditor(EditorBase* editor) {
    class_editor_.reset(editor);
}

EditorBase* AVTreeCache::ResolvePrototype(std::string_view path) const {
    if (resolver_ == nullptr) return nullptr;
    return resolver_(PathAfterFirstSlash(path));
}

AVTreeCache* GetTreeCache(const AVTreeNode* node) {
    AVTreeMultiNode* multi = AsMultiNode(node);
    // dynamic_cast gives null when the slot holds a cache of another type.
    return multi != nullptr ? dynamic_cast<AVTreeCache*>(multi->GetCache()) : nullptr;
}

void EnsureTreeCache(AVTreeNode* node) {
    AVTreeMultiNode* multi = AsMultiNode(node);
    if (multi != nullptr && multi->GetCache() == nullptr) {
        multi->SetCache(std::make_unique<AVTreeCache>());
    }
}

void SetSchemaResolver(AVTreeNode* node, SchemaResolver resolver) {
    EnsureTreeCache(node);
    // When a cache of another type is already present, EnsureTreeCache leaves it in place,
    // GetTreeCache gives null, and the resolver is not stored.
    if (AVTreeCache* cache = GetTreeCache(node)) cache->SetSchemaResolver(resolver);
}

ClientCache* GetCache(AVTreeNode* node) {
    LUMORA_CHECK(node);
    AVTreeCache* cache = GetTreeCache(node);
    return cache != nullptr ? cache->GetClientCache() : nullptr;
}

void SetCache(AVTreeNode* node, ClientCache* client) {
    // The pointer is wrapped before anything can throw, so the client cache is deleted on failure
    // and the caller never keeps ownership.
    std::unique_ptr<ClientCache> owned(client);
    AVTreeCache* cache = GetTreeCache(node);
    // No cache is created here. A node without an AVTreeCache, including a value node, ends in
    // this error.
    if (cache == nullptr) {
        throw std::runtime_error(
            "AVUndo::SetCache failed: AVTreeMultiNode contains a cache not managed by AVUndo.");
    }
    cache->SetClientCache(owned.release());
}

void RegisterEditor(AVTreeNode* node, EditorBase& editor) {
    if (AVTreeCache* cache = GetTreeCache(node)) cache->Registry().Add(editor);
}

void UnregisterEditor(AVTreeNode* node, EditorBase& editor) {
    if (AVTreeCache* cache = GetTreeCache(node)) cache->Registry().Remove(editor);
}

void NotifySubtree(AVTreeNode* node) {
    AVTreeMultiNode* multi = AsMultiNode(node);
    if (multi == nullptr) return;
    if (AVTreeCache* cache = GetTreeCache(multi)) {
        // Parents are reported before their children. A container without an AVTreeCache reports
        // nothing, but its children are still visited.
        cache->Registry().TellListeners(ConstEditorBase(multi));
    }
    for (size_t i = 0; i < multi->Count(); ++i) NotifySubtree(multi->GetChild(i));
}

void IndexSubtree(AVTreeNode* node) {
    AVTreeMultiNode* multi = AsMultiNode(node);
    if (multi == nullptr) return;
    EnsureTreeCache(multi);
    AVTreeCache* cache = GetTreeCache(multi);
    for (size_t i = 0; i < multi->Count(); ++i) {
        AVTreeNode* child = multi->GetChild(i);
        // Value children are skipped, because the ledger records container children only.
        if (AsMultiNode(child) == nullptr) continue;
        // Unnamed elements cannot be told apart by name, so the ledger does not track them.
        if (cache != nullptr && !child->Name().empty()) {
            // MarkPresent throws the ledger error on a clash, which stops indexing partway. Names
            // compare without regard to case.
            cache->Registry().Ledger().MarkPresent(child->Name());
        }
        IndexSubtree(child);
    }
}

EditorBase* GetNodeEditor(const EditorRecord& record) {
    if (record.node == nullptr) throw std::runtime_error("Notify on an uninitialized editor.");
    AVTreeCache* cache = GetTreeCache(record.node);
    if (cache == nullptr) return nullptr;
    // The class editor is made once per node and then reused. Later callers get the same object,
    // only re-pointed.
    if (cache->GetClassEditor() == nullptr) {
        AVTreeCache* root_cache = GetTreeCache(record.root);
        if (root_cache == nullptr) throw std::runtime_error("Root node uninitialized.");
        // The prototype is found through the root's resolver using this node's full path. It is
        // cloned so that this node's cache owns its own copy.
        EditorBase* prototype = root_cache->ResolvePrototype(record.node->GetPath());
        if (prototype == nullptr) return nullptr;
        cache->SetClassEditor(prototype->Clone());
    }
    EditorBase* editor = cache->GetClassEditor();
    // PointAt runs on every call, so the shared editor follows the latest record and replaces
    // whatever an earlier caller set.
    editor->PointAt(record);
    return editor;
}

}  // namespace lumora::AVUndo
