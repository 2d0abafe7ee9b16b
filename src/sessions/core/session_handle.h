// The handle through which the rest of the engine works with one session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sessions/core/base_session.h"

namespace lumora {

class AVTree;
class DVDStream;

/// Owns a DVDBaseSession by its use count and forwards to it. Not copied: it lives in one place.
/// An empty handle answers -19811 to operations that answer a code.
class DVDSession {
  public:
    /// A new session (state new) with a use count of 1; empty when it cannot be made.
    DVDSession();
    /// Another handle of an existing session, which gains a use; empty for null.
    explicit DVDSession(DVDBaseSession* session);
    /// Lowers the use count and destroys the session at 0, which closes (and saves) it; an error
    /// of that save goes to the debug output.
    ~DVDSession();
    DVDSession(const DVDSession&) = delete;
    DVDSession& operator=(const DVDSession&) = delete;

    bool IsEmpty() const { return session_ == nullptr; }
    /// The session, or null.
    DVDBaseSession* Get() const { return session_; }

    int32_t Create(const std::string& path);
    int32_t InitNew();
    int32_t Open(const std::string& path);
    int32_t Save();
    int32_t Close();
    int32_t NewStream(int32_t streamType, DVDStream& stream, bool promise);
    int32_t Import(const std::string& mediaPath, int32_t importType, std::vector<DVDStream>& list);
    int32_t OpenStream(int32_t uniqueID, DVDStream& stream);
    int32_t AddProxyStream(AVTree* descriptor, DVDStream& stream);
    int32_t ReplaceWithProxy(int32_t uniqueID, AVTree* descriptor, DVDStream& stream);
    StreamInfoIterator StreamInfoBegin() const;
    StreamInfoIterator StreamInfoEnd() const;
    StreamInfoIterator FindStreamInfo(int32_t uniqueID) const;
    StreamInfoIterator FindStreamInfoByFile(const std::string& fullPath) const;
    uint32_t GetStreamCount() const;
    bool ReleaseResources(int32_t limit);
    /// True when the session has no path; false for an empty handle.
    bool IsPathEmpty() const;

  private:
    DVDBaseSession* session_ = nullptr;
};

}  // namespace lumora
