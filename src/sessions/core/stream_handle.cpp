/*
 * Implements DVDStream, the handle that owns one DVDBaseStream. Each operation forwards to the
 * held object through Coded, for operations that answer a code, or Valued, for the rest. Coded
 * answers kEmptyStream for an empty handle and lets CodedResult turn exceptions into codes. Valued
 * answers the given fallback both for an empty handle and for any exception. Copying clones the
 * held object, and replacing or destroying the handle closes the old object before deleting it.
 */
#include "sessions/core/stream_handle.h"

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"

namespace lumora {

namespace code = session_code;

namespace {

// Stream operations answer codes; whatever still escapes one becomes a code here.
template <class Operation>
int32_t Coded(DVDBaseStream* stream, Operation operation) {
    // An empty handle answers kEmptyStream, and exceptions from the operation become codes through
    // CodedResult.
    if (stream == nullptr) return code::kEmptyStream;
    return CodedResult([&]() -> int32_t { return operation(*stream); });
}

// The fallback also stands in for any exception, so a GetDuration of 0.0 may mean an empty handle,
// a failure or a zero-length stream.
template <class Value, class Operation>
Value Valued(DVDBaseStream* stream, Value fallback, Operation operation) {
    if (stream == nullptr) return fallback;
    try {
        return operation(*stream);
    } catch (...) {
        return fallback;
    }
}

}  // namespace

// An empty source gives an empty copy; otherwise the copy holds the object's Clone, never the same
// object.
DVDStream::DVDStream(const DVDStream& other)
    : stream_(other.stream_ != nullptr ? other.stream_->Clone() : nullptr) {}

DVDStream& DVDStream::operator=(const DVDStream& other) {
    // Without this check, assigning a handle to itself would close the held object and replace it
    // with a clone.
    if (this == &other) return *this;
    Adopt(other.stream_ != nullptr ? other.stream_->Clone() : nullptr);
    return *this;
}

DVDStream::~DVDStream() {
    Adopt(nullptr);
}

void DVDStream::Adopt(DVDBaseStream* stream) {
    // The old object is moved out first, so stream_ already holds the new object while the old one
    // closes. The unique_ptr deletes the old object on return, even if Close threw.
    std::unique_ptr<DVDBaseStream> old(std::move(stream_));
    stream_.reset(stream);
    if (old == nullptr) return;
    try {
        old->Close();
    } catch (...) {
        // Closing at the end of a stream object's life has no one to report to.
    }
}

std::string DVDStream::GetName() const {
    return Valued(stream_.get(), std::string(), [](DVDBaseStream& s) { return s.GetName(); });
}

double DVDStream::GetStartTime() const {
    return Valued(stream_.get(), 0.0, [](DVDBaseStream& s) { return s.GetStartTime(); });
}

int32_t DVDStream::SetName(const std::string& name) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.SetName(name); });
}

int32_t DVDStream::SetStartTime(double seconds) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.SetStartTime(seconds); });
}

// Through Coded, an empty handle answers kEmptyStream here rather than 0.
int32_t DVDStream::GetLastError() const {
    return Coded(stream_.get(), [](DVDBaseStream& s) { return s.GetLastError(); });
}

int32_t DVDStream::GetStreamType() const {
    return Valued(stream_.get(), 0, [](DVDBaseStream& s) { return s.GetStreamType(); });
}

double DVDStream::GetDuration() {
    return Valued(stream_.get(), 0.0, [](DVDBaseStream& s) { return s.GetDuration(); });
}

int32_t DVDStream::GetUniqueID() const {
    return Valued(stream_.get(), 0, [](DVDBaseStream& s) { return s.GetUniqueID(); });
}

int32_t DVDStream::SeekToTime(double seconds) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.SeekToTime(seconds); });
}

int32_t DVDStream::NextAU() {
    return Coded(stream_.get(), [](DVDBaseStream& s) { return s.NextAU(); });
}

// An empty handle or a throw answers null.
AUInfo* DVDStream::GetCurrentAU() {
    return Valued(stream_.get(), static_cast<AUInfo*>(nullptr),
                  [](DVDBaseStream& s) { return s.GetCurrentAU(); });
}

int32_t DVDStream::SeekToEntryPoint(double seconds) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.SeekToEntryPoint(seconds); });
}

int32_t DVDStream::NextEntryPoint() {
    return Coded(stream_.get(), [](DVDBaseStream& s) { return s.NextEntryPoint(); });
}

AUInfo* DVDStream::GetEntryPointInfo() {
    return Valued(stream_.get(), static_cast<AUInfo*>(nullptr),
                  [](DVDBaseStream& s) { return s.GetEntryPointInfo(); });
}

int32_t DVDStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.ReadAt(buffer, count, offset); });
}

int32_t DVDStream::Reparse(StreamProgressProc progress, void* user) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.Reparse(progress, user); });
}

bool DVDStream::IsPromise() const {
    return Valued(stream_.get(), false, [](DVDBaseStream& s) { return s.IsPromise(); });
}

bool DVDStream::HasData() {
    return Valued(stream_.get(), false, [](DVDBaseStream& s) { return s.HasData(); });
}

// The object stays held after closing, and it is closed again when the handle is destroyed or
// replaced.
int32_t DVDStream::Close() {
    return Coded(stream_.get(), [](DVDBaseStream& s) { return s.Close(); });
}

int32_t DVDStream::Save() {
    return Coded(stream_.get(), [](DVDBaseStream& s) { return s.Save(); });
}

std::string DVDStream::GetStreamFilePath() {
    return Valued(stream_.get(), std::string(),
                  [](DVDBaseStream& s) { return s.GetStreamFilePath(); });
}

int32_t DVDStream::SetLine21(bool field1, const std::string& source1, double value1, bool field2,
                             const std::string& source2, double value2) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) {
        return s.SetLine21(field1, source1, value1, field2, source2, value2);
    });
}

int64_t DVDStream::GetRangeSize(double start, double end, bool line21) {
    // Forwards to Size, not to a method of the same name.
    return Valued(stream_.get(), int64_t{0},
                  [&](DVDBaseStream& s) { return s.Size(start, end, line21); });
}

int64_t DVDStream::GetSize(bool line21) {
    return Valued(stream_.get(), int64_t{0}, [&](DVDBaseStream& s) { return s.GetSize(line21); });
}

int32_t DVDStream::Configure(int32_t first, int32_t second) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.Configure(first, second); });
}

int32_t DVDStream::UpdateProxyDescriptor(AVTree* descriptor) {
    return Coded(stream_.get(),
                 [&](DVDBaseStream& s) { return s.UpdateProxyDescriptor(descriptor); });
}

bool DVDStream::IsProxy() const {
    return Valued(stream_.get(), false, [](DVDBaseStream& s) { return s.IsProxy(); });
}

int32_t DVDStream::GetOpenLimit() {
    return Valued(stream_.get(), 0, [](DVDBaseStream& s) { return s.GetOpenLimit(); });
}

int32_t DVDStream::GetOpenCost() {
    return Valued(stream_.get(), 0, [](DVDBaseStream& s) { return s.GetOpenCost(); });
}

int32_t DVDStream::GetModDate() {
    return Valued(stream_.get(), 0, [](DVDBaseStream& s) { return s.GetModDate(); });
}

DVDStreamParamManager* DVDStream::GetParamManager() {
    return Valued(stream_.get(), static_cast<DVDStreamParamManager*>(nullptr),
                  [](DVDBaseStream& s) { return s.GetParamManager(); });
}

bool DVDStream::IsVideo() const {
    return Valued(stream_.get(), false, [](DVDBaseStream& s) { return s.IsVideo(); });
}

bool DVDStream::IsAudio() const {
    return Valued(stream_.get(), false, [](DVDBaseStream& s) { return s.IsAudio(); });
}

std::string DVDStream::GetRawFilePath() {
    return Valued(stream_.get(), std::string(),
                  [](DVDBaseStream& s) { return s.GetRawFilePath(); });
}

int32_t DVDStream::SetRawFile(const std::string& path) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.SetRawFile(path); });
}

int32_t DVDStream::SetAUInfoSize(int32_t size) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.SetAUInfoSize(size); });
}

int32_t DVDStream::SetupAudio(int32_t samplingRate, int32_t bits, int32_t channels,
                              int32_t fileOffset, int32_t timeCodeFormat, double sourceStart) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) {
        return s.SetupAudio(samplingRate, bits, channels, fileOffset, timeCodeFormat, sourceStart);
    });
}

int32_t DVDStream::Encode(StreamProgressProc progress, void* user) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.Encode(progress, user); });
}

int32_t DVDStream::Import(const std::string& mediaPath, int32_t importType) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) { return s.Import(mediaPath, importType); });
}

double DVDStream::GetSourceStartTime() {
    return Valued(stream_.get(), 0.0, [](DVDBaseStream& s) { return s.GetSourceStartTime(); });
}

double DVDStream::GetSourceDuration() {
    return Valued(stream_.get(), 0.0, [](DVDBaseStream& s) { return s.GetSourceDuration(); });
}

int32_t DVDStream::SetSPUSourcePixmap(PIPixmap* pixmap) {
    return Coded(stream_.get(), [&](DVDBaseStream& s) {
        // Only stream objects that are also a SourcePixmapTarget take the pixmap; every other
        // object answers kNotSupported.
        auto* target = dynamic_cast<SourcePixmapTarget*>(&s);
        return target != nullptr ? target->SetSourcePixmap(pixmap) : code::kNotSupported;
    });
}

}  // namespace lumora
