/*
 * Implements the schema classes for the "FileReference" element and its "alias" and
 * "entryInformation" children. Each class keeps a function-local prototype slot and class key. Its
 * record constructor stores the class's static Resolve on the record's node through
 * AVUndo::SetSchemaResolver, so a path can later be mapped to a prototype.
 * FileReferenceEditorBase::Resolve passes a path whose first component names a child to that
 * child's Resolve, with the remainder. The child resolvers accept only an empty remainder.
 */
#include "files/references/file_reference_schema.h"

#include "tree/node_cache.h"

namespace lumora::FileReference {
namespace {

constexpr const char* kAliasTag = "alias";
constexpr const char* kEntryInformationTag = "entryInformation";

void storeResolver(const EditorRecord& record, AVUndo::SchemaResolver resolver) {
    // A record without a node gets no resolver, but the editor is still constructed.
    if (record.node != nullptr) AVUndo::SetSchemaResolver(record.node, resolver);
}

/// Whether the path's first component is the tag; rest receives what follows it.
bool startsWithTag(const std::string& path, const std::string& tag, std::string& rest) {
    // When there is no slash, slash is npos and compare checks the whole path. So "alias" matches
    // with an empty rest, "alias/x" gives rest "x", and "aliases" does not match.
    const std::size_t slash = path.find('/');
    if (path.compare(0, slash, tag) != 0) return false;
    rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    return true;
}

}  // namespace

aliasEditorBase::aliasEditorBase(const EditorRecord& record) : EditorBase(record) {
    storeResolver(record, &Resolve);
}

EditorBase* aliasEditorBase::Resolve(const std::string& path) {
    // The child has no children of its own, so only the empty path resolves. The result is the
    // prototype slot, which may still be empty.
    return path.empty() ? Prototype().get() : nullptr;
}

EditorClassKey& aliasEditorBase::ClassKey() {
    static EditorClassKey key(kAliasTag);
    return key;
}

std::unique_ptr<EditorBase>& aliasEditorBase::Prototype() {
    // One slot per class, shared by every editor of that class and empty until something assigns
    // it.
    static std::unique_ptr<EditorBase> prototype;
    return prototype;
}

entryInformationEditorBase::entryInformationEditorBase(const EditorRecord& record)
    : EditorBase(record) {
    storeResolver(record, &Resolve);
}

EditorBase* entryInformationEditorBase::Resolve(const std::string& path) {
    return path.empty() ? Prototype().get() : nullptr;
}

EditorClassKey& entryInformationEditorBase::ClassKey() {
    static EditorClassKey key(kEntryInformationTag);
    return key;
}

std::unique_ptr<EditorBase>& entryInformationEditorBase::Prototype() {
    static std::unique_ptr<EditorBase> prototype;
    return prototype;
}

FileReferenceEditorBase::FileReferenceEditorBase(const EditorRecord& record) : EditorBase(record) {
    storeResolver(record, &Resolve);
}

EditorRecord FileReferenceEditorBase::GetAlias() {
    AVTree* child = AVUndo::AddTree(AsTree(), kAliasTag, Recorder());
    // The child record reuses the parent's aux and undo accessor, so the child editor writes
    // through the same accessor as the parent.
    return EditorRecord(child, GetAux(), GetUndoAccessor());
}

EditorRecord FileReferenceEditorBase::GetEntryInformation() {
    AVTree* child = AVUndo::AddTree(AsTree(), kEntryInformationTag, Recorder());
    return EditorRecord(child, GetAux(), GetUndoAccessor());
}

EditorBase* FileReferenceEditorBase::Resolve(const std::string& path) {
    // The empty path names the FileReference element itself.
    if (path.empty()) return Prototype().get();
    std::string rest;
    if (startsWithTag(path, kAliasTag, rest)) return aliasEditorBase::Resolve(rest);
    if (startsWithTag(path, kEntryInformationTag, rest)) {
        return entryInformationEditorBase::Resolve(rest);
    }
    // Any other first component, such as "Path/x", resolves to null.
    return nullptr;
}

EditorClassKey& FileReferenceEditorBase::ClassKey() {
    static EditorClassKey key("FileReference");
    return key;
}

std::unique_ptr<EditorBase>& FileReferenceEditorBase::Prototype() {
    static std::unique_ptr<EditorBase> prototype;
    return prototype;
}

}  // namespace lumora::FileReference
