// Copies of a stream: the proxy descriptor kept for it elsewhere, and clones under a new name.
#include "files/paths/file_location.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/base_stream.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// Clone names keep at most the first 24 bytes of the stream's name and add "_" and a number, so a
// 30-byte name "interview_take_the_third_one" would become its first 24 bytes followed by "_1".
constexpr size_t kClonePrefixLength = 24;
// Suffixes 1 to 99 are tried in turn; the check comes before each new name is set, so once
// "<prefix>_99" also exists the next pass sees 100 and throws kNoCloneName.
constexpr int32_t kLastCloneSuffix = 99;

}  // namespace

// The stream tree must exist, since ThrowIfNil throws otherwise. Only the copy loses the raw-file
// key; the stream's own tree keeps it.
void DVDBaseStream::WriteInfo(AVTree* descriptor) {
    const AVTree* tree = ThrowIfNil(GetStreamTree());
    AVTree* copy = descriptor->InsertCopyNamed(*tree, "StreamTree");
    if (copy->FindChild(GetRawFileKey()) != nullptr) copy->Remove(GetRawFileKey());
}

// A missing or unreadable CurrentVersion counts as 0, so the descriptor is rewritten. Otherwise
// the stream info, without its StreamFile reference, and the stream tree, without its raw-file
// key, are copied in. Exceptions come back as codes through CodedResult.
int32_t DVDBaseStream::UpdateProxyDescriptor(AVTree* descriptor) {
    return CodedResult([&]() -> int32_t {
        ThrowIfNil(descriptor);
        ThrowIfDVDErr(EnsureOpen());
        if (const AVTree* stored = AsTree(descriptor->FindChild("StreamTree"))) {
            int32_t version = 0;
            try {
                if (const AVTreeNode* current = stored->FindChild("CurrentVersion")) {
                    version = current->GetInt();
                }
            } catch (...) {
                version = 0;
            }
            // A stored tree at version 11 leaves the descriptor as it is, while one at version 10
            // is rewritten.
            if (version > 10) return 0;
        }
        if (!HasData()) ThrowDVDErrMsg(code::kNotAvailable, "proxy requires an encoded stream");
        AVTree* info = descriptor->InsertCopyNamed(*StreamInfo(), "StreamInfoTree");
        if (info->FindChild("StreamFile") != nullptr) info->Remove("StreamFile");
        WriteInfo(descriptor);
        return 0;
    });
}

// The order matters. The tree is copied first, then the name is made unique, which clears the
// cached path. Then the raw file is copied, and Save writes the copied tree, marked modified, to
// the new path.
int32_t DVDBaseStream::CloneFrom(DVDBaseStream& other) {
    return CodedResult([&]() -> int32_t {
        if (&other == this) ThrowDVDErrMsg(code::kCloneOfSelf, "Can't clone a stream from itself");
        ThrowIfDVDErr(other.EnsureOpen());
        CloneFilesFrom(other);
        MakeUniqueCloneName();
        CloneRawFileFrom(other);
        return Save();
    });
}

// The other stream's tree is deep-copied, not shared. AdoptTree also drops this stream's parameter
// manager.
void DVDBaseStream::CloneFilesFrom(DVDBaseStream& other) {
    ThrowIfDVDErr(EnsureOpen());
    ThrowIfDVDErr(other.EnsureOpen());
    const AVTree* theirs = ThrowIfNil(other.GetStreamTree());
    AVTreeNodeRef copy(theirs->Clone());
    AVTree* mine = copy.AsTree();
    if (mine->FindChild(GetRawFileKey()) != nullptr) mine->Remove(GetRawFileKey());
    // Save returns 0 without writing an unmodified tree, so the clone would otherwise never reach
    // disk.
    mine->MarkModified();
    // The manager was made over the old tree; the class makes a new one over the copy.
    data_->AdoptTree(std::move(copy));
}

// A stream with a stored StreamFile reference keeps its name, because its path comes from that
// reference and not from the name.
void DVDBaseStream::MakeUniqueCloneName() {
    if (HasStreamFile()) return;
    const std::string prefix = name_.substr(0, kClonePrefixLength) + "_";
    int32_t suffix = 1;
    while (FileSpec(GetStreamFilePath()).Exists()) {
        if (suffix > kLastCloneSuffix) {
            ThrowDVDErrMsg(code::kNoCloneName, "Can't get valid name for clone");
        }
        // Clearing the cached path makes the next Exists check recompute the path from the new
        // name_.
        data_->streamFilePath.clear();
        name_ = prefix + std::to_string(suffix);
        ++suffix;
    }
}

}  // namespace lumora
