// A session file's life: made new or read, upgraded, saved, closed.
#include "sessions/core/base_session.h"

#include <cmath>

#include "files/paths/file_copy_status.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_strings.h"
#include "files/references/file_ref.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/file_versions.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/tree_file.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// The value written to the tree's "Version" field; "CurrentVersion" carries the integer file
// version.
constexpr double kSessionVersionField = 0.4;

}  // namespace

DVDBaseSession::DVDBaseSession() : resolveFlags_(kSessionResolveFlags) {}

// Release saves an open session through Close, and that save calls SaveData on each stream data,
// so the map must be cleared only afterwards.
DVDBaseSession::~DVDBaseSession() {
    Release();
    streamData_.clear();
    entries_.clear();
}

int32_t DVDBaseSession::Create(const std::string& path) {
    path_ = path;
    folder_ = FolderOfPath(path);
    return InitNew();
}

int32_t DVDBaseSession::InitNew() {
    try {
        AVTreeNodeRef root(new AVTree("SessionFile"));
        AVTree* tree = root.AsTree();
        tree->SetInt("CurrentVersion", static_cast<int32_t>(kSessionFileVersion));
        tree->SetInt("LastUniqueID", 0);
        AVTreeArray* array = tree->AddArray("StreamInfoArray");
        tree->SetDouble("Version", kSessionVersionField);
        // The members change only after every node is built, so a throw leaves the earlier tree in
        // place and answers kNoSessionTree.
        root_ = std::move(root);
        infoArray_ = array;
        entries_.clear();
        lastUniqueID_ = 0;
        state_ = kOpen;
        return 0;
    } catch (...) {
        return code::kNoSessionTree;
    }
}

int32_t DVDBaseSession::Open(const std::string& path) {
    // Opening a session that is already open is refused without touching it.
    if (state_ == kOpen) {
        DebugOutput("Session is already open: " + path + "\n");
        return code::kCannotOpen;
    }
    int32_t result = 0;
    try {
        result = OpenFile(path);
    } catch (const BR_X& error) {
        // A BR_X carrying code 0 is mapped to kCodeless, so a failure never reads as success.
        result = error.GetCode() != 0 ? error.GetCode() : code::kCodeless;
    } catch (...) {
        DebugOutput("could not get tree from file " + path +
                    " either corrupt file or no memory.  Try reeimporting assets.\n");
        result = code::kCannotOpen;
    }
    // The state becomes open even on failure, so Close still runs Save. Clearing the modified flag
    // stops that Save from writing a partly read tree back.
    state_ = kOpen;
    if (result != 0) {
        if (root_) root_->ClearModified();
        DebugOutput("error opening session " + path + "\n");
    }
    return result;
}

int32_t DVDBaseSession::OpenFile(const std::string& path) {
    path_ = path;
    folder_ = FolderOfPath(path);
    // The previous tree and entries are dropped before reading, so a failed read leaves no tree
    // behind.
    root_.Release();
    infoArray_ = nullptr;
    entries_.clear();
    AVTreeNodeRef root = ReadTreeFile(path);
    if (!root) {
        ThrowDVDErrMsg(code::kCannotOpen,
                       "Could not open sessionFile " + path +
                           " File not found?, Permissions?, Too many files open?");
    }
    if (root->NodeType() != tTree) {
        ThrowDVDErrMsg(code::kCannotOpen, "could not get tree from file " + path +
                                              " either corrupt file or no memory");
    }
    root->ClearModified();
    root_ = std::move(root);
    AVTree* tree = root_.AsTree();
    const int64_t version = TruncatedVersion(tree->Get("Version")->GetDouble());
    // Negative or newer versions are rejected before Upgrade touches the tree.
    if (version < 0 || version > static_cast<int64_t>(kSessionFileVersion)) {
        ThrowDVDErrMsg(code::kNewerVersion,
                       "DVDBaseSession::Open the version of the session file is newer than this "
                       "software!!");
    }
    // Upgrade runs before LastUniqueID and StreamInfoArray are read, so the entries come from the
    // upgraded tree.
    Upgrade();
    lastUniqueID_ = tree->Get("LastUniqueID")->GetInt();
    infoArray_ = AsArray(tree->Get("StreamInfoArray"));
    if (infoArray_ == nullptr) ThrowRuntimeError("StreamInfoArray is not an array");
    for (size_t index = 0; index < infoArray_->Count(); ++index) {
        AVTreeNode* element = infoArray_->GetChild(index);
        if (element->NodeType() != tTree) ThrowRuntimeError("stream info is not a tree");
        entries_.push_back({AVTreeNodeRef(element, existingRefLegal), false});
    }
    return 0;
}

void DVDBaseSession::Upgrade() {
    AVTree* tree = root_.AsTree();
    uint32_t version = 0;
    // Files without "CurrentVersion" fall back to the rounded "Version" double.
    if (const AVTreeNode* current = tree->FindChild("CurrentVersion")) {
        version = current->GetUInt32();
    } else {
        version = static_cast<uint32_t>(RoundedVersion(tree->Get("Version")->GetDouble()));
    }
    if (version >= kSessionFileVersion) return;
    DebugOutput("Updating session " + path_ + " from version " + std::to_string(version) +
                " to version " + std::to_string(kSessionFileVersion) + "\n");
    FileCopyStatus status;
    try {
        // The file is copied under a versioned name before anything changes. An existing copy is
        // accepted, but any other error propagates and stops the upgrade with the tree unchanged.
        FileUtilities::CopyToVersionedName(path_, static_cast<int16_t>(version), status);
    } catch (const BR_X& error) {
        if (error.GetCode() != code::kNameExists) throw;
    }
    // The steps from version 2 to 3 and from 3 to 4 both bring stream-file references up to
    // date; running the check once per step keeps the order of the versions.
    const int steps = version <= 2 ? 2 : 1;
    const AVTreeArray* array = AsArray(tree->Get("StreamInfoArray"));
    for (int step = 0; step < steps && array != nullptr; ++step) {
        for (size_t index = 0; index < array->Count(); ++index) {
            AVTree* element = AsTree(array->GetChild(index));
            AVTree* reference =
                element != nullptr ? AsTree(element->FindChild("StreamFile")) : nullptr;
            if (reference == nullptr) continue;
            FileRef(reference).ResolveAgainst(FileSpec(folder_), resolveFlags_,
                                              DefaultFileLocator());
        }
    }
    // Stamping both fields with the current values makes the next open return early from Upgrade.
    tree->SetDouble("Version", kSessionVersionField);
    tree->SetInt("CurrentVersion", static_cast<int32_t>(kSessionFileVersion));
}

int32_t DVDBaseSession::Save() {
    // A session without a path saves nothing and succeeds.
    if (path_.empty()) return 0;
    return CodedResult([&]() -> int32_t {
        if (!root_) {
            ThrowBRErrMsg(1,
                          "Can not save session without a session tree...not properly "
                          "initialized.");
        }
        // Stream data are saved before the tree, and the first failure stops the save before the
        // tree is written.
        for (auto& [id, data] : streamData_) {
            if (data == nullptr) continue;
            if (const int32_t result = data->SaveData(); result != 0) return result;
        }
        AVTree* tree = root_.AsTree();
        // An unmodified tree is not rewritten, though the stream data above were still saved.
        if (!tree->IsModified()) return 0;
        tree->SetInt("LastUniqueID", lastUniqueID_);
        if (const int32_t result = WriteTreeFile(path_, *tree, code::kNotWritable); result != 0) {
            return result;
        }
        // The flag is cleared only after a successful write, so a failed write is retried by the
        // next Save.
        tree->ClearModified();
        StampTypeAndCreator(path_, "SeSS", "wRnJ");
        return 0;
    });
}

int32_t DVDBaseSession::Close() {
    if (state_ != kOpen) return 0;
    const int32_t result = Save();
    // The state becomes closed even when the save fails, so a second Close does not retry it.
    state_ = kClosed;
    return result;
}

int32_t DVDBaseSession::Release() {
    if (const int32_t closed = Close(); closed != 0) {
        DebugOutput("error " + std::to_string(closed) + " saving session " + path_ +
                    " while releasing it\n");
    }
    // The tree is dropped even when Close failed. That error is only logged, and the result
    // reflects only the dropping.
    const int32_t result = CodedResult([&] {
        infoArray_ = nullptr;
        root_.Release();
    });
    // Resetting to kNew lets Open be called again.
    state_ = kNew;
    return result;
}

DVDStreamData* DVDBaseSession::GetStreamData(int32_t uniqueID) const {
    const auto found = streamData_.find(uniqueID);
    // The pointer stays owned by the map and is valid until SetStreamData replaces it or
    // ReleaseResources resets it.
    return found != streamData_.end() ? found->second.get() : nullptr;
}

void DVDBaseSession::SetStreamData(int32_t uniqueID, DVDStreamData* data) {
    if (data == nullptr) {
        streamData_.erase(uniqueID);
        return;
    }
    // The session takes ownership, and reset destroys any data held before under the same ID.
    streamData_[uniqueID].reset(data);
}

bool DVDBaseSession::ReleaseResources(int32_t limit) {
    bool anyBusy = false;
    for (auto& [id, data] : streamData_) {
        if (data == nullptr) continue;
        bool busy = false;
        // A released entry is reset to null but stays in the map, which is why both loops skip
        // nulls.
        if (data->OfferRelease(limit, busy)) data.reset();
        anyBusy = anyBusy || busy;
    }
    // True when any stream data reported itself busy, whether or not others were released.
    return anyBusy;
}

}  // namespace lumora
