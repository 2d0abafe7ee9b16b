// Keeps every session file a build reads open once, counted per user.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sessions/core/checked_auto_ptr.h"
#include "sessions/core/session_handle.h"

namespace lumora {

/// Session files by path (compared exactly), each opened once and counted per user until the
/// bank is cleared, which closes (and so saves) them.
class DVDSessionBank {
  public:
    struct Entry {
        CheckedAutoPtr<DVDSession> session;
        int32_t usage = 0;
    };

    DVDSessionBank();
    ~DVDSessionBank();
    DVDSessionBank(const DVDSessionBank&) = delete;
    DVDSessionBank& operator=(const DVDSessionBank&) = delete;

    /// The open session of the file, opening it on first use; one more use. Raises a runtime
    /// error "Error <code> opening file <path>\n" (or "Failed to construct DVDSession.").
    DVDSession& Open(const std::string& path);
    /// One use less; nothing when the path has no entry or no use.
    void Release(const std::string& path);
    /// Closes the sessions nobody uses; the number of entries still in use.
    int32_t CloseUnused();
    /// Removes every entry, closing every session.
    void Clear();

    /// The uses of the path's entry; 0 when it has none.
    int32_t Usage(const std::string& path) const;
    /// The flags the bank's sessions resolve file references with.
    uint32_t GetResolveFlags() const { return resolveFlags_; }
    void SetResolveFlags(uint32_t flags) { resolveFlags_ = flags; }

  private:
    std::map<std::string, Entry> mMap;
    uint32_t resolveFlags_;
};

/// Takes a session from a bank for its life.
class SessionHolder {
  public:
    /// Opens the path in the bank; a failure passes out and nothing is to be given back.
    SessionHolder(DVDSessionBank* bank, const std::string& path);
    /// Gives the use back to the bank.
    ~SessionHolder();
    SessionHolder(const SessionHolder&) = delete;
    SessionHolder& operator=(const SessionHolder&) = delete;

    DVDSession* GetSession() const { return mSession; }

  private:
    DVDSession* mSession = nullptr;
    DVDSessionBank* bank;
    std::string path_;
};

}  // namespace lumora
