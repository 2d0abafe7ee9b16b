// The session-file registry of the root editor: the "sessionFiles" entries, their file
// references and the per-stream descriptions and size cache.
#include <charconv>
#include <cmath>
#include <limits>

#include "editors/lm_editor.h"
#include "editors/script_paths.h"
#include "files/references/file_ref.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// A stream entry's key is this prefix followed by the decimal identifier, for example "ID_42" for
// stream 42.
constexpr std::string_view kStreamKeyPrefix = "ID_";

// The stream identifier a stream key names; 0 when the key has no number.
int32_t IdentifierOfKey(std::string_view key) {
    int32_t id = 0;
    if (key.substr(0, kStreamKeyPrefix.size()) != kStreamKeyPrefix) return 0;
    key.remove_prefix(kStreamKeyPrefix.size());
    // from_chars reads only the leading digits, so "ID_7x" gives 7. When there are no digits, or
    // the value overflows, it leaves `id` at 0.
    std::from_chars(key.data(), key.data() + key.size(), id);
    return id;
}

// A range end the entry holds exactly: a whole number of seconds in 32 bits.
bool HoldsExactly(double seconds) {
    // For example, 12.0 passes, while 12.5, -1 and 4294967296 all fail.
    return seconds >= 0.0 && seconds <= std::numeric_limits<uint32_t>::max() &&
           std::trunc(seconds) == seconds;
}

void StoreReference(LMEditor& root, SFEditor& entry, const FileSpec& file, bool relative) {
    FileSpec base;
    // A relative reference is built against the script's own file spec. Otherwise the base stays
    // default-constructed.
    if (relative) root.GetScriptFileSpec(base);
    // The reference is built inside a scratch tree named "SessionFileRef" and only then stored in
    // the entry.
    AVTreeNodeRef scratch(new AVTree("SessionFileRef"));
    FileRef ref(scratch.AsTree(), file, base);
    entry.SetSessionFileRef(ref);
}

}  // namespace

SFSet& LMEditor::GetSessionFiles(SFSet& set) {
    // Each accessor below wraps the "sessionFiles" set in a fresh SFSet, so no state is kept
    // between calls.
    set = SFSet(GetSessionFiles());
    return set;
}

uint32_t LMEditor::GetSessionFileCount() {
    SFSet files;
    return static_cast<uint32_t>(GetSessionFiles(files).GetCount());
}

SFEditor& LMEditor::GetSessionFile(uint32_t index, SFEditor& editor) {
    SFSet files;
    return editor = GetSessionFiles(files).At(index);
}

SFEditor& LMEditor::FindSessionFile(std::string_view key, SFEditor& editor) {
    SFSet files;
    return editor = GetSessionFiles(files).Find(key);
}

bool LMEditor::HasSessionFile(std::string_view key) {
    SFSet files;
    return GetSessionFiles(files).HasChild(key);
}

SFEditor& LMEditor::NewSessionFile(SFEditor& editor) {
    SFSet files;
    return editor = GetSessionFiles(files).Add();
}

SFEditor& LMEditor::NewSessionFileWithKey(std::string_view key, SFEditor& editor) {
    SFSet files;
    return editor = GetSessionFiles(files).AddWithKey(key);
}

void LMEditor::SetSessionFile(const FileSpec& file, std::string_view key, bool relative) {
    SFSet files;
    GetSessionFiles(files);
    // An existing entry is removed and a new one is added under the same key. Streams stored under
    // the old entry go with it instead of being carried over.
    if (files.HasChild(key)) files.RemoveNamed(key);
    SFEditor entry;
    NewSessionFileWithKey(key, entry);
    StoreReference(*this, entry, file, relative);
}

std::string LMEditor::AddSessionFile(const FileSpec& file, bool relative) {
    SFEditor entry;
    NewSessionFile(entry);
    StoreReference(*this, entry, file, relative);
    // Returns the key the set assigned to the new entry.
    return entry.GetName();
}

void LMEditor::RemoveSessionFileAt(uint32_t index) {
    SFSet files;
    GetSessionFiles(files);
    // The tree would take an index past the end as the last entry.
    files.GetElementAt(index);
    files.RemoveAt(index);
}

void LMEditor::RemoveSessionFile(std::string_view key) {
    SFSet files;
    GetSessionFiles(files).RemoveNamed(key);
}

bool LMEditor::SessionFileExists(std::string_view key) {
    SFEditor entry;
    FileRef ref;
    FindSessionFile(key, entry).GetFileRef(ref);
    FileSpec script;
    GetScriptFileSpec(script);
    // When the reference does not resolve against the script, the answer is false. After that, a
    // special file raises an error through CheckedScriptPath, and a folder answers false.
    if (!ref.ExistsAgainst(script, 0)) return false;
    const FileSpec found = ref.ResolveAgainst(script, 0, DefaultFileLocator());
    CheckedScriptPath(found.FullPath(), "Session file");
    return !found.IsDirectory();
}

SFEditor& LMEditor::FindSessionFileByPath(const FileSpec& file, SFEditor& editor) {
    editor = SFEditor();
    const std::string wanted = file.FullPath();
    SFSet files;
    GetSessionFiles(files);
    for (auto i = files.Begin(); i != files.End(); ++i) {
        SFEditor entry = *i;
        // An entry without a reference names no file; reading it must not add one.
        if (!entry.HasChild("SessionFileRef")) continue;
        FileRef ref;
        // The caller's full path is compared as text with the path as stored. The first match
        // wins, and an empty editor is returned when nothing matches.
        if (entry.GetFileRef(ref).StoredPath() == wanted) return editor = entry;
    }
    return editor;
}

AVUndo::ClientCache* LMEditor::GetSessionFilesCache() {
    SFSet files;
    return GetSessionFiles(files).GetClientCache();
}

void LMEditor::SetSessionFilesCache(AVUndo::ClientCache* cache) {
    SFSet files;
    // The cache is attached to the "sessionFiles" set itself, not to any single entry.
    GetSessionFiles(files).SetClientCache(cache);
}

void LMEditor::SetStreamDescription(std::string_view session, int32_t id, AVTree* description) {
    SFEditor entry;
    SFStreamEditor stream;
    // The stream entry is keyed by MakeStreamKey(id), the same key that GetStreamDescriptionTree
    // and GetStreamInfo look up.
    FindSessionFile(session, entry).AddStream(MakeStreamKey(id), stream);
    // The description tree is wrapped with the root's aux and undo accessor before it is copied
    // into the stream entry.
    SFStreamDescriptionEditor source(EditorRecord(description, GetAux(), GetUndoAccessor()));
    stream.SetDescription(source);
}

uint32_t LMEditor::GetStreamCount(std::string_view session) {
    // An unknown session file counts as having no streams instead of raising an error.
    if (!HasSessionFile(session)) return 0;
    SFEditor entry;
    return FindSessionFile(session, entry).GetStreamCount();
}

AVTree* LMEditor::GetStreamDescriptionTree(std::string_view session, int32_t id) {
    // Answers null both when the session file is missing and when it has no stream under this
    // identifier.
    if (!HasSessionFile(session)) return nullptr;
    SFEditor entry;
    EditorSet<SFStreamEditor> streams;
    FindSessionFile(session, entry).GetStreamSet(streams);
    const std::string key = MakeStreamKey(id);
    if (!streams.HasChild(key)) return nullptr;
    SFStreamDescriptionEditor description;
    return streams.Find(key).GetDescription(description).AsTree();
}

AVTree* LMEditor::GetStreamId(std::string_view session, uint32_t index, int32_t& id) {
    if (!HasSessionFile(session)) return nullptr;
    SFEditor entry;
    SFStreamEditor stream;
    FindSessionFile(session, entry).GetStreamAt(index, stream);
    // An entry made only by storing a description has no "id": its key names the stream.
    id = stream.HasChild("id") ? stream.GetId() : IdentifierOfKey(stream.GetName());
    SFStreamDescriptionEditor description;
    return stream.GetDescription(description).AsTree();
}

void LMEditor::AddStreamInfo(std::string_view session, int32_t id, double start, double end,
                             bool line21, uint64_t size, int32_t modDate) {
    SFEditor entry;
    SFStreamEditor stream;
    FindSessionFile(session, entry).AddStream(MakeStreamKey(id), stream);
    // The entry holds whole seconds and 32 bits of size; anything else would come back as a
    // size for another range, so no size is kept and the next reader measures again.
    const bool exact =
        HoldsExactly(start) && HoldsExactly(end) && size <= std::numeric_limits<uint32_t>::max();
    stream.SetId(id);
    stream.SetSizeStart(exact ? static_cast<uint32_t>(start) : 0);
    stream.SetSizeEnd(exact ? static_cast<uint32_t>(end) : 0);
    stream.SetSizeLine21(line21);
    stream.SetSize(exact ? static_cast<uint32_t>(size) : 0);
    stream.SetAssetModDate(modDate);
}

bool LMEditor::GetStreamInfo(std::string_view session, int32_t id, double& start, double& end,
                             bool& line21, uint64_t& size, int32_t& modDate) {
    SFEditor entry;
    EditorSet<SFStreamEditor> streams;
    FindSessionFile(session, entry).GetStreamSet(streams);
    const std::string key = MakeStreamKey(id);
    // False only when there is no entry for the stream. A write that was not exact reads back as a
    // range and size of 0.
    if (!streams.HasChild(key)) return false;
    SFStreamEditor stream = streams.Find(key);
    start = stream.GetSizeStart();
    end = stream.GetSizeEnd();
    line21 = stream.GetSizeLine21();
    size = stream.GetSize();
    modDate = stream.GetAssetModDate();
    return true;
}

std::string LMEditor::MakeStreamKey(int32_t id) {
    // A negative identifier gives, for example, "ID_-3". IdentifierOfKey reads it back as -3,
    // because from_chars accepts a minus sign for signed types.
    return std::string(kStreamKeyPrefix) + std::to_string(id);
}

}  // namespace lumora
