/*
 * Gives all subtitle units of a session one SubTitleSPUStreamData, which the first constructed
 * stream creates and registers with the session under identifier 0, copying in the session folder,
 * base name, resolve flags and first stream info. Load reads the shared stream file into
 * sharedTree, or starts an empty "StreamArray". Open then refers each unit's tree to one element
 * of that array. SaveData writes the whole tree back and, on its first save, records a
 * "StreamFile" reference in the first stream info. The raw file and the reader streams over it are
 * also opened once per session and used by every unit; proxy streams are refused throughout.
 */
#include "sessions/menu/subtitle_stream.h"

#include <cmath>

#include "files/paths/file_copy_status.h"
#include "files/paths/file_location.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_strings.h"
#include "files/references/file_ref.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/base_session.h"
#include "sessions/core/path_guard.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/tree_file.h"
#include "streams/buffered_file_stream.h"
#include "streams/universal_file_rt_stream.h"
#include "tree/multi_node.h"
#include "tree/text_parser.h"

namespace lumora {

namespace code = session_code;

namespace {

// The code thrown or returned for proxy streams, out-of-range unit indices and non-tree array
// elements.
constexpr int32_t kRefused = -101;
constexpr const char* kProxyRefusal = "not allowed with proxy stream";
/// Characters of the session's base name used in the shared stream file's name.
constexpr size_t kSharedNameLength = 26;
// With "_" and a suffix of at most two digits, the prefix fills at most 23 + 1 + 2 = 26
// characters, so SharedFileName's cut at kSharedNameLength never drops the suffix.
constexpr size_t kClonePrefixLength = 23;
// Suffixes 1 to 98 are tried; reaching 99 throws kNoCloneName.
constexpr int32_t kCloneNameLimit = 99;

/// A name that stays one file-name component: dots and separators become underscores.
std::string SharedFileName(const std::string& baseName) {
    // The cut comes before the replacement, so a 30-character base name keeps only its first 26
    // characters.
    std::string name = DotsToUnderscores(baseName.substr(0, kSharedNameLength));
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

/// The held node as a tree, or null when the handle is empty or holds another kind.
AVTree* TreeIn(const AVTreeNodeRef& ref) {
    return AsTree(ref.Get());
}

// Turns a stored reference tree into a FileSpec, resolved against the folder with the given flags
// and the default locator.
FileSpec ResolveAgainstFolder(AVTree* reference, const std::string& folder, uint32_t flags) {
    FileRef ref(reference);
    return ref.ResolveAgainst(FileSpec(folder), flags, DefaultFileLocator());
}

// Builds a fresh tree named key, filled by FileRef from path and folder, and replaces any child of
// that name, so the tree holds at most one such reference.
void StoreReference(AVTree* tree, const char* key, const std::string& path,
                    const std::string& folder) {
    AVTreeNodeRef ref(new AVTree(key));
    FileRef(ref.AsTree(), FileSpec(path), FileSpec(folder));
    if (tree->FindChild(key) != nullptr) tree->Remove(key);
    tree->AddChild(ref.Detach());
}

}  // namespace

// buffered is built over file.get(), so it must be reset before file.
SubTitleSPUStreamData::~SubTitleSPUStreamData() {
    buffered.reset();
    file.reset();
    if (raw.is_open()) raw.close();
}

// Cached after the first success. With no stored "StreamFile", a base name "Disc.1" gives the
// folder sessionFolder/Disc_1.str and the file sessionFolder/Disc_1.str/Disc_1.str.
std::string SubTitleSPUStreamData::SharedStreamFilePath() {
    if (!streamFilePath.empty()) return streamFilePath;
    AVTree* info = TreeIn(firstStreamInfo);
    if (info != nullptr && info->FindChild("StreamFile") != nullptr) {
        try {
            streamFilePath =
                ResolveAgainstFolder(AsTree(info->Get("StreamFile")), sessionFolder, resolveFlags)
                    .FullPath();
        } catch (...) {
            DebugOutput("COULD NOT FIND STREAM FILE: " + sessionFolder +
                        ", THIS STREAM CAN NOT BE USED \n");
            // streamFilePath is assigned only on success, so it stays empty and the next call
            // resolves again.
            throw;
        }
        return streamFilePath;
    }
    // The shared file gets a folder of its own, as every stream file does.
    const std::string name = SharedFileName(baseName);
    const std::string folder = AppendPathComponent(sessionFolder, name + ".str");
    const FileSpec folderSpec(folder);
    if (!folderSpec.IsValid()) ThrowDVDErrMsg(code::kBadStreamFolder, "Could not open " + folder);
    // The folder is made as soon as the path is asked for, before anything is saved.
    if (!folderSpec.Exists()) folderSpec.CreateFolder();
    streamFilePath = AppendPathComponent(folder, name + ".str");
    return streamFilePath;
}

void SubTitleSPUStreamData::Load() {
    // A non-null streamArray marks the data as loaded.
    if (streamArray != nullptr) return;
    try {
        AVTree* info = TreeIn(firstStreamInfo);
        if (info != nullptr && info->FindChild("StreamFile") != nullptr) {
            const std::string path = SharedStreamFilePath();
            AVTreeNodeRef root = ReadTreeFile(path);
            if (!root) ThrowDVDErrMsg(code::kCannotOpen, "Could not open streamFile");
            AVTree* tree = AsTree(root.Get());
            if (tree == nullptr)
                ThrowDVDErrMsg(code::kCannotOpen, "The stream file " + path + " holds no tree");
            AVTreeArray* array = AsArray(tree->Get("StreamArray"));
            if (array == nullptr)
                ThrowDVDErrMsg(code::kCannotOpen,
                               "The stream file " + path + " has no StreamArray");
            // A tree just read carries no changes, so SaveData will not rewrite it unless a unit
            // edits it.
            root->ClearModified();
            sharedTree = std::move(root);
            streamArray = array;
        } else {
            sharedTree = AVTreeNodeRef(new AVTree("Stream"));
            streamArray = TreeIn(sharedTree)->AddArray("StreamArray");
        }
    } catch (...) {
        streamFilePath.clear();
        streamArray = nullptr;
        sharedTree.Release();
        throw;
    }
}

// Returns 0 without writing when nothing is loaded or the tree is unchanged. Failures are caught
// here and returned as codes: an error of type BR_X gives its own code, any other std::exception
// gives kUnexpected.
int32_t SubTitleSPUStreamData::SaveData() {
    AVTree* tree = TreeIn(sharedTree);
    if (streamArray == nullptr || tree == nullptr || !tree->IsModified()) return 0;
    AVTree* info = TreeIn(firstStreamInfo);
    try {
        // With no first stream info there is nothing to take the stream type from or to record the
        // file in.
        if (info == nullptr) ThrowDVDErr(code::kNoStreamData);
        tree->SetInt("StreamType", info->Get("StreamType")->GetInt());
        tree->SetDouble("Version", kStreamFileVersionField);
        tree->SetInt("CurrentVersion", kStreamFileVersion);
        // Every unit's tree is one array element, so the count written is the number of units.
        info->SetInt("NumStreams", static_cast<int32_t>(streamArray->Count()));
        const std::string path = SharedStreamFilePath();
        // Taken before writing, so it tells whether this save is the file's first.
        const bool stored = info->FindChild("StreamFile") != nullptr;
        // A stored StreamFile comes from a file on disk: it is written only inside the session.
        if (stored && !IsPathInsideFolder(path, sessionFolder))
            ThrowDVDErrMsg(code::kCannotOpen, "couldn't open stream file " + path);
        if (WriteTreeFile(path, *tree, code::kCannotOpen) != 0)
            ThrowDVDErrMsg(code::kCannotOpen, "couldn't open stream file " + path);
        tree->ClearModified();
        // On the first save the new file is stamped and referenced from the first stream info;
        // later Load and SharedStreamFilePath calls then resolve that reference instead of
        // deriving a path.
        if (!stored) {
            StampTypeAndCreator(path, "StRM", "wRnQ");
            StoreReference(info, "StreamFile", path, sessionFolder);
        }
        return 0;
    } catch (const BR_X& error) {
        DebugOutput(std::string("error saving the subtitle stream file: ") + error.what() + "\n");
        return CodeOf(error);
    } catch (const std::exception& error) {
        DebugOutput(std::string("error saving the subtitle stream file: ") + error.what() + "\n");
        return code::kUnexpected;
    }
}

SubTitleSPUStream::SubTitleSPUStream(AVTree* streamInfo, const std::string& sessionFolder,
                                     DVDBaseSession* session)
    : SPUStream(streamInfo, sessionFolder, session), baseName_(BaseNameOfPath(session->GetPath())) {
    // A session whose stream data 0 is not of this class gets a new one set in its place.
    auto* shared = dynamic_cast<SubTitleSPUStreamData*>(session->GetStreamData(0));
    if (shared == nullptr) {
        shared = new SubTitleSPUStreamData();
        session->SetStreamData(0, shared);
        // With no stream info in the session, firstStreamInfo stays empty and SaveData later
        // returns kNoStreamData.
        if (session->StreamInfoBegin() != session->StreamInfoEnd())
            shared->firstStreamInfo =
                AVTreeNodeRef(session->StreamInfoBegin().StreamInfoTree(), existingRefLegal);
        shared->sessionFolder = sessionFolder;
        shared->baseName = baseName_;
        shared->resolveFlags = session->GetResolveFlags();
    }
    shared_ = shared;
    // Counts live objects: copies add one and destructors take one away.
    ++shared_->subtitleUses;
}

SubTitleSPUStream::SubTitleSPUStream(const SubTitleSPUStream& other)
    : SPUStream(other), baseName_(other.baseName_), shared_(other.shared_) {
    ++shared_->subtitleUses;
}

SubTitleSPUStream::~SubTitleSPUStream() {
    --shared_->subtitleUses;
}

void SubTitleSPUStream::RefuseProxy() const {
    if (IsProxy()) throw InexplicableValueError(kProxyRefusal, kRefused);
}

void SubTitleSPUStream::Open() {
    // A unit whose tree is already referred keeps it.
    if (GetStreamTree() != nullptr) return;
    RefuseProxy();
    shared_->Load();
    const int64_t count = static_cast<int64_t>(shared_->streamArray->Count());
    // With 3 elements, index 2 takes element 1, index 4 appends a fourth, and index 0 or 5 throws.
    const int64_t index = GetSuggestedIndex();
    // Indices count from 1; 0 or less names no unit.
    if (index < 1 || index > count + 1)
        throw InexplicableValueError("Subtitle stream index out of range", kRefused);
    AVTree* element = index == count + 1
                          ? shared_->streamArray->AppendTree()
                          : AsTree(shared_->streamArray->GetChild(static_cast<size_t>(index - 1)));
    if (element == nullptr)
        throw InexplicableValueError("Subtitle stream element is not a tree", kRefused);
    // The unit's tree is the array element itself, so its edits are saved with the shared file.
    SharedData()->ReferTree(AVTreeNodeRef(element, existingRefLegal));
}

std::string SubTitleSPUStream::GetStreamFilePath() {
    RefuseProxy();
    try {
        return shared_->SharedStreamFilePath();
    } catch (...) {
        // A unit whose shared file cannot be found has its stream info and tree marked unmodified
        // before the error goes on.
        if (AVTree* info = StreamInfo()) info->ClearModified();
        if (AVTree* tree = GetStreamTree()) tree->ClearModified();
        throw;
    }
}

int32_t SubTitleSPUStream::GetOpenCost() {
    if (IsProxy()) return 0;
    // The shared raw file costs 1 only when no unit of the session has it open yet.
    return shared_->rawOpen ? 0 : 1;
}

void SubTitleSPUStream::GetFileSpec(const std::string& key, FileSpec& spec) {
    AVTree* tree = TreeIn(shared_->sharedTree);
    if (tree == nullptr) ThrowDVDErrMsg(code::kNoStreamData, "no stream tree available");
    // Looks the key up in the shared tree, not the unit's own; throws until Load has made that
    // tree.
    spec = ResolveAgainstFolder(AsTree(tree->Get(key)), SessionFolder(), shared_->resolveFlags);
}

bool SubTitleSPUStream::HasRawFile() {
    // A failed EnsureOpen is reported as no raw file.
    if (EnsureOpen() != 0) return false;
    const AVTree* tree = TreeIn(shared_->sharedTree);
    return tree != nullptr && tree->FindChild(GetRawFileKey()) != nullptr;
}

int32_t SubTitleSPUStream::GetVersion() {
    const AVTree* tree = ThrowIfNil(TreeIn(shared_->sharedTree));
    if (const AVTreeNode* current = tree->FindChild("CurrentVersion")) return current->GetInt();
    // Without "CurrentVersion", "Version" is scaled by ten and rounded: 2.0 gives 20.
    return static_cast<int32_t>(std::lround(tree->Get("Version")->GetDouble() * 10.0));
}

int32_t SubTitleSPUStream::SetCurrentVersion() {
    AVTree* tree = ThrowIfNil(TreeIn(shared_->sharedTree));
    tree->SetDouble("Version", kStreamFileVersionField);
    tree->SetInt("CurrentVersion", kStreamFileVersion);
    return 0;
}

std::fstream& SubTitleSPUStream::OpenRawFile() {
    RefuseProxy();
    // Opened once per session; every unit gets back the same stream.
    if (shared_->raw.is_open()) return shared_->raw;
    const std::string path = RawFileTarget();
    CheckWritablePath(path);
    OpenWithoutTruncating(shared_->raw, path, "failed to open subtitle file");
    shared_->rawOpen = true;
    return shared_->raw;
}

void SubTitleSPUStream::CloseRawFile(bool really) {
    if (!really) return;
    RefuseProxy();
    if (shared_->raw.is_open()) shared_->raw.close();
    // rawOpen is cleared so GetOpenCost reports 1 again.
    shared_->rawOpen = false;
}

void SubTitleSPUStream::ReferenceSharedRawFile(const std::string& path) {
    StoreReference(ThrowIfNil(TreeIn(shared_->sharedTree)), "RawFile", path, SessionFolder());
    SharedData()->rawFileFullPath.clear();
    // The raw file gets the same stamp whichever unit references it.
    StampTypeAndCreator(path, "StRM", "wRnJ");
}

void SubTitleSPUStream::SetRawFileReference() {
    RefuseProxy();
    const AVTree* tree = ThrowIfNil(TreeIn(shared_->sharedTree));
    // Only the first unit derives a name; later units find "RawFile" already in the shared tree.
    if (tree->FindChild("RawFile") != nullptr) return;
    std::string path;
    DeriveFileName(GetRawFileExtension(), path);
    ReferenceSharedRawFile(path);
}

int32_t SubTitleSPUStream::OpenMeat() {
    if (IsProxy()) return code::kProxyStream;
    // Readers are built once per session and used by every unit.
    if (shared_->meatOpen) return 0;
    return CodedResult(
        [&]() -> int32_t {
            if (const int32_t opened = OpenNavigation(); opened != 0)
                ThrowDVDErrMsg(opened, "error opening navigation");
            if (!HasRawFile())
                ThrowDVDErrMsg(code::kNotAvailable, "subtitle stream not yet encoded.");
            // Set before the readers exist; when any step fails, CloseMeat, passed as the second
            // lambda, resets this flag and any reader already stored.
            shared_->meatOpen = true;
            std::string path;
            GetRawFileFullPath(path);
            auto file = std::make_unique<universal_file_rt_stream>(path, file_open::kRead);
            if (const int status = file->GetStatus(); status != 0)
                ThrowOSErrMsg(status, "file stream open error");
            // Reads through the file stream it is given, so that stream is kept in shared data
            // alongside it.
            auto buffered = std::make_unique<buffered_file_stream>(file.get());
            if (const int status = buffered->GetStatus(); status != 0)
                ThrowOSErrMsg(status, "buffered stream open error");
            shared_->file = std::move(file);
            shared_->buffered = std::move(buffered);
            return 0;
        },
        [&] { CloseMeat(); });
}

// Closes the readers and the raw file for every unit of the session, not only this one; buffered
// goes before file.
int32_t SubTitleSPUStream::CloseMeat() {
    if (IsProxy()) return kRefused;
    if (shared_->meatOpen) {
        shared_->buffered.reset();
        shared_->file.reset();
        shared_->meatOpen = false;
    }
    if (shared_->rawOpen) {
        shared_->raw.close();
        shared_->rawOpen = false;
    }
    meatOpen_ = false;
    return 0;
}

int32_t SubTitleSPUStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    if (IsProxy()) return kRefused;
    if (const int32_t opened = OpenMeat(); opened != 0) return opened;
    if (!shared_->buffered) return code::kNoStreamData;
    // A negative offset is refused before any seek.
    if (offset < 0) return code::kEndOfStream;
    if (const int result =
            shared_->buffered->SetReadPosition(static_cast<int64_t>(info_.offset) + offset);
        result != 0)
        return result;
    int32_t done = 0;
    const int result = shared_->buffered->Read(buffer, static_cast<int32_t>(count), &done);
    if (result != 0) return result;
    // A short read is reported as kEndOfStream, not as the byte count.
    return done == static_cast<int32_t>(count) ? 0 : code::kEndOfStream;
}

// Applies only to a unit whose own tree holds "RawFile". The first such unit moves that reference
// to the shared tree, resolved against the session folder; the loop then removes "RawFile" from
// every element of the shared array.
void SubTitleSPUStream::UpgradeFileRefs() {
    AVTree* own = GetStreamTree();
    if (own == nullptr || own->FindChild("RawFile") == nullptr) return;
    if (IsProxy()) ThrowDVDErrMsg(code::kProxyStream, kProxyRefusal);
    AVTree* tree = ThrowIfNil(TreeIn(shared_->sharedTree));
    if (tree->FindChild("RawFile") == nullptr) {
        RebaseFileRefKey("RawFile");
        const std::string path = ResolveAgainstFolder(AsTree(own->Get("RawFile")), SessionFolder(),
                                                      shared_->resolveFlags)
                                     .FullPath();
        ReferenceSharedRawFile(path);
    }
    for (size_t i = 0; i < shared_->streamArray->Count(); ++i) {
        AVTree* element = AsTree(shared_->streamArray->GetChild(i));
        if (element != nullptr && element->FindChild("RawFile") != nullptr)
            element->Remove("RawFile");
    }
}

// A unit's tree is one element of the shared array; copying a whole subtitle track through one
// of its units is not offered.
void SubTitleSPUStream::CloneFilesFrom(DVDBaseStream& other) {
    (void)dynamic_cast<SubTitleSPUStream&>(other);
    ThrowDVDErrMsg(code::kNotSupported, "subtitle streams are cloned as a whole session");
}

int32_t SubTitleSPUStream::CloneRawFileFrom(DVDBaseStream& other) {
    std::string source;
    other.GetRawFileFullPath(source);
    const std::string streamFile = GetStreamFilePath();
    const size_t dot = streamFile.rfind('.');
    // Keeps the stream file path through its last dot and appends the source's extension; a path
    // with no dot gets the extension appended straight on.
    const std::string destination =
        streamFile.substr(0, dot == std::string::npos ? streamFile.size() : dot + 1) +
        FileExtension(source);
    CheckWritablePath(destination);
    FileCopyStatus status;
    FileUtilities::CopyFile(FileSpec(source), FileSpec(destination), status);
    // The copy becomes the session's shared raw file for every unit.
    ReferenceSharedRawFile(destination);
    return 0;
}

void SubTitleSPUStream::MakeUniqueCloneName() {
    RefuseProxy();
    AVTree* info = TreeIn(shared_->firstStreamInfo);
    // A stream file already recorded keeps its name.
    if (info != nullptr && info->FindChild("StreamFile") != nullptr) return;
    const std::string prefix = baseName_.substr(0, kClonePrefixLength) + "_";
    int32_t suffix = 1;
    while (FileSpec(GetStreamFilePath()).Exists()) {
        if (suffix >= kCloneNameLimit)
            ThrowDVDErrMsg(code::kNoCloneName, "Can't get valid name for clone");
        // Clearing the cached path makes the next GetStreamFilePath derive it from the new base
        // name: "Menu" with an existing file goes on to try "Menu_1", "Menu_2" and so on.
        shared_->streamFilePath.clear();
        baseName_ = prefix + std::to_string(suffix++);
        shared_->baseName = baseName_;
    }
}

}  // namespace lumora
