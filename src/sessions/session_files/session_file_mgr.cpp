/*
 * Keeps one SessionInfo per session-file key in a map that every clone of the manager shares
 * through a shared_ptr, so copies of a script see the same records and usage counts. The manager
 * lives as the client cache of the script's session-files node and is found again by dynamic_cast.
 * GetSession finds or adds a record, points it at the caller's tree and opens its session.
 * Closing, removing and reloading act only on records that no accessor uses.
 */
#include "sessions/session_files/session_file_mgr.h"

#include <atomic>

#include "editors/lm_editor.h"
#include "files/references/file_ref.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// Read only by AddSession, so it changes how new records resolve their files, not how existing
// records reload.
std::atomic<bool> resolveSwitch{true};

// Flags that find a file without asking the user or mounting a volume.
constexpr uint32_t kQuietResolveFlags = 48;

// Sets the flags callers resolve references with for a scope.
class ResolveFlagsGuard {
  public:
    // Keeps the flags that SetFileRefResolveFlags hands back and restores them on destruction, so
    // they come back even when Resolve raises.
    explicit ResolveFlagsGuard(uint32_t flags) : previous_(SetFileRefResolveFlags(flags)) {}
    ~ResolveFlagsGuard() { SetFileRefResolveFlags(previous_); }
    ResolveFlagsGuard(const ResolveFlagsGuard&) = delete;
    ResolveFlagsGuard& operator=(const ResolveFlagsGuard&) = delete;

  private:
    uint32_t previous_;
};

LMEditor ScriptEditor(AVTree* script) {
    return LMEditor(script, AVUndo::AVUndoAccessor());
}

}  // namespace

bool GetSessionResolveSwitch() {
    return resolveSwitch.load();
}

void SetSessionResolveSwitch(bool on) {
    resolveSwitch.store(on);
}

// exchange sets the new value and returns the old one in one step, so nested guards unwind in
// order.
ResolveSwitchGuard::ResolveSwitchGuard(bool on) : previous_(resolveSwitch.exchange(on)) {}

ResolveSwitchGuard::~ResolveSwitchGuard() {
    resolveSwitch.store(previous_);
}

CSessionFileMgr::CSessionFileMgr() : records_(std::make_shared<RecordMap>()) {}

CSessionFileMgr::~CSessionFileMgr() = default;

// Copies the shared_ptr, not the map, so the clone and the original add, close and remove the same
// records. The callback and its value are copied separately.
AVUndo::ClientCache* CSessionFileMgr::Clone() const {
    auto* copy = new CSessionFileMgr();
    copy->records_ = records_;
    copy->callback_ = callback_;
    copy->callbackValue_ = callbackValue_;
    return copy;
}

CSessionFileMgr* CSessionFileMgr::CreateForTree(AVTree* script) {
    auto* manager = new CSessionFileMgr();
    // The node owns the cache from here on.
    ScriptEditor(script).SetSessionFilesCache(manager);
    return manager;
}

// Null both when the node holds no cache and when it holds a cache of another type.
CSessionFileMgr* CSessionFileMgr::FindForTree(AVTree* script) {
    return dynamic_cast<CSessionFileMgr*>(ScriptEditor(script).GetSessionFilesCache());
}

CSessionFileMgr* CSessionFileMgr::FindOrCreateForTree(AVTree* script) {
    CSessionFileMgr* manager = FindForTree(script);
    return manager != nullptr ? manager : CreateForTree(script);
}

SessionInfo* CSessionFileMgr::FindSession(const std::string& key) {
    const auto found = records_->find(key);
    return found != records_->end() ? &found->second : nullptr;
}

// Resolve reads FileRefResolveFlags, so with the switch off the guard makes it use the quiet flags
// until this function returns. For an existing key try_emplace builds nothing, the resolved file
// is dropped and null is returned. The session is not opened here.
SessionInfo* CSessionFileMgr::AddSession(AVTree* script, const std::string& key) {
    std::unique_ptr<ResolveFlagsGuard> quiet;
    if (!GetSessionResolveSwitch()) quiet = std::make_unique<ResolveFlagsGuard>(kQuietResolveFlags);
    bool missing = true;
    FileSpec file = SessionInfo::Resolve(script, key, missing);
    const auto [at, added] = records_->try_emplace(key, script, key, std::move(file), missing);
    return added ? &at->second : nullptr;
}

// SetScript comes before Open because Open may rebuild proxies from the script's stream
// descriptions. The usage count is left unchanged.
SessionInfo* CSessionFileMgr::GetSession(AVTree* script, const std::string& key) {
    SessionInfo* record = FindSession(key);
    if (record == nullptr) record = AddSession(script, key);
    if (record == nullptr) return nullptr;
    record->SetScript(script);
    record->Open();
    return record;
}

// The record stays in the map with its session dropped. A key with no record answers false.
bool CSessionFileMgr::CloseSession(const std::string& key) {
    SessionInfo* record = FindSession(key);
    if (record == nullptr || record->GetUsage() != 0) return false;
    record->Close();
    return true;
}

bool CSessionFileMgr::RemoveSession(const std::string& key) {
    const bool closed = CloseSession(key);
    if (closed) records_->erase(key);
    return closed;
}

void CSessionFileMgr::CloseUnusedSessions() {
    for (auto& [key, record] : *records_) {
        if (record.GetUsage() == 0) record.Close();
    }
}

// The first failure is logged and raised, so the keys after it in map order are not saved.
void CSessionFileMgr::SaveAll() {
    for (auto& [key, record] : *records_) {
        const int32_t result = record.Save();
        if (result == 0) continue;
        DebugOutput("Failed to save " + record.GetFilePath() + " with error " +
                    std::to_string(result) + "\n");
        ThrowError("Failed to save session.");
    }
}

// For a record that an accessor uses, Reload(0) answers false, so no callback runs. A new key is
// added with the switch forced on for the call and counts as reloaded, even though its session
// opens only at the first GetSession.
bool CSessionFileMgr::Refresh(AVTree* script, const std::string& key) {
    bool reloaded = false;
    if (SessionInfo* record = FindSession(key)) {
        record->SetScript(script);
        reloaded = record->Reload(0);
    } else {
        ResolveSwitchGuard resolving(true);
        AddSession(script, key);
        reloaded = true;
    }
    if (reloaded) NotifyReload(key);
    return reloaded;
}

void CSessionFileMgr::NotifyReload(const std::string& key) {
    if (callback_ != nullptr) callback_(key, callbackValue_);
}

void CSessionFileMgr::SetReloadCallback(SessionReloadCallback callback, int32_t value) {
    callback_ = callback;
    callbackValue_ = value;
}

void RemoveSessionFile(AVTree* script, const std::string& key) {
    if (CSessionFileMgr* manager = CSessionFileMgr::FindForTree(script)) {
        manager->RemoveSession(key);
    }
}

void CloseUnusedSessionFile(AVTree* script, const std::string& key) {
    if (CSessionFileMgr* manager = CSessionFileMgr::FindForTree(script)) {
        manager->CloseSession(key);
    }
}

bool RefreshSessionFile(AVTree* script, const std::string& key) {
    return CSessionFileMgr::FindOrCreateForTree(script)->Refresh(script, key);
}

void SaveSessionFiles(AVTree* script) {
    if (CSessionFileMgr* manager = CSessionFileMgr::FindForTree(script)) manager->SaveAll();
}

void SetSessionReloadCallback(AVTree* script, SessionReloadCallback callback, int32_t value) {
    CSessionFileMgr::FindOrCreateForTree(script)->SetReloadCallback(callback, value);
}

void DumpSessionUsage(std::ostream& out, const CSessionFileMgr& manager) {
    out << "There are " << manager.Records().size() << " files open.\n";
    for (const auto& [key, record] : manager.Records()) {
        out << "  File:  " << record.GetFilePath() << "\n";
        out << "  Usage: " << record.GetUsage() << "\n";
    }
}

}  // namespace lumora
