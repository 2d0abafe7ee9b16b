/*
 * Shares one DVDSession per exact path among its users. Open creates and opens the session on
 * first use and counts each use, Release takes one use back, and CloseUnused or Clear drop
 * sessions. SessionHolder pairs one Open in its constructor with one Release in its destructor.
 * Counting and closing are separate: a count of 0 leaves the session open until CloseUnused, Clear
 * or the bank's destruction.
 */
#include "sessions/core/session_bank.h"

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {

DVDSessionBank::DVDSessionBank() : resolveFlags_(kSessionResolveFlags) {}

DVDSessionBank::~DVDSessionBank() {
    Clear();
}

DVDSession& DVDSessionBank::Open(const std::string& path) {
    // try_emplace adds a default entry (no session, usage 0) only for a new path. An existing
    // entry is reused, even one whose session was closed.
    auto it = mMap.try_emplace(path).first;
    LUMORA_CHECK(it != mMap.end());
    Entry& entry = it->second;
    if (entry.session.Peek() == nullptr) {
        entry.session.Reset(new DVDSession());
        // The handle is empty when its allocation failed.
        if (entry.session.Peek()->IsEmpty()) {
            entry.session.Reset();
            entry.usage = 0;
            ThrowError("Failed to construct DVDSession.");
        }
        // The flags are set before Open, so they are in place for everything Open does.
        entry.session.Peek()->Get()->SetResolveFlags(resolveFlags_);
        const int32_t result = entry.session.Peek()->Open(path);
        // On failure the entry stays in the map with no session and usage 0, so the next Open of
        // the path tries again.
        if (result != 0) {
            entry.session.Reset();
            entry.usage = 0;
            ThrowError("Error " + std::to_string(result) + " opening file " + path + "\n");
        }
    }
    ++entry.usage;
    return entry.session.Get();
}

void DVDSessionBank::Release(const std::string& path) {
    const auto it = mMap.find(path);
    // Usage never drops below 0, so an extra Release leaves it at 0.
    if (it == mMap.end() || it->second.usage <= 0) return;
    --it->second.usage;
}

int32_t DVDSessionBank::CloseUnused() {
    int32_t inUse = 0;
    for (auto& [path, entry] : mMap) {
        if (entry.usage == 0) {
            // The entry stays in the map. A later Open of its path finds no session and reopens
            // the file.
            entry.session.Reset();
        } else {
            ++inUse;
        }
    }
    return inUse;
}

void DVDSessionBank::Clear() {
    mMap.clear();
}

int32_t DVDSessionBank::Usage(const std::string& path) const {
    const auto it = mMap.find(path);
    return it != mMap.end() ? it->second.usage : 0;
}

SessionHolder::SessionHolder(DVDSessionBank* bank, const std::string& path)
    : bank(bank), path_(path) {
    LUMORA_CHECK(bank);
    mSession = &bank->Open(path);
    LUMORA_CHECK(mSession);
}

SessionHolder::~SessionHolder() {
    if (bank != nullptr) bank->Release(path_);
}

}  // namespace lumora
