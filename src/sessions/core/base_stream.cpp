/*
 * Implements the shared behaviour of every stream class. The constructors read the stream-info
 * node into fields, then attach the session's shared data for that unique identifier and count one
 * use of it. A copy adds a use and the destructor gives it back, so the count always matches the
 * live objects of the stream. Most of the remaining virtual methods are defaults for subclasses to
 * override: they return a not-supported code, false, zero, an empty string or do nothing.
 */
#include "sessions/core/base_stream.h"

#include "runtime/errors.h"
#include "sessions/core/base_session.h"
#include "sessions/core/file_versions.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

DVDBaseStream::DVDBaseStream(AVTree* streamInfo, const std::string& sessionFolder,
                             DVDBaseSession* session, const StreamDataMaker& maker)
    : session_(ThrowIfNil(session)),
      streamInfo_(ThrowIfNil(streamInfo), existingRefLegal),
      sessionFolder_(sessionFolder) {
    // ReadInfo must run before AttachData, because AttachData looks up the shared data by
    // uniqueID_, which ReadInfo sets.
    ReadInfo();
    AttachData(maker, false);
}

DVDBaseStream::DVDBaseStream(AVTree* proxyDescriptor, DVDBaseSession* session,
                             const StreamDataMaker& maker)
    : session_(ThrowIfNil(session)), proxy_(true) {
    // For a proxy, the stream-info node is the descriptor's "StreamInfoTree" child rather than a
    // node of the session's array.
    AVTree* info = AsTree(ThrowIfNil(proxyDescriptor)->FindChild("StreamInfoTree"));
    ThrowIfNilMsg(info, "did not find stream info tree in proxy descriptor");
    streamInfo_ = AVTreeNodeRef(info, existingRefLegal);
    ReadInfo();
    AttachData(maker, true);
    // AttachData has already counted a use, so any failure after this point must give that use
    // back before rethrowing; otherwise the data would look busy forever.
    try {
        // The descriptor's stream tree is adopted only when the shared data has none yet; a tree
        // already loaded by another object of the same identifier is kept.
        if (data_->StreamTree() == nullptr) {
            AVTree* tree = AsTree(proxyDescriptor->FindChild("StreamTree"));
            ThrowIfNilMsg(tree, "Did not find stream tree in proxy descriptor");
            const AVTreeNode* version = tree->FindChild("Version");
            // A missing Version passes. Otherwise the rounded value is compared with
            // kStreamFileVersion (11), so a tree whose version rounds to 12 is refused.
            if (version != nullptr && RoundedVersion(version->GetDouble()) > kStreamFileVersion) {
                ThrowDVDErrMsg(code::kNewerVersion,
                               "The version of the stream file is newer than this software!!");
            }
            data_->ReferTree(AVTreeNodeRef(tree, existingRefLegal));
        }
    } catch (...) {
        --data_->useCount;
        throw;
    }
}

// lastError_, the open flags and openCost_ are not copied, so the copy starts closed and without
// an error.
DVDBaseStream::DVDBaseStream(const DVDBaseStream& other)
    : session_(other.session_),
      data_(other.data_),
      streamInfo_(other.streamInfo_),
      sessionFolder_(other.sessionFolder_),
      name_(other.name_),
      startTime_(other.startTime_),
      suggestedIndex_(other.suggestedIndex_),
      uniqueID_(other.uniqueID_),
      proxy_(other.proxy_),
      promise_(other.promise_) {
    if (data_ != nullptr) ++data_->useCount;
}

DVDBaseStream::~DVDBaseStream() {
    if (data_ != nullptr) --data_->useCount;
}

void DVDBaseStream::ReadInfo() {
    const AVTree* info = StreamInfo();
    name_ = info->Get("Name")->GetString();
    startTime_ = info->Get("StartTime")->GetDouble();
    suggestedIndex_ = info->Get("SuggestedIndex")->GetInt();
    uniqueID_ = info->Get("UniqueID")->GetInt();
    // IsPromise is optional; when it is absent, promise_ keeps its default of false.
    if (const AVTreeNode* promise = info->FindChild("IsPromise")) promise_ = promise->GetBool();
}

// Shared data of the other kind (proxy versus real) is replaced only when no object uses it. For
// example, a real stream opening while a proxy object still holds data with useCount 1 gets
// kRealOverProxy. The session owns the data and SetStreamData deletes the old entry; the stream
// keeps only a raw pointer to the new one.
void DVDBaseStream::AttachData(const StreamDataMaker& maker, bool proxy) {
    auto* data = dynamic_cast<DVDBaseStreamData*>(session_->GetStreamData(uniqueID_));
    if (data != nullptr && data->proxy != proxy) {
        if (data->useCount != 0) ThrowDVDErr(proxy ? code::kProxyOverLive : code::kRealOverProxy);
        session_->SetStreamData(uniqueID_, nullptr);
        data = nullptr;
    }
    if (data == nullptr) {
        data = maker.Make();
        data->proxy = proxy;
        session_->SetStreamData(uniqueID_, data);
    }
    ++data->useCount;
    data_ = data;
}

AVTree* DVDBaseStream::GetStreamTree() const {
    return data_ != nullptr ? data_->StreamTree() : nullptr;
}

std::string DVDBaseStream::GetName() const {
    return name_;
}

double DVDBaseStream::GetStartTime() const {
    return startTime_;
}

int32_t DVDBaseStream::GetSuggestedIndex() const {
    return suggestedIndex_;
}

// Each setter writes both the cached field and the stream-info node, so the session tree holds the
// same value that the getters return.
int32_t DVDBaseStream::SetName(const std::string& name) {
    name_ = name;
    StreamInfo()->SetString("Name", name);
    return 0;
}

int32_t DVDBaseStream::SetSuggestedIndex(int32_t index) {
    suggestedIndex_ = index;
    StreamInfo()->SetInt("SuggestedIndex", index);
    return 0;
}

int32_t DVDBaseStream::SetStartTime(double seconds) {
    startTime_ = seconds;
    StreamInfo()->SetDouble("StartTime", seconds);
    return 0;
}

int32_t DVDBaseStream::GetLastError() const {
    return lastError_;
}

int32_t DVDBaseStream::GetUniqueID() const {
    return uniqueID_;
}

int32_t DVDBaseStream::Reparse(StreamProgressProc, void*) {
    return 0;
}

bool DVDBaseStream::IsPromise() const {
    return promise_;
}

bool DVDBaseStream::HasData() {
    if (EnsureOpen() != 0) return false;
    return GetSize(false) != 0;
}

// Navigation opens before the raw data ("meat"), and the first nonzero code stops the sequence.
int32_t DVDBaseStream::OpenAll() {
    if (const int32_t result = EnsureOpen(); result != 0) return result;
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    return OpenMeat();
}

void DVDBaseStream::GetLine21Flags(bool& field1, bool& field2) {
    field1 = false;
    field2 = false;
}

int32_t DVDBaseStream::SetLine21(bool, const std::string&, double, bool, const std::string&,
                                 double) {
    return code::kNoLine21;
}

int32_t DVDBaseStream::Configure(int32_t, int32_t) {
    return 0;
}

bool DVDBaseStream::IsProxy() const {
    return proxy_;
}

int32_t DVDBaseStream::GetOpenLimit() {
    // The base class sets no limit: this is the largest int32_t.
    return 2147483647;
}

int32_t DVDBaseStream::GetOpenCost() {
    // A proxy keeps no file open; any other stream counts one.
    return proxy_ ? 0 : 1;
}

DVDStreamParamManager* DVDBaseStream::GetParamManager() {
    // The parameter manager lives in the shared data, which is filled only after the stream file
    // is open.
    if (EnsureOpen() != 0) return nullptr;
    return data_->ParamManager();
}

bool DVDBaseStream::IsVideo() const {
    return false;
}

bool DVDBaseStream::IsMotionVideo() const {
    return false;
}

bool DVDBaseStream::IsAudio() const {
    return false;
}

bool DVDBaseStream::IsHLI() const {
    return false;
}

bool DVDBaseStream::IsSPU() const {
    return false;
}

std::string DVDBaseStream::GetRawFileExtension() const {
    return {};
}

std::string DVDBaseStream::GetSourceFilePath() {
    return {};
}

int32_t DVDBaseStream::SetAUInfoSize(int32_t) {
    return code::kNotSupported;
}

int32_t DVDBaseStream::SetStillParams(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                      int32_t) {
    return code::kNotSupported;
}

int32_t DVDBaseStream::SetupAudio(int32_t, int32_t, int32_t, int32_t, int32_t, double) {
    return code::kNotSupported;
}

int32_t DVDBaseStream::Encode(StreamProgressProc, void*) {
    return code::kNotSupported;
}

int32_t DVDBaseStream::Decode() {
    return code::kNotSupported;
}

ServerHandle DVDBaseStream::GetServerHandle() const {
    return ServerHandle();
}

bool DVDBaseStream::IsOpenCostWaived() const {
    return false;
}

std::string DVDBaseStream::GetRawFileKey() const {
    return "RawFile";
}

// These empty hooks let the stream file upgrade and re-import steps call any of them safely on a
// class that needs nothing.
void DVDBaseStream::Reimport() {}
void DVDBaseStream::UpgradeFromVersion2() {}
void DVDBaseStream::UpgradeFromVersion3() {}
void DVDBaseStream::UpgradeFromVersion4() {}
void DVDBaseStream::UpgradeFromVersion5() {}
void DVDBaseStream::UpgradeFromVersion6() {}
void DVDBaseStream::UpgradeParams() {}

int32_t DVDBaseStream::Import(const std::string&, int32_t) {
    return code::kNotSupported;
}

double DVDBaseStream::GetSourceStartTime() {
    return 0.0;
}

double DVDBaseStream::GetSourceDuration() {
    return 0.0;
}

int32_t DVDBaseStream::GetSessionStreamType() const {
    // By default, the type stored in the session is the type that the stream reports.
    return GetStreamType();
}

int32_t DVDBaseStream::CloneRawFileFrom(DVDBaseStream&) {
    return code::kNotSupported;
}

int32_t DVDBaseStream::CollectRawFile(std::vector<std::string>& files) {
    // CodedResult turns a failure raised inside the lambda into the returned code, so the caller
    // does not have to catch it.
    return CodedResult([&]() -> int32_t {
        if (HasRawFile()) {
            std::string path;
            GetRawFileFullPath(path);
            files.push_back(path);
        }
        return 0;
    });
}

int32_t DVDBaseStream::CollectFiles(std::vector<std::string>& files) {
    // The complaint names the expected stream file: the session folder, the name and ".str". For
    // example, folder "/s/" and name "A" give "/s/A.str".
    files.push_back("stream type not implemented stream=(" + sessionFolder_ + name_ + ".str)");
    return code::kNotSupported;
}

SourcePixmapTarget::~SourcePixmapTarget() = default;

}  // namespace lumora
