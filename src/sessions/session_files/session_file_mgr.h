// The session files of one authoring script: one usage record per session-file key, shared by
// every reader of the script through the client cache of its "sessionFiles" node.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "sessions/session_files/session_info.h"
#include "tree/node_cache.h"

namespace lumora {

class AVTree;

/// Called with a session-file key and the user value after the key's session was reloaded.
using SessionReloadCallback = void (*)(const std::string& key, int32_t value);

/// The usage records of a script's session files. Clones share the records.
class CSessionFileMgr : public AVUndo::ClientCache {
  public:
    /// Keys compare by plain bytes.
    using RecordMap = std::map<std::string, SessionInfo>;

    CSessionFileMgr();
    ~CSessionFileMgr() override;
    /// A manager sharing the records, with the same callback and value.
    AVUndo::ClientCache* Clone() const override;

    /// Makes a manager and attaches it to the script's "sessionFiles" node.
    static CSessionFileMgr* CreateForTree(AVTree* script);
    /// The manager attached to the script, or null.
    static CSessionFileMgr* FindForTree(AVTree* script);
    /// The manager attached to the script, made when absent.
    static CSessionFileMgr* FindOrCreateForTree(AVTree* script);

    SessionInfo* FindSession(const std::string& key);
    /// Creates the record of the key; null when it exists already.
    SessionInfo* AddSession(AVTree* script, const std::string& key);
    /// The record of the key, created when absent, with its session open.
    SessionInfo* GetSession(AVTree* script, const std::string& key);
    /// Closes the key's session unless an accessor uses it; false when not closed.
    bool CloseSession(const std::string& key);
    /// CloseSession, then drops the record when that succeeded.
    bool RemoveSession(const std::string& key);
    void CloseUnusedSessions();
    /// Saves every session in key order; a failure raises "Failed to save session.".
    void SaveAll();
    /// Reloads the key's session when no accessor uses it, or creates its record; true when
    /// either happened (the reload callback is then called).
    bool Refresh(AVTree* script, const std::string& key);
    void NotifyReload(const std::string& key);
    void SetReloadCallback(SessionReloadCallback callback, int32_t value);

    const RecordMap& Records() const { return *records_; }

  private:
    std::shared_ptr<RecordMap> records_;
    SessionReloadCallback callback_ = nullptr;
    int32_t callbackValue_ = 0;
};

/// Whether records are created with the flags callers resolve references with (on, the start)
/// or with flags that neither ask the user nor mount volumes (off).
bool GetSessionResolveSwitch();
void SetSessionResolveSwitch(bool on);

/// Sets the session resolve switch for a scope.
class ResolveSwitchGuard {
  public:
    explicit ResolveSwitchGuard(bool on);
    ~ResolveSwitchGuard();
    ResolveSwitchGuard(const ResolveSwitchGuard&) = delete;
    ResolveSwitchGuard& operator=(const ResolveSwitchGuard&) = delete;

  private:
    bool previous_;
};

/// Operations on the manager of a script; those that do not create one do nothing without it.
void RemoveSessionFile(AVTree* script, const std::string& key);
void CloseUnusedSessionFile(AVTree* script, const std::string& key);
bool RefreshSessionFile(AVTree* script, const std::string& key);
void SaveSessionFiles(AVTree* script);
void SetSessionReloadCallback(AVTree* script, SessionReloadCallback callback, int32_t value);
/// Writes the count of records, then each record's file path and usage count.
void DumpSessionUsage(std::ostream& out, const CSessionFileMgr& manager);

}  // namespace lumora
