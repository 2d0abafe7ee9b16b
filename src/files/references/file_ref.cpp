/*
 * Keeps a reference to a file or folder inside a tree node and resolves it back to a FileSpec.
 * Version 2 stores the path relative to a base folder, with forward slashes. Versions 0 and 1 hold
 * older path forms that StoredPath converts and Resolve upgrades. Resolve tries, in order, the
 * path itself, the base folder, the stored alias or entry information, the folders above the base,
 * the shared search list and finally a chooser. It caches the hit in resolvedSpec_ and rewrites
 * the stored fields while needsUpdate_ is set. Resolve flags, the default locator and the search
 * list live in one shared Settings object.
 */
#include "files/references/file_ref.h"

#include <memory>

#include "files/choosers/file_chooser.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/server_handle.h"
#include "files/paths/path_strings.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "tree/action_guard.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// The undo action number under which all of one resolve's writes are grouped.
constexpr uint32_t kResolveAction = 153;
constexpr std::size_t kNameLimit = 256;

// Process-wide resolve state. The default flags ask the user and mount volumes. locator is the
// chooser that DefaultFileLocator hands out. searchList gains every pick made in locate, and
// nothing here removes one.
struct Settings {
    uint32_t flags = resolve_flag::kAskUser | resolve_flag::kMountVolume;
    BaseFileChooser* locator = nullptr;
    std::vector<FileSpec> searchList;
};

Settings& settings() {
    static Settings shared;
    return shared;
}

/// The text after the first separator; empty when there is none.
std::string tailOf(const std::string& text) {
    // Shortens a path one leading component at a time. With '/' as separator, 'a/b/c.m2v' becomes
    // 'b/c.m2v', then 'c.m2v', then ''.
    const std::size_t slash = text.find(kPathSeparator);
    return slash == std::string::npos ? std::string() : text.substr(slash + 1);
}

/// A path as older Windows scripts stored it, with the host's separators.
std::string withHostSeparators(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = kPathSeparator;
    }
    return path;
}

bool existing(const FileSpec& spec) {
    return spec.IsValid() && spec.Exists();
}

}  // namespace

void FileRef::AliasEditor::Init() {
    kAlias.Set(AsTree(), "", GetUndoAccessor());
    kOperatingSystem.Set(AsTree(), 0, GetUndoAccessor());
}

void FileRef::EntryInformationEditor::Init() {
    kFileName.Set(AsTree(), "", GetUndoAccessor());
    kOperatingSystem.Set(AsTree(), 0, GetUndoAccessor());
    kParentDirEntry.Set(AsTree(), 0, GetUndoAccessor());
    kVolumeName.Set(AsTree(), "", GetUndoAccessor());
}

FileRef::FileRef() {
    // Every constructor calls registerPrototypes, which installs the prototypes only once per
    // process.
    registerPrototypes();
}

FileRef::FileRef(const EditorRecord& record) : FileReferenceEditorBase(record) {
    registerPrototypes();
}

FileRef::FileRef(AVTree* node)
    : FileReferenceEditorBase(EditorRecord(node, nullptr, AVUndo::AVUndoAccessor())) {
    registerPrototypes();
}

// The base is set before anything is stored, because StorePath makes the path relative to base_.
// The target's alias path is kept for the alias step of Resolve.
FileRef::FileRef(AVTree* node, const FileSpec& target, const FileSpec& base) : FileRef(node) {
    SetBase(base);
    needsUpdate_ = true;
    initialiseElement();
    StoreFileSpec(target);
    Write(kMacAlias, target.AliasPath());
}

FileRef::FileRef(AVTree* node, const std::string& path, const FileSpec& base) : FileRef(node) {
    SetBase(base);
    needsUpdate_ = true;
    initialiseElement();
    StorePath(path);
}

FileRef::FileRef(const FileRef& other)
    : FileReferenceEditorBase(other),
      FileFilter(other),
      base_(other.base_),
      resolved_(other.resolved_),
      needsUpdate_(other.needsUpdate_) {}

// The cached spec is cleared while resolved_ is copied. Resolve then finds resolved_ set with a
// spec that does not exist and resolves afresh.
FileRef& FileRef::operator=(const FileRef& other) {
    FileReferenceEditorBase::operator=(other);
    base_ = other.base_;
    resolved_ = other.resolved_;
    needsUpdate_ = other.needsUpdate_;
    resolvedSpec_ = FileSpec();
    return *this;
}

void FileRef::registerPrototypes() {
    // The flag is set before the prototypes are made. The FileRef() constructed below calls back
    // into this method and returns at once instead of recursing.
    static bool registered = false;
    if (registered) return;
    registered = true;
    FileReference::aliasEditorBase::Prototype().reset(new AliasEditor());
    Prototype().reset(new FileRef());
    FileReference::entryInformationEditorBase::Prototype().reset(new EntryInformationEditor());
}

void FileRef::initialiseElement() {
    // Resets the element to an empty version-2 reference: no alias path, no path, and default
    // alias and entry-information records.
    Write(kMacAlias, "");
    StorePath("");
    AliasEditor(GetAlias()).Init();
    EntryInformationEditor(GetEntryInformation()).Init();
    Write(kVersion, 2);
}

bool FileRef::IsEmpty() const {
    // An invalid element counts as empty, and an unknown version throws.
    if (!IsValid()) return true;
    const int32_t version = Read(kVersion);
    if (version < 0 || version > 2) ThrowDVDErr(mofs::kInternal);
    return StoredPath().empty();
}

std::string FileRef::StoredPath() const {
    // Converts each stored form to a host path. Version 0 keeps a colon-separated kMacPath,
    // version 1 a kFullPathName whose backslashes become separators, and version 2 the
    // forward-slash kPath.
    switch (Read(kVersion)) {
        case 0: {
            std::string path = Read(kMacPath);
            for (char& c : path) {
                if (c == ':') c = kPathSeparator;
            }
            return path;
        }
        case 1:
            return withHostSeparators(Read(kFullPathName));
        case 2:
            return FullPathName();
        default:
            ThrowDVDErr(-1);
    }
}

std::string FileRef::FileName() const {
    return FileNameOfPath(StoredPath(), kNameLimit);
}

void FileRef::SetBase(const FileSpec& base) {
    // A base naming an existing file is replaced by its folder. Any change of base drops the
    // cached resolution.
    base_ = existing(base) && base.IsFile() ? base.Parent() : base;
    resolved_ = false;
}

void FileRef::SetFromPath(const std::string& path, const FileSpec& base) {
    initialiseElement();
    StorePath(path);
    resolved_ = false;
    needsUpdate_ = true;
    // Only an existing base replaces the current one; a missing one leaves the old base in place.
    if (existing(base)) SetBase(base);
}

void FileRef::SetFromFileSpec(const FileSpec& target, const FileSpec& base) {
    initialiseElement();
    StoreFileSpec(target);
    resolved_ = false;
    needsUpdate_ = true;
    if (existing(base)) SetBase(base);
}

std::string FileRef::ElementName() const {
    return GetName();
}

bool FileRef::IsRelative() const {
    return IsRelativePath(StoredPath());
}

void FileRef::StoreFileSpec(const FileSpec& target) {
    // A FileSpec that names nothing stores nothing, rather than the bare root.
    if (!target.IsValid()) {
        StorePath("");
        return;
    }
    const std::string path = target.FullPath();
    // A folder is stored with a trailing separator. locate takes a path ending in one as naming a
    // folder.
    StorePath(target.IsFile() ? path : EnsureTrailingSeparator(path));
}

void FileRef::StorePath(const std::string& path) {
    if (path.empty()) {
        Write(kPath, "");
        return;
    }
    // Stored relative to the base where MakeRelativePath can, with forward slashes that
    // FullPathName turns back.
    Write(kPath, ToForwardSlashes(MakeRelativePath(path, base_.FullPath())));
}

std::string FileRef::FullPathName() const {
    return FromForwardSlashes(Read(kPath));
}

bool FileRef::Accept(const FileSpec& entry) const {
    // As a chooser filter, folders always pass so they can be opened. Files pass only when they
    // carry the stored name.
    return entry.IsDirectory() || entry.Name() == FileName();
}

FileSpec FileRef::ResolveAgainst(const FileSpec& base, uint32_t flags, BaseFileChooser* locator) {
    SetBase(base);
    return Resolve(flags, locator);
}

bool FileRef::Exists(uint32_t flags) {
    // Resolution failures thrown as BR_X count as not existing. With kAskUser in flags, this call
    // may still open a chooser.
    try {
        return Resolve(flags, DefaultFileLocator()).Exists();
    } catch (const BR_X&) {
        return false;
    }
}

bool FileRef::ExistsAgainst(const FileSpec& base, uint32_t flags) {
    try {
        return ResolveAgainst(base, flags, DefaultFileLocator()).Exists();
    } catch (const BR_X&) {
        return false;
    }
}

// A cached result is returned while it still exists. Otherwise every write below happens inside
// one undo action, committed only after a spec is found; a throw skips the commit.
FileSpec FileRef::Resolve(uint32_t flags, BaseFileChooser* locator) {
    CheckValid();
    if (resolved_ && existing(resolvedSpec_)) return resolvedSpec_;
    AVUndo::ActionGuard action(GetUndoAccessor(), kResolveAction, GetAux());
    resolved_ = false;
    resolvedSpec_ = FileSpec();
    const int32_t version = Read(kVersion);
    // The stored path is read before version 0 is rewritten, so the not-found message shows it as
    // it was.
    const std::string stored = version >= 0 && version <= 2 ? StoredPath() : std::string();
    switch (version) {
        // Version 0 is upgraded in place to version 2 and then resolved as version 2.
        case 0:
            StorePath(stored);
            Write(kVersion, 2);
            needsUpdate_ = true;
            [[fallthrough]];
        case 2:
            resolveVersion2(flags, locator);
            break;
        case 1:
            resolveVersion1(flags, locator);
            break;
        default:
            ThrowDVDErr(mofs::kInternal);
    }
    // Each step either calls found or leaves resolved_ false. Reaching here unresolved means every
    // step failed.
    if (!resolved_) ThrowDVDErrMsg(mofs::kFileNotFound, "File not found: " + stored);
    // While needsUpdate_ is set, the hit replaces the stored alias and path as version 2.
    // relativeToBase clears the flag when only a shortened path matched.
    if (needsUpdate_) {
        Write(kMacAlias, resolvedSpec_.AliasPath());
        StoreFileSpec(resolvedSpec_);
        Write(kVersion, 2);
    }
    action.Commit();
    return resolvedSpec_;
}

// An absolute path is tried as it stands, then as a path inside the base; a relative one only
// against the base. The later steps run in order and stop at the first hit.
void FileRef::resolveVersion2(uint32_t flags, BaseFileChooser* locator) {
    const std::string path = FullPathName();
    if (IsRelativePath(path)) {
        if (relativeToBase(path, false)) return;
    } else {
        if (absolute(path)) return;
        // Older scripts stored paths inside the base folder as "/media/a.m2v".
        if (relativeToBase(path, false)) return;
    }
    if (alias(flags) || ancestors(path) || searchList(path, flags)) return;
    locate(path, flags, locator);
}

void FileRef::resolveVersion1(uint32_t flags, BaseFileChooser* locator) {
    // A version-1 hit is rewritten as version 2 unless relativeToBase clears this flag.
    needsUpdate_ = true;
    const std::string path = withHostSeparators(Read(kFullPathName));
    const bool relative = IsRelativePath(path);
    // An absolute version-1 path is first tried inside the base without its first component. For
    // example, '/media/a.m2v' is tried as 'media/a.m2v'.
    if (relativeToBase(path, !relative)) return;
    // The only volume of the host is always mounted, so there is no volume to mount first.
    if (!relative && absolute(path)) return;
    if (entryInformation() || ancestors(path) || searchList(path, flags)) return;
    locate(path, flags, locator);
}

bool FileRef::found(const FileSpec& spec) {
    resolvedSpec_ = spec;
    resolved_ = true;
    return true;
}

bool FileRef::substituted(const std::string& path, const FileSpec& spec, const char* step) {
    DebugOutput(std::string("FileRef: ") + step + " found \"" + spec.FullPath() + "\" for \"" +
                path + "\"");
    return found(spec);
}

// Tries the path, then ever shorter tails of it, as children of the base. For example,
// 'x/media/a.m2v' tries 'x/media/a.m2v', then 'media/a.m2v', then 'a.m2v'. Only a match on the
// first candidate keeps needsUpdate_ set.
bool FileRef::relativeToBase(const std::string& path, bool fromTail) {
    if (!existing(base_)) return false;
    bool first = true;
    for (std::string tail = fromTail ? tailOf(path) : path; !tail.empty(); tail = tailOf(tail)) {
        const FileSpec child = base_.Child(tail);
        if (existing(child)) {
            // Only the path as stored may be rewritten: a shortened one names another place.
            needsUpdate_ = first;
            return first ? found(child) : substituted(path, child, "base folder");
        }
        first = false;
    }
    return false;
}

bool FileRef::absolute(const std::string& path) {
    // Asks the default server to look the path up with flags 1; any non-zero answer means not
    // found.
    ServerHandle server(server_type::kDefault);
    DirEntryHandle entry;
    if (server.Lookup(path.c_str(), entry, 1) != 0) return false;
    return found(FileSpec(entry));
}

bool FileRef::alias(uint32_t flags) {
    // Acts only with kResolveAliases. The stored alias path is used directly as a FileSpec.
    if ((flags & resolve_flag::kResolveAliases) == 0) return false;
    const std::string target = Read(kMacAlias);
    if (target.empty()) return false;
    const FileSpec spec(target);
    return existing(spec) && found(spec);
}

bool FileRef::entryInformation() {
    // Reads the 'entryInformation' child record and lets the default server turn it into an entry.
    AVTreeNode* child = AsTree()->FindChild("entryInformation");
    AVTree* node = child != nullptr ? child->AsTree() : nullptr;
    if (node == nullptr) return false;
    ServerHandle server(server_type::kDefault);
    DirEntryHandle entry;
    if (server.GetDirectoryEntry(entry, node) != 0) return false;
    return found(FileSpec(entry));
}

bool FileRef::ancestors(const std::string& path) {
    if (!existing(base_)) return false;
    FileSpec folder = base_;
    // Climbs from the base's parent up to and including the volume root, trying the path and its
    // tails in each folder. The base itself is skipped because relativeToBase has already tried
    // it.
    while (!folder.IsVolumeRoot()) {
        folder = folder.Parent();
        for (std::string tail = path; !tail.empty(); tail = tailOf(tail)) {
            const FileSpec child = folder.Child(tail);
            if (existing(child)) return substituted(path, child, "folder above the base");
        }
    }
    return false;
}

bool FileRef::searchList(const std::string& path, uint32_t flags) {
    // Each existing pick is searched from itself, or from its folder when it is a file, climbing
    // upward. The volume root is never searched here.
    for (const FileSpec& located : FileRefSearchList()) {
        if (!existing(located)) continue;
        FileSpec folder = located.IsDirectory() ? located : located.Parent();
        while (!folder.IsVolumeRoot()) {
            for (std::string tail = path; !tail.empty(); tail = tailOf(tail)) {
                // With kFolderTails, a tail that is only a file name ends the tails, so a match
                // needs a folder component. For example, 'media/a.m2v' may match but 'a.m2v' alone
                // may not.
                if ((flags & resolve_flag::kFolderTails) != 0 &&
                    tail == FileNameOfPath(tail, kNameLimit)) {
                    break;
                }
                const FileSpec child = folder.Child(tail);
                if (existing(child)) return substituted(path, child, "located folder");
            }
            folder = folder.Parent();
        }
    }
    return false;
}

bool FileRef::locate(const std::string& path, uint32_t flags, BaseFileChooser* locator) {
    // Acts only with kAskUser. The text after the prompt's last '%' is replaced by the wanted
    // name, preceded by its folder's name under kFolderTails.
    if ((flags & resolve_flag::kAskUser) == 0) return false;
    const std::string name = FileNameOfPath(path, kNameLimit);
    const bool folderPath = EndsWithSeparator(path);
    const FileFlavor flavor(name, 0, "");
    const std::string prompt = folderPath ? "Locate Folder: %" : "Locate File: %";
    std::unique_ptr<FileChooser> own;
    // Without a locator, a temporary chooser is made; own frees it on return.
    if (locator == nullptr) {
        own = std::make_unique<FileChooser>(prompt);
        locator = own.get();
    }
    const std::string old = locator->GetPrompt();
    const std::size_t mark = old.rfind('%');
    if (mark != std::string::npos) {
        std::string shown = old.substr(0, mark);
        if ((flags & resolve_flag::kFolderTails) != 0) {
            shown += FileNameOfPath(FolderOfPath(path)) + kPathSeparator;
        }
        locator->SetPrompt(shown + name);
    }
    FileSpec chosen;
    bool answered = false;
    // The caller's prompt is restored whether the chooser returns or throws.
    try {
        answered = folderPath ? locator->ChooseFolder(chosen, this)
                              : locator->ChooseFile(flavor, chosen, this);
    } catch (...) {
        if (mark != std::string::npos) locator->SetPrompt(old);
        throw;
    }
    if (mark != std::string::npos) locator->SetPrompt(old);
    if (!answered || !existing(chosen)) return false;
    // A pick joins the shared search list, so the searchList step can find later references near
    // it without asking again.
    settings().searchList.push_back(chosen);
    return found(chosen);
}

// Answers the previous flags, so a caller can put them back.
uint32_t SetFileRefResolveFlags(uint32_t flags) {
    const uint32_t old = settings().flags;
    settings().flags = flags;
    return old;
}

uint32_t FileRefResolveFlags() {
    return settings().flags;
}

BaseFileChooser* DefaultFileLocator() {
    return settings().locator;
}

BaseFileChooser* SetDefaultFileLocator(BaseFileChooser* locator) {
    BaseFileChooser* old = settings().locator;
    settings().locator = locator;
    return old;
}

// A copy, so a caller's loop is unaffected by picks added meanwhile.
std::vector<FileSpec> FileRefSearchList() {
    return settings().searchList;
}

}  // namespace lumora
