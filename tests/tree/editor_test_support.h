// Shared helpers of the editor and undo tests: documents from text, and a small two-class
// schema (a disc holding an array of tracks) registered the way generated schemas register.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "tree/avtree.h"
#include "tree/editor_base.h"
#include "tree/editor_containers.h"
#include "tree/editor_keys.h"
#include "tree/node_cache.h"

namespace lumora::testing {

// Turns document text into a tree that the returned handle owns.
inline AVTreeNodeRef Parse(const std::string& text) {
    std::istringstream in(text);
    return AVTreeNodeRef(ParseAVTree(in));
}

// Writes the node in document text form; tests compare trees by this text.
inline std::string Text(const AVTreeNode& node) {
    std::ostringstream out;
    WriteAVTree(out, node);
    return out.str();
}

/// A document with its own history tree beside it.
struct Document {
    // The history tree is separate from the document, so undo records never appear in the document
    // text.
    explicit Document(const std::string& text)
        : root(Parse(text)), history(new AVTree("History")) {}

    AVTree* Root() const { return root.AsTree(); }
    AVUndo::AVUndoAccessor Undo() const { return AVUndo::AVUndoAccessor(history.AsTree()); }
    AVUndo::UndoStack Stack() const { return Undo().GetUndoStack(); }
    // Pairs a node with this document's root as aux, where unique-name counters live, and with its
    // history.
    EditorRecord Record(AVTreeMultiNode* node) const { return EditorRecord(node, Root(), Undo()); }

    AVTreeNodeRef root;
    AVTreeNodeRef history;
};

class TrackEditor : public EditorBase {
  public:
    static inline const IntEditorKey kNumber{"number", 0};
    static inline const StringEditorKey kTitle{"title", "untitled"};

    TrackEditor() = default;
    // A non-null node gets this class's resolver in its cache; the default editor has no node and
    // sets nothing.
    explicit TrackEditor(const EditorRecord& record) : EditorBase(record) {
        if (record.node != nullptr) AVUndo::SetSchemaResolver(record.node, &Resolve);
    }
    EditorBase* Clone() const override { return new TrackEditor(*this); }

    // Only the empty path, meaning the track itself, resolves, and it gives the registered
    // prototype.
    static EditorBase* Resolve(const std::string& path) {
        return path.empty() ? Prototype().get() : nullptr;
    }
    static std::unique_ptr<EditorBase>& Prototype() {
        static std::unique_ptr<EditorBase> prototype;
        return prototype;
    }
};

using TrackArray = EditorArray<TrackEditor>;

// One key object for the whole program, with tag "sf"; it also holds the array prototype.
inline EditorClassKey& TrackArrayKey() {
    static EditorClassKey key("sf");
    return key;
}

class DiscEditor : public EditorBase {
  public:
    static inline const StringEditorKey kLabel{"label", ""};
    static inline const IntEditorKey kRegion{"region", 1};
    static inline const StringArrayEditorKey kLanguages{"languages", "en"};

    DiscEditor() = default;
    // The Disc editor sets its resolver on its node; ParentEditor lookups reach this resolver
    // through the root.
    explicit DiscEditor(const EditorRecord& record) : EditorBase(record) {
        if (record.node != nullptr) AVUndo::SetSchemaResolver(record.node, &Resolve);
    }
    EditorBase* Clone() const override { return new DiscEditor(*this); }

    /// The tracks, created (and recorded) when absent.
    TrackArray Tracks() {
        AVTreeArray* array = AVUndo::AddArray(AsTree(), "Tracks", Recorder());
        // The array shares this editor's aux and undo accessor, so unique names count in the same
        // root.
        return TrackArray(EditorRecord(array, GetAux(), GetUndoAccessor()), &TrackArrayKey());
    }

    // For "Tracks" the array prototype is returned. For "Tracks/sf1" the rest, "sf1", has no
    // slash, so the track resolver gets "" and returns the track prototype. "Tracks/sf1/x" passes
    // "x" and gives nullptr. Any other head gives nullptr.
    static EditorBase* Resolve(const std::string& path) {
        if (path.empty()) return Prototype().get();
        std::string head = path.substr(0, path.find('/'));
        if (head != "Tracks") return nullptr;
        if (head == path) return TrackArrayKey().GetPrototype();
        std::string rest = path.substr(head.size() + 1);
        size_t slash = rest.find('/');
        return TrackEditor::Resolve(slash == std::string::npos ? "" : rest.substr(slash + 1));
    }
    static std::unique_ptr<EditorBase>& Prototype() {
        static std::unique_ptr<EditorBase> prototype;
        return prototype;
    }
};

/// Registers the prototypes of the schema, as library start-up does for the real schemas.
inline void RegisterTestPrototypes() {
    // Each prototype is a clone of a default editor, which has no node. It must be set before any
    // parent lookup through Resolve.
    DiscEditor::Prototype().reset(DiscEditor().Clone());
    TrackEditor::Prototype().reset(TrackEditor().Clone());
    TrackArrayKey().SetPrototype(TrackArray());
}

}  // namespace lumora::testing
