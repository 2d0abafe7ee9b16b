// The streams a session lists: finding, making, importing, proxies and removal.
#include <cmath>

#include "files/paths/path_strings.h"
#include "files/references/file_ref.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/base_session.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/stream_classes.h"
#include "sessions/core/stream_handle.h"
#include "sessions/core/stream_types.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

// A proxy entry's tree is the whole descriptor. Its stream info is the descriptor's
// "StreamInfoTree" child, which may be missing. A null descriptor gives null.
AVTree* ProxyInfoTree(AVTree* descriptor) {
    return descriptor != nullptr ? AsTree(descriptor->FindChild("StreamInfoTree")) : nullptr;
}

constexpr const char* kNoProxyInfo = "did not find stream info tree in proxy descriptor";

}  // namespace

// For a proxy the info is the descriptor's child; for other entries it is the entry's tree itself.
// Either may be null.
AVTree* StreamInfoIterator::StreamInfoTree() const {
    AVTree* tree = at_->tree.AsTree();
    return at_->proxy ? ProxyInfoTree(tree) : tree;
}

int32_t StreamInfoIterator::GetUniqueID() const {
    const AVTree* info = StreamInfoTree();
    // Raises coded error 1 whenever the info tree is null, whether or not the entry is a proxy.
    if (info == nullptr) ThrowBRErrMsg(1, kNoProxyInfo);
    return info->Get("UniqueID")->GetInt();
}

StreamInfoIterator DVDBaseSession::StreamInfoBegin() const {
    return StreamInfoIterator(&entries_, entries_.begin());
}

StreamInfoIterator DVDBaseSession::StreamInfoEnd() const {
    return StreamInfoIterator(&entries_, entries_.end());
}

// Scans linearly in list order and answers the first match, so duplicate identifiers resolve to
// the earliest entry.
StreamInfoIterator DVDBaseSession::FindStreamInfo(int32_t uniqueID) const {
    for (auto at = StreamInfoBegin(); at != StreamInfoEnd(); ++at) {
        try {
            if (at.GetUniqueID() == uniqueID) return at;
        } catch (...) {
            // An entry without an identifier matches no identifier.
        }
    }
    return StreamInfoEnd();
}

// Resolves each entry's "StreamFile" reference against the session folder with the session's
// resolve flags, then compares the full path exactly as text. Two spellings of one file therefore
// do not match. Entries without info or a reference are skipped.
StreamInfoIterator DVDBaseSession::FindStreamInfoByFile(const std::string& fullPath) const {
    for (auto at = StreamInfoBegin(); at != StreamInfoEnd(); ++at) {
        AVTree* info = at.StreamInfoTree();
        AVTree* reference = info != nullptr ? AsTree(info->FindChild("StreamFile")) : nullptr;
        if (reference == nullptr) continue;
        try {
            const FileSpec spec = FileRef(reference).ResolveAgainst(
                FileSpec(folder_), resolveFlags_, DefaultFileLocator());
            if (spec.FullPath() == fullPath) return at;
        } catch (...) {
            // A stream whose file cannot be found is not the one asked for; the others may be.
        }
    }
    return StreamInfoEnd();
}

// Does the same search as FindStreamInfo but without raising: FindChild simply skips an entry that
// has no info or no "UniqueID". It answers a mutable iterator, which erase and replacement need.
std::list<StreamInfoEntry>::iterator DVDBaseSession::FindEntry(int32_t uniqueID) {
    for (auto at = entries_.begin(); at != entries_.end(); ++at) {
        const AVTree* info = at->proxy ? ProxyInfoTree(at->tree.AsTree()) : at->tree.AsTree();
        const AVTreeNode* id = info != nullptr ? info->FindChild("UniqueID") : nullptr;
        if (id != nullptr && id->GetInt() == uniqueID) return at;
    }
    return entries_.end();
}

// Strips the folder, then everything from the last extension mark. A name without the mark is kept
// whole.
std::string DVDBaseSession::GetBaseName() const {
    std::string name = BaseNameOfPath(path_);
    const size_t dot = name.rfind(kExtensionMark);
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// Walks the info array in order over elements of the given type, counting a missing
// "SuggestedIndex" as 0. It keeps the highest index reached without a gap and answers one above
// it. For indexes 1, 2, 4 it keeps 1, then 2, stops at 4 (a jump of 2) and answers 3. If the first
// index is 2, it stops at once and answers 1.
int32_t DVDBaseSession::NextSuggestedIndex(int32_t streamType) const {
    int32_t best = 0;
    if (infoArray_ == nullptr) return 1;
    for (size_t index = 0; index < infoArray_->Count(); ++index) {
        const AVTree* element = AsTree(infoArray_->GetChild(index));
        const AVTreeNode* type = element != nullptr ? element->FindChild("StreamType") : nullptr;
        if (type == nullptr || type->GetInt() != streamType) continue;
        const AVTreeNode* suggested = element->FindChild("SuggestedIndex");
        const int64_t candidate = suggested != nullptr ? suggested->GetInt() : 0;
        if (candidate - best > 1) break;
        // A lower or repeated index neither stops the walk nor lowers best.
        if (candidate >= best) best = static_cast<int32_t>(candidate);
    }
    return best + 1;
}

int32_t DVDBaseSession::NewStream(int32_t streamType, DVDStream& stream, bool promise) {
    // The whole body runs under CodedResult, so an exception from any step becomes a code instead
    // of escaping.
    return CodedResult([&]() -> int32_t {
        const std::string baseName = GetBaseName();
        // The index is computed before the new element is appended, so the element does not count
        // itself.
        const int32_t index = NextSuggestedIndex(streamType);
        const int32_t uniqueID = NextUniqueID();
        if (const int32_t result =
                MakeStreamInfo(streamType, baseName, 0.0, index, uniqueID, stream, promise);
            result != 0) {
            return result;
        }
        // The stream is named from the session's base name and its identifier: base "Disc" with
        // identifier 7 gives "Disc_7". The answer is SetName's.
        return stream.SetName(baseName + "_" + std::to_string(uniqueID));
    });
}

// Appends an element to the info array and a matching non-proxy entry, fills in the element, then
// builds the stream object from it.
int32_t DVDBaseSession::MakeStreamInfo(int32_t streamType, const std::string& name,
                                       double startTime, int32_t suggestedIndex, int32_t uniqueID,
                                       DVDStream& stream, bool promise) {
    // Nothing is appended when there is no array or appending fails.
    if (infoArray_ == nullptr) return code::kCannotMakeStream;
    AVTree* element = infoArray_->AppendTree();
    if (element == nullptr) return code::kCannotMakeStream;
    // The entry refers to the element inside the array, so the fields written below are what
    // MakeStream and later lookups read.
    entries_.push_back({AVTreeNodeRef(element, existingRefLegal), false});
    element->SetString("Name", name);
    element->SetInt("StreamType", streamType);
    element->SetDouble("StartTime", startTime);
    element->SetInt("SuggestedIndex", suggestedIndex);
    // UniqueID is written before MakeStream because RemoveStreamInfo finds both the entry and the
    // element by it when making fails.
    element->SetInt("UniqueID", uniqueID);
    element->SetBool("IsPromise", promise);
    const int32_t result = MakeStream(entries_.back(), stream);
    // A stream that could not be made leaves nothing behind in the session.
    if (result != 0) RemoveStreamInfo(uniqueID);
    return result;
}

// Builds a stream object from an entry's info tree through the class registered for its
// "StreamType" and hands it to stream. Every failure answers a code instead of raising.
int32_t DVDBaseSession::MakeStream(const StreamInfoEntry& entry, DVDStream& stream) {
    try {
        AVTree* info = entry.tree.AsTree();
        const int32_t type = info->Get("StreamType")->GetInt();
        const std::optional<StreamClass> streamClass = FindStreamClass(type);
        // No class, or a class without a make function, answers -19801.
        if (!streamClass || !streamClass->make) return code::kNoStreamClass;
        DVDBaseStream* made = nullptr;
        try {
            made = streamClass->make(info, folder_, this);
        } catch (const BR_X&) {
            throw;
        } catch (...) {
            return code::kCannotMakeStream;
        }
        if (made == nullptr) return code::kCannotMakeStream;
        stream.Adopt(made);
        return 0;
    } catch (const BR_X& error) {
        return CodeOf(error);
    } catch (...) {
        return code::kCannotMakeStream;
    }
}

// Works like MakeStream for proxy descriptors. The stream type is read from the descriptor's info
// tree, and makeProxy receives the whole descriptor.
int32_t DVDBaseSession::MakeProxyStream(AVTree* descriptor, DVDStream& stream) {
    AVTree* info = ProxyInfoTree(descriptor);
    // Answers code 1, not a session code, when the descriptor has no info tree.
    if (info == nullptr) return 1;
    try {
        int32_t type = info->Get("StreamType")->GetInt();
        // A proxy stored with the subtitle SPU session type is built by the class of eSPUStream.
        if (type == kSubTitleSPUSessionType) type = eSPUStream;
        const std::optional<StreamClass> streamClass = FindStreamClass(type);
        // A type with no class or no makeProxy answers 0 and leaves stream as it was.
        if (!streamClass || !streamClass->makeProxy) return 0;
        DVDBaseStream* made = streamClass->makeProxy(descriptor, this);
        if (made == nullptr) return code::kCannotMakeStream;
        stream.Adopt(made);
        return 0;
    } catch (const BR_X& error) {
        return CodeOf(error);
    } catch (...) {
        return code::kCannotMakeStream;
    }
}

int32_t DVDBaseSession::Import(const std::string& mediaPath, int32_t importType,
                               std::vector<DVDStream>& list) {
    // Import type 0 is refused. A type that maps to stream type 0 answers 0 and adds nothing to
    // list.
    if (importType == 0) return code::kImportTypeZero;
    const int32_t streamType = StreamTypeOfImport(importType);
    if (streamType == 0) return 0;
    return CodedResult(
        [&]() -> int32_t { return ImportAs(mediaPath, streamType, importType, list); });
}

// Creates the info element and the stream first, then lets the stream import the media. Any
// failure after the element exists removes it again, so the session keeps no half-made stream.
int32_t DVDBaseSession::ImportAs(const std::string& mediaPath, int32_t streamType,
                                 int32_t importType, std::vector<DVDStream>& list) {
    DVDStream stream;
    const int32_t uniqueID = NextUniqueID();
    // The element is named after the media file, not after the session's base name.
    const int32_t made = MakeStreamInfo(streamType, FileNameOfPath(mediaPath, 256), 0.0,
                                        NextSuggestedIndex(streamType), uniqueID, stream, false);
    if (made != 0) return made;
    // A stream that reports an error right after being made is treated as having no usable class.
    if (stream.GetLastError() != 0) {
        RemoveStreamInfo(uniqueID);
        return code::kNoStreamClass;
    }
    if (const int32_t result = stream.Import(mediaPath, importType); result != 0) {
        RemoveStreamInfo(uniqueID);
        return result;
    }
    const double start = stream.GetSourceStartTime();
    // The source start time is taken only when the duration is below the start's whole-number
    // magnitude. For a start of -12.7, trunc(12.7) = 12, so a duration of 10 sets it and a
    // duration of 15 does not.
    if (stream.GetSourceDuration() < std::trunc(std::fabs(start))) stream.SetStartTime(start);
    // Only a fully imported stream reaches list.
    list.push_back(stream);
    return 0;
}

int32_t DVDBaseSession::OpenStream(int32_t uniqueID, DVDStream& stream) {
    const auto entry = FindEntry(uniqueID);
    if (entry == entries_.end()) return code::kNoSuchStream;
    // The entry's proxy flag decides whether the stream is rebuilt from its descriptor or from its
    // info tree.
    if (entry->proxy) return MakeProxyStream(entry->tree.AsTree(), stream);
    return MakeStream(*entry, stream);
}

// Registers a proxy by its descriptor alone: an entry is added to the list, but no element is
// written to the info array.
int32_t DVDBaseSession::AddProxyStream(AVTree* descriptor, DVDStream& stream) {
    const AVTree* info = ProxyInfoTree(descriptor);
    if (info == nullptr) {
        DebugOutput(std::string(kNoProxyInfo) + "\n");
        return 1;
    }
    // Without an identifier the entry could never be found again: it is not added.
    if (info->FindChild("UniqueID") == nullptr) return code::kUnexpected;
    // Once added, the entry stays listed whatever MakeProxyStream answers.
    entries_.push_back({AVTreeNodeRef(descriptor, existingRefLegal), true});
    return MakeProxyStream(descriptor, stream);
}

int32_t DVDBaseSession::ReplaceWithProxy(int32_t uniqueID, AVTree* descriptor, DVDStream& stream) {
    // The descriptor is checked before the lookup, so a bad descriptor leaves the existing entry
    // unchanged.
    if (ProxyInfoTree(descriptor) == nullptr) {
        DebugOutput(std::string(kNoProxyInfo) + "\n");
        return 1;
    }
    // The found entry is overwritten in place and keeps its list position. The info array element
    // with that identifier is not touched.
    const auto entry = FindEntry(uniqueID);
    if (entry == entries_.end()) return code::kNoSuchStream;
    *entry = {AVTreeNodeRef(descriptor, existingRefLegal), true};
    return MakeProxyStream(descriptor, stream);
}

// Removes the first list entry, then the first info array element, carrying the identifier. An
// unknown identifier changes nothing.
int32_t DVDBaseSession::RemoveStreamInfo(int32_t uniqueID) {
    try {
        const auto entry = FindEntry(uniqueID);
        if (entry != entries_.end()) entries_.erase(entry);
        if (infoArray_ == nullptr) return 0;
        for (size_t index = 0; index < infoArray_->Count(); ++index) {
            const AVTree* element = AsTree(infoArray_->GetChild(index));
            const AVTreeNode* id = element != nullptr ? element->FindChild("UniqueID") : nullptr;
            if (id == nullptr || id->GetInt() != uniqueID) continue;
            // Only the first matching element is erased; the break ends the walk before the
            // shifted indexes are visited.
            infoArray_->EraseChildAt(index);
            infoArray_->MarkModified();
            break;
        }
    } catch (...) {
        DebugOutput("could not remove stream " + std::to_string(uniqueID) + " from session " +
                    path_ + "\n");
    }
    return 0;
}

}  // namespace lumora
