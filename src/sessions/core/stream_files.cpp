// The stream file of a stream: where it lies, reading, upgrading and saving it, and the file
// references kept in the stream tree.
#include <algorithm>

#include "files/paths/file_copy_status.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_strings.h"
#include "files/references/file_ref.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/base_session.h"
#include "sessions/core/base_stream.h"
#include "sessions/core/file_versions.h"
#include "sessions/core/path_guard.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/tree_file.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// Stream folder names are cut so that the name with ".str" fits the 255 bytes a Linux file
// name may have.
constexpr size_t kStreamNameLimit = 251;

// Cuts UTF-8 text to at most the limit without splitting a character.
std::string CutUtf8(std::string text, size_t limit) {
    // If the byte at the limit is a UTF-8 continuation byte (10xxxxxx), the cut steps back to that
    // character's lead byte. For example, "abcé" (bytes a b c C3 A9) cut at 4 finds A9, moves the
    // end back to 3 and gives "abc".
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// A name read from a file must not reach outside the session folder: besides the full stops
// that name the folder, separators become underscores too.
std::string StreamFolderName(const std::string& name) {
    std::string folder = CutUtf8(DotsToUnderscores(name), kStreamNameLimit);
    std::replace(folder.begin(), folder.end(), kPathSeparator, '_');
    return folder;
}

}  // namespace

// Returns false and leaves spec untouched when the tree is null, the key is absent or the child is
// not a tree. Otherwise the reference is resolved against the session folder with the session's
// resolve flags, and exceptions from resolving propagate.
bool DVDBaseStream::ResolveKey(const AVTree* tree, const std::string& key, FileSpec& spec) const {
    AVTree* node = tree != nullptr ? AsTree(tree->FindChild(key)) : nullptr;
    if (node == nullptr) return false;
    FileRef ref(node);
    spec = ref.ResolveAgainst(FileSpec(sessionFolder_), session_->GetResolveFlags(),
                              DefaultFileLocator());
    return true;
}

// Proxies answer their name. Otherwise the cached path is used, or it is computed once: either the
// resolved StreamFile reference, or "<session>/<name>.str/<name>.str" (for example
// ".../clip.str/clip.str"). In the second case the folder is created even though only a path was
// asked for. The path is cached only when it is computed without a throw.
std::string DVDBaseStream::GetStreamFilePath() {
    if (proxy_) return name_;
    if (!data_->streamFilePath.empty()) return data_->streamFilePath;
    std::string path;
    if (HasStreamFile()) {
        try {
            FileSpec spec;
            ResolveKey(StreamInfo(), "StreamFile", spec);
            path = spec.FullPath();
        } catch (...) {
            DebugOutput("COULD NOT FIND STREAM FILE: " + sessionFolder_ +
                        ", THIS STREAM CAN NOT BE USED \n");
            throw;
        }
    } else {
        const std::string name = StreamFolderName(name_);
        const std::string folder = AppendPathComponent(sessionFolder_, name + ".str");
        const FileSpec folderSpec(folder);
        if (!folderSpec.IsValid())
            ThrowDVDErrMsg(code::kBadStreamFolder, "Could not open " + folder);
        if (!folderSpec.Exists()) folderSpec.CreateFolder();
        path = AppendPathComponent(folder, name + ".str");
    }
    data_->streamFilePath = path;
    return path;
}

// A path passes only if it lies inside both the stream file's folder and the session folder;
// anything else throws kCannotOpen.
void DVDBaseStream::CheckWritablePath(const std::string& path) {
    const std::string folder = FolderOfPath(GetStreamFilePath());
    if (!IsPathInsideFolder(path, folder) || !IsPathInsideFolder(path, sessionFolder_)) {
        ThrowDVDErrMsg(code::kCannotOpen, "refusing to write " + path + " outside " + folder);
    }
}

// Does nothing once a tree is loaded. A stream with no stored StreamFile starts with an empty
// "Stream" tree, which exists only in memory until Save. Otherwise the file is read, checked to be
// a tree, marked unmodified and adopted, and only then are its version and type checked.
void DVDBaseStream::Open() {
    if (data_->StreamTree() != nullptr) return;
    if (!HasStreamFile()) {
        data_->AdoptTree(AVTreeNodeRef(new AVTree("Stream")));
        return;
    }
    try {
        const std::string path = GetStreamFilePath();
        AVTreeNodeRef root = ReadTreeFile(path);
        if (!root) ThrowOSErrMsg(code::kFileNotFound, "Could not open streamFile");
        if (root->NodeType() != tTree) {
            ThrowDVDErrMsg(code::kCannotOpen, "The stream file " + path + " holds no tree");
        }
        root->ClearModified();
        data_->AdoptTree(std::move(root));
        const AVTree* tree = data_->StreamTree();
        if (RoundedVersion(tree->Get("Version")->GetDouble()) > kStreamFileVersion) {
            ThrowDVDErrMsg(code::kNewerVersion, "DVDStream::Open the version of the stream file " +
                                                    path + " is newer than this software!!");
        }
        if (tree->Get("StreamType")->GetInt() != GetSessionStreamType()) {
            ThrowDVDErrMsg(code::kTypeMismatch, "The type of stream stored in the .str file " +
                                                    path +
                                                    " does not match the type in the .ses file");
        }
    } catch (...) {
        // Any failure clears the cached path so the next attempt recomputes it. A tree adopted
        // before a failed version or type check stays in the shared data.
        data_->streamFilePath.clear();
        throw;
    }
}

// Null trees, proxies and unmodified trees answer 0 without writing. The type and version fields
// are stamped just before the write, so every file written carries the current version. Escaping
// exceptions become kSaveFailed.
int32_t DVDBaseStream::Save() {
    try {
        AVTree* tree = GetStreamTree();
        if (tree == nullptr || proxy_ || !tree->IsModified()) return 0;
        tree->SetInt("StreamType", GetSessionStreamType());
        tree->SetDouble("Version", kStreamFileVersionField);
        tree->SetInt("CurrentVersion", kStreamFileVersion);
        const std::string path = GetStreamFilePath();
        // A stored StreamFile comes from a file on disk: it is written only inside the session.
        if (HasStreamFile() && !IsPathInsideFolder(path, sessionFolder_)) {
            DebugOutput("refusing to write the stream file " + path + " outside " + sessionFolder_ +
                        "\n");
            return code::kCannotOpen;
        }
        if (const int32_t result = WriteTreeFile(path, *tree, code::kCannotOpen); result != 0) {
            return result;
        }
        tree->ClearModified();
        // On the first save of a stream with no stored StreamFile, the new file is recorded as a
        // StreamFile reference in the stream info and the session is saved so it can find the file
        // again. A session save failure is only logged. After this HasStreamFile is true, so later
        // saves take the inside-the-session check.
        if (!HasStreamFile()) {
            StampTypeAndCreator(path, "StRM", "wRnJ");
            AVTreeNodeRef ref(new AVTree("StreamFile"));
            FileRef(ref.AsTree(), FileSpec(path), FileSpec(sessionFolder_));
            StreamInfo()->AddChild(ref.Detach());
            if (const int32_t saved = session_->Save(); saved != 0) {
                DebugOutput("error " + std::to_string(saved) + " saving session " +
                            session_->GetPath() + " after its stream " + name_ + "\n");
            }
        }
        return 0;
    } catch (...) {
        return code::kSaveFailed;
    }
}

// Saves only when the stream was opened, and a save error is logged, not returned. Both closing
// steps always run, and the navigation code wins when it is nonzero.
int32_t DVDBaseStream::Close() {
    if (data_ != nullptr && data_->opened) {
        if (const int32_t saved = Save(); saved != 0) {
            DebugOutput("error " + std::to_string(saved) + " saving stream " + name_ + "\n");
        }
    }
    const int32_t meat = CloseMeat();
    const int32_t navigation = CloseNavigation();
    return navigation != 0 ? navigation : meat;
}

// Only the first call does the work; later calls answer the stored openError, which stays 0 after
// a success. With markFirst, a nested EnsureOpen made during Open or classSteps answers 0 at once
// instead of starting over. After opening, a modified asset is reimported and saved, or an
// upgraded tree is saved; save errors are only logged.
int32_t DVDBaseStream::EnsureOpenWith(bool markFirst, const std::function<void()>& classSteps) {
    if (data_ == nullptr) return code::kNoStreamData;
    if (data_->opened) return data_->openError;
    const int32_t result = CodedResult([&] {
        if (markFirst) data_->opened = true;
        Open();
        classSteps();
        data_->opened = true;
        const bool upgraded = Upgrade();
        int32_t saved = 0;
        if (IsAssetModified()) {
            Reimport();
            saved = Save();
        } else if (upgraded) {
            saved = Save();
        }
        if (saved != 0) {
            DebugOutput("error " + std::to_string(saved) + " saving stream " + name_ + "\n");
        }
    });
    if (result == 0) return 0;
    // The mark stays set (the stream's tree stays read); what failed is answered again rather
    // than a later call passing the stream off as open.
    data_->opened = true;
    data_->openError = result;
    // Close sees opened set and so calls Save, which skips a tree left unmodified, such as one
    // whose Upgrade threw.
    Close();
    return result;
}

// Without a tree it throws BR error 1. CurrentVersion, written by Save, takes precedence over the
// rounded Version field.
int32_t DVDBaseStream::GetVersion() {
    const AVTree* tree = GetStreamTree();
    if (tree == nullptr) ThrowBRErr(1);
    if (const AVTreeNode* current = tree->FindChild("CurrentVersion")) return current->GetInt();
    return RoundedVersion(tree->Get("Version")->GetDouble());
}

int32_t DVDBaseStream::SetCurrentVersion() {
    GetStreamTree()->SetInt("CurrentVersion", kStreamFileVersion);
    return 0;
}

// Only streams with a stored StreamFile that are below kStreamFileVersion are upgraded. The file
// is first copied to a versioned name, an existing copy is accepted, and versions below -1 are
// passed as -1.
bool DVDBaseStream::Upgrade() {
    if (!HasStreamFile()) return false;
    const int32_t version = GetVersion();
    if (version >= kStreamFileVersion) return false;
    AVTree* tree = GetStreamTree();
    try {
        FileCopyStatus status;
        try {
            FileUtilities::CopyToVersionedName(GetStreamFilePath(),
                                               static_cast<int16_t>(std::max(version, -1)), status);
        } catch (const BR_X& error) {
            if (error.GetCode() != code::kNameExists) throw;
        }
        bool paramsDone = false;
        bool refsDone = false;
        auto fileRefsOnce = [&] {
            if (!refsDone) UpgradeFileRefs();
            refsDone = true;
        };
        // UpgradeParams runs once: here when the version is below 6, otherwise at step 10.
        // UpgradeFileRefs also runs at most once, at the first step from 3 to 9. For version 4 the
        // order is params, refs, then steps 4, 5 and 6, and nothing more. For version 7 it is refs
        // at step 7, then params at step 10.
        if (version < 6) {
            UpgradeParams();
            paramsDone = true;
        }
        for (int32_t from = std::max(version, 0); from <= 10; ++from) {
            DebugOutput("Updating stream " + name_ + " from version " + std::to_string(from) +
                        "\n");
            switch (from) {
                case 2:
                    UpgradeFromVersion2();
                    break;
                case 3:
                    fileRefsOnce();
                    UpgradeFromVersion3();
                    break;
                case 4:
                    fileRefsOnce();
                    UpgradeFromVersion4();
                    break;
                case 5:
                    fileRefsOnce();
                    UpgradeFromVersion5();
                    break;
                case 6:
                    fileRefsOnce();
                    UpgradeFromVersion6();
                    break;
                case 7:
                case 8:
                case 9:
                    fileRefsOnce();
                    break;
                case 10:
                    if (!paramsDone) UpgradeParams();
                    break;
                default:
                    break;
            }
        }
    } catch (...) {
        // Clearing the modified mark keeps a later Save, such as the one in Close after a failed
        // opening, from writing a partly upgraded tree.
        tree->ClearModified();
        throw;
    }
    return true;
}

void DVDBaseStream::UpgradeFileRefs() {
    RebaseFileRefKey(GetRawFileKey());
}

// Throws kNoStreamData when no tree is loaded. The spec is filled only through ResolveKey.
void DVDBaseStream::GetFileSpec(const std::string& key, FileSpec& spec) {
    const AVTree* tree = GetStreamTree();
    if (tree == nullptr) ThrowDVDErrMsg(code::kNoStreamData, "no stream tree available");
    tree->Get(key);
    ResolveKey(tree, key, spec);
}

void DVDBaseStream::GetFilePathOfKey(const std::string& key, std::string& path) {
    FileSpec spec;
    GetFileSpec(key, spec);
    path = spec.FullPath();
}

// An empty path removes the key. Otherwise a new reference, relative to the session folder,
// replaces any old one. Changing the raw-file key first clears the cached raw path and date, so
// the next GetRawFileFullPath and date read start over.
void DVDBaseStream::SetFileRefKey(const std::string& key, const std::string& path) {
    AVTree* tree = GetStreamTree();
    if (tree == nullptr) ThrowDVDErrMsg(code::kNoStreamData, "no stream tree available");
    if (key == GetRawFileKey()) {
        // The cached path and date belong to the file referred to until now.
        data_->rawFileFullPath.clear();
        data_->modDate = DVDBaseStreamData::kDateUnread;
    }
    if (path.empty()) {
        if (tree->FindChild(key) != nullptr) tree->Remove(key);
        return;
    }
    AVTreeNodeRef ref(new AVTree(key));
    FileRef(ref.AsTree(), FileSpec(path), FileSpec(sessionFolder_));
    if (tree->FindChild(key) != nullptr) tree->Remove(key);
    tree->AddChild(ref.Detach());
}

// The resolved raw path is computed once and kept in the shared data until SetFileRefKey clears
// it.
void DVDBaseStream::GetRawFileFullPath(std::string& path) {
    if (data_->rawFileFullPath.empty()) GetFilePathOfKey(GetRawFileKey(), data_->rawFileFullPath);
    path = data_->rawFileFullPath;
}

void DVDBaseStream::ResolveFileRefKey(const std::string& key) {
    FileSpec ignored;
    ResolveKey(GetStreamTree(), key, ignored);
}

// An absent key has nothing to rebase; older files without a raw file upgrade too.
void DVDBaseStream::RebaseFileRefKey(const std::string& key) {
    const AVTree* tree = GetStreamTree();
    if (tree == nullptr || tree->FindChild(key) == nullptr) return;
    std::string path;
    GetFilePathOfKey(key, path);
    SetFileRefKey(key, path);
}

// With a raw-file key the resolved path is returned. Without one, a name is derived from the
// stream file path with the raw-file extension.
std::string DVDBaseStream::GetRawFilePath() {
    const AVTree* tree = GetStreamTree();
    std::string path;
    if (tree != nullptr && tree->FindChild(GetRawFileKey()) != nullptr) {
        GetRawFileFullPath(path);
    } else {
        DeriveFileName(GetRawFileExtension(), path);
    }
    return path;
}

int32_t DVDBaseStream::SetRawFile(const std::string& path) {
    return CodedResult([&]() -> int32_t {
        if (const int32_t result = EnsureOpen(); result != 0) return result;
        SetFileRefKey(GetRawFileKey(), path);
        return 0;
    });
}

// Replaces the extension of the file name only. For example, "/s/clip.str/clip.str" with "m2v"
// gives "/s/clip.str/clip.m2v", while "/s/a.b/clip" (where the only dot is in a folder name) gives
// "/s/a.b/clip.m2v".
void DVDBaseStream::DeriveFileName(const std::string& extension, std::string& path) {
    const std::string file = GetStreamFilePath();
    const size_t dot = file.rfind('.');
    const size_t slash = file.rfind(kPathSeparator);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        path = file + "." + extension;
    } else {
        path = file.substr(0, dot + 1) + extension;
    }
}

// A stream that fails to open reports no raw file instead of an error.
bool DVDBaseStream::HasRawFile() {
    if (EnsureOpen() != 0) return false;
    const AVTree* tree = GetStreamTree();
    return tree != nullptr && tree->FindChild(GetRawFileKey()) != nullptr;
}

// Looks in the stream info, not the stream tree: this is what decides whether the stream file
// lives where the reference points or in a folder named after the stream.
bool DVDBaseStream::HasStreamFile() const {
    return StreamInfo()->FindChild("StreamFile") != nullptr;
}

}  // namespace lumora
