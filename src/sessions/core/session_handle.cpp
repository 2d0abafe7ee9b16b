/*
 * Shares a DVDBaseSession through a count kept in its useCount. The default constructor makes a
 * session with count 1, the pointer constructor adds a use to an existing session, and the
 * destructor removes a use and deletes the session when the count reaches 0. Every other member
 * forwards to the session. An empty handle answers -19811 to the operations that return a code,
 * default iterators to the stream-info queries, 0 to the stream count and false to the boolean
 * queries. Copying is deleted, so each handle accounts for exactly one use.
 */
#include "sessions/core/session_handle.h"

#include <new>

#include "sessions/core/session_codes.h"

namespace lumora {

namespace code = session_code;

// nothrow new answers null instead of throwing, which leaves the handle empty for callers such as
// the session bank to detect with IsEmpty.
DVDSession::DVDSession() : session_(new (std::nothrow) DVDBaseSession()) {
    if (session_ != nullptr) session_->useCount = 1;
}

// A null pointer gives an empty handle and changes no count.
DVDSession::DVDSession(DVDBaseSession* session) : session_(session) {
    if (session_ != nullptr) ++session_->useCount;
}

DVDSession::~DVDSession() {
    if (session_ == nullptr) return;
    // The count is lowered only while it is positive, so it never goes below 0 before the deletion
    // test.
    if (session_->useCount > 0) --session_->useCount;
    if (session_->useCount == 0) delete session_;
}

int32_t DVDSession::Create(const std::string& path) {
    return session_ != nullptr ? session_->Create(path) : code::kEmptySession;
}

int32_t DVDSession::InitNew() {
    return session_ != nullptr ? session_->InitNew() : code::kEmptySession;
}

int32_t DVDSession::Open(const std::string& path) {
    return session_ != nullptr ? session_->Open(path) : code::kEmptySession;
}

int32_t DVDSession::Save() {
    return session_ != nullptr ? session_->Save() : code::kEmptySession;
}

int32_t DVDSession::Close() {
    return session_ != nullptr ? session_->Close() : code::kEmptySession;
}

// Only the session fills stream or list. An empty handle answers -19811 and leaves them untouched.
int32_t DVDSession::NewStream(int32_t streamType, DVDStream& stream, bool promise) {
    return session_ != nullptr ? session_->NewStream(streamType, stream, promise)
                               : code::kEmptySession;
}

int32_t DVDSession::Import(const std::string& mediaPath, int32_t importType,
                           std::vector<DVDStream>& list) {
    return session_ != nullptr ? session_->Import(mediaPath, importType, list)
                               : code::kEmptySession;
}

int32_t DVDSession::OpenStream(int32_t uniqueID, DVDStream& stream) {
    return session_ != nullptr ? session_->OpenStream(uniqueID, stream) : code::kEmptySession;
}

int32_t DVDSession::AddProxyStream(AVTree* descriptor, DVDStream& stream) {
    return session_ != nullptr ? session_->AddProxyStream(descriptor, stream) : code::kEmptySession;
}

int32_t DVDSession::ReplaceWithProxy(int32_t uniqueID, AVTree* descriptor, DVDStream& stream) {
    return session_ != nullptr ? session_->ReplaceWithProxy(uniqueID, descriptor, stream)
                               : code::kEmptySession;
}

StreamInfoIterator DVDSession::StreamInfoBegin() const {
    return session_ != nullptr ? session_->StreamInfoBegin() : StreamInfoIterator();
}

StreamInfoIterator DVDSession::StreamInfoEnd() const {
    return session_ != nullptr ? session_->StreamInfoEnd() : StreamInfoIterator();
}

StreamInfoIterator DVDSession::FindStreamInfo(int32_t uniqueID) const {
    return session_ != nullptr ? session_->FindStreamInfo(uniqueID) : StreamInfoIterator();
}

StreamInfoIterator DVDSession::FindStreamInfoByFile(const std::string& fullPath) const {
    return session_ != nullptr ? session_->FindStreamInfoByFile(fullPath) : StreamInfoIterator();
}

uint32_t DVDSession::GetStreamCount() const {
    return session_ != nullptr ? session_->GetStreamCount() : 0;
}

// An empty handle releases nothing and answers false; otherwise the session's answer passes
// through.
bool DVDSession::ReleaseResources(int32_t limit) {
    return session_ != nullptr && session_->ReleaseResources(limit);
}

bool DVDSession::IsPathEmpty() const {
    return session_ != nullptr && session_->IsPathEmpty();
}

}  // namespace lumora
