// The in-memory form of one session file and the streams it lists.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sessions/core/stream_data.h"
#include "tree/node_ref.h"

namespace lumora {

class AVTree;
class AVTreeArray;
class DVDStream;

/// The flags a session resolves file references with unless told otherwise: as the file layer
/// starts, the user may be asked and volumes mounted.
inline constexpr uint32_t kSessionResolveFlags = 0x3;

/// The current version of session files.
inline constexpr uint32_t kSessionFileVersion = 4;

/// One stream listed by a session: its stream-information tree (for a proxy, the proxy
/// descriptor) and whether it is a proxy.
struct StreamInfoEntry {
    AVTreeNodeRef tree;
    bool proxy = false;
};

/// A position in a session's list of streams; a default one is null and equals every other
/// null position.
class StreamInfoIterator {
  public:
    using List = std::list<StreamInfoEntry>;

    StreamInfoIterator() = default;
    StreamInfoIterator(const List* list, List::const_iterator at) : list_(list), at_(at) {}

    StreamInfoIterator& operator++() {
        ++at_;
        return *this;
    }
    bool operator==(const StreamInfoIterator& other) const {
        if (list_ == nullptr || other.list_ == nullptr) return list_ == other.list_;
        return list_ == other.list_ && at_ == other.at_;
    }
    bool operator!=(const StreamInfoIterator& other) const { return !(*this == other); }
    const StreamInfoEntry& operator*() const { return *at_; }
    const StreamInfoEntry* operator->() const { return &*at_; }

    /// The entry's "UniqueID" (a proxy's from its "StreamInfoTree"); raises when absent.
    int32_t GetUniqueID() const;
    /// The stream-information tree of the entry (a proxy's "StreamInfoTree").
    AVTree* StreamInfoTree() const;

  private:
    const List* list_ = nullptr;
    List::const_iterator at_{};
};

/// A session file in memory: creates, opens, upgrades and saves it, hands out unique
/// identifiers, makes, imports, finds, opens and removes its streams and keeps the data all
/// stream objects of one stream share. Operations answer 0 or a negative code.
class DVDBaseSession {
  public:
    enum State : int32_t { kNew = 0, kOpen = 1, kClosed = 2 };

    DVDBaseSession();
    /// Releases the session, which saves it when open (an error is written to the debug output).
    virtual ~DVDBaseSession();
    DVDBaseSession(const DVDBaseSession&) = delete;
    DVDBaseSession& operator=(const DVDBaseSession&) = delete;

    /// Sets the path and makes a new, empty session.
    int32_t Create(const std::string& path);
    /// A new empty tree: CurrentVersion 4, LastUniqueID 0, StreamInfoArray [], Version 0.4.
    int32_t InitNew();
    /// Reads, checks and upgrades the session file; the session is open whatever the result.
    int32_t Open(const std::string& path);
    /// Saves every shared stream data, then writes the file when the tree changed.
    int32_t Save();
    /// Saves an open session and closes it.
    int32_t Close();
    /// Closes, then drops the tree; the session is new again.
    int32_t Release();

    StreamInfoIterator StreamInfoBegin() const;
    StreamInfoIterator StreamInfoEnd() const;
    uint32_t GetStreamCount() const { return static_cast<uint32_t>(entries_.size()); }
    /// The first entry with the identifier, else the end.
    StreamInfoIterator FindStreamInfo(int32_t uniqueID) const;
    /// The first entry whose stream file resolves to exactly the path, else the end.
    StreamInfoIterator FindStreamInfoByFile(const std::string& fullPath) const;

    /// Adds a stream of the type, named after the session, and opens it into the handle.
    int32_t NewStream(int32_t streamType, DVDStream& stream, bool promise);
    /// Imports a media file as new streams appended to the list.
    int32_t Import(const std::string& mediaPath, int32_t importType, std::vector<DVDStream>& list);
    /// Opens the stream with the identifier; -19803 when there is none.
    int32_t OpenStream(int32_t uniqueID, DVDStream& stream);
    /// Appends a proxy entry for the descriptor and opens it.
    int32_t AddProxyStream(AVTree* descriptor, DVDStream& stream);
    /// Puts a proxy in the place of the entry with the identifier and opens it.
    int32_t ReplaceWithProxy(int32_t uniqueID, AVTree* descriptor, DVDStream& stream);
    /// Removes the entry and its array element; 0.
    int32_t RemoveStreamInfo(int32_t uniqueID);

    /// The shared data of the identifier, or null.
    DVDStreamData* GetStreamData(int32_t uniqueID) const;
    /// Stores the data under the identifier (the session owns it), deleting what was there.
    void SetStreamData(int32_t uniqueID, DVDStreamData* data);
    /// Offers every shared data for release; whether any reported itself busy.
    bool ReleaseResources(int32_t limit);

    const std::string& GetPath() const { return path_; }
    /// The folder of the session file, with its final separator.
    const std::string& GetFolder() const { return folder_; }
    bool IsPathEmpty() const { return path_.empty(); }
    State GetState() const { return state_; }
    AVTree* GetTree() const { return root_.AsTree(); }
    int32_t GetLastUniqueID() const { return lastUniqueID_; }

    /// The flags this session resolves file references with (kept per session, so that no
    /// process-wide setting changes a session that is at work).
    uint32_t GetResolveFlags() const { return resolveFlags_; }
    void SetResolveFlags(uint32_t flags) { resolveFlags_ = flags; }

    /// The count of DVDSession handles that share the session.
    uint32_t useCount = 0;

  private:
    int32_t OpenFile(const std::string& path);
    void Upgrade();
    std::string GetBaseName() const;
    int32_t NextSuggestedIndex(int32_t streamType) const;
    int32_t NextUniqueID() { return ++lastUniqueID_; }
    int32_t MakeStreamInfo(int32_t streamType, const std::string& name, double startTime,
                           int32_t suggestedIndex, int32_t uniqueID, DVDStream& stream,
                           bool promise);
    int32_t MakeStream(const StreamInfoEntry& entry, DVDStream& stream);
    int32_t MakeProxyStream(AVTree* descriptor, DVDStream& stream);
    int32_t ImportAs(const std::string& mediaPath, int32_t streamType, int32_t importType,
                     std::vector<DVDStream>& list);
    std::list<StreamInfoEntry>::iterator FindEntry(int32_t uniqueID);

    std::string path_;
    std::string folder_;
    AVTreeNodeRef root_;
    AVTreeArray* infoArray_ = nullptr;
    int32_t lastUniqueID_ = 0;
    State state_ = kNew;
    std::list<StreamInfoEntry> entries_;
    // Keyed by identifier rather than indexed, so that an identifier read from a file never
    // sizes an allocation.
    std::map<int32_t, std::unique_ptr<DVDStreamData>> streamData_;
    uint32_t resolveFlags_;
};

}  // namespace lumora
