/*
 * Opens a file by path or by file spec, creating it only for write access, then forwards every
 * stream operation to an inner sse_file_rt_stream built on the entry and channel this stream owns.
 * Both constructors end in OpenEntry, whose result is kept in status_. Until the inner stream
 * exists, the forwarders answer that result, a zero position or size, or kUnsupported. RemoveFile
 * and the destructor release the inner stream before the handles it was built on.
 */
#include "streams/universal_file_rt_stream.h"

#include <chrono>
#include <thread>

#include "files/model/server_handle.h"

namespace lumora {

namespace {
constexpr uint32_t kBasePermission = 0x200;
constexpr uint32_t kReadPermission = 0x01;
constexpr uint32_t kWritePermission = 0x02;
// Volume feature that makes bandwidth reservations meaningful.
constexpr uint32_t kBandwidthFeature = 0x800;
constexpr auto kRemoveRetryTime = std::chrono::seconds(5);
}  // namespace

universal_file_rt_stream::universal_file_rt_stream(const std::string& path, int16_t flags,
                                                   int32_t extra_permission) {
    status_ = Open(path, flags, extra_permission);
}

universal_file_rt_stream::universal_file_rt_stream(const FileSpec& spec, int16_t flags,
                                                   int32_t extra_permission) {
    // If asking whether the file exists fails, the file is treated as missing, so a writer tries
    // to create it and a reader gets kFileNotFound.
    auto entry = std::make_unique<DirEntryHandle>(spec.EntryHandle());
    bool exists = false;
    if (entry->Exists(exists) != 0) exists = false;
    status_ = OpenEntry(std::move(entry), exists, flags, Permission(flags, extra_permission));
}

uint32_t universal_file_rt_stream::Permission(int16_t flags, int32_t extra_permission) {
    // Every permission holds kBasePermission and the caller's extra bits, and each access flag
    // adds its own bit: kRead|kWrite with no extra bits gives 0x203.
    uint32_t permission = kBasePermission | static_cast<uint32_t>(extra_permission);
    if (flags & file_open::kRead) permission |= kReadPermission;
    if (flags & file_open::kWrite) permission |= kWritePermission;
    return permission;
}

int universal_file_rt_stream::Open(const std::string& path, int16_t flags,
                                   int32_t extra_permission) {
    auto entry = std::make_unique<DirEntryHandle>();
    ServerHandle server(0);
    const int lookup = server.Lookup(path.c_str(), *entry, 1);
    // Only a lookup that succeeds fills entry and is asked whether the file exists.
    bool exists = lookup == 0;
    if (lookup == 0) entry->Exists(exists);
    // kFileNotFound counts as a missing file, which OpenEntry may create; any other lookup error
    // is answered at once.
    if (!exists && lookup != 0 && lookup != stream_code::kFileNotFound) return lookup;
    return OpenEntry(std::move(entry), exists, flags, Permission(flags, extra_permission));
}

int universal_file_rt_stream::OpenEntry(std::unique_ptr<DirEntryHandle> entry, bool exists,
                                        int16_t flags, uint32_t permission) {
    if (!exists) {
        // Only a writer creates the file; a reader of a missing file gets "File not found".
        if (!(flags & file_open::kWrite)) return stream_code::kFileNotFound;
        // A create failure returns before entry_ is set, so RemoveFile later finds no entry to
        // remove.
        if (const int created = entry->CreateFile(permission); created != 0) return created;
    }
    // The handles are stored before opening, so after an open failure entry_ and channel_ stay set
    // while inner_ stays empty and the forwarders answer the open error.
    entry_ = std::move(entry);
    channel_ = std::make_unique<FileChannelHandle>();
    if (const int opened = entry_->Open(permission, *channel_); opened != 0) return opened;
    bandwidth_ = channel_->VolumeHasAttribute(kBandwidthFeature);
    inner_ = std::make_unique<sse_file_rt_stream>(entry_.get(), channel_.get());
    // Truncation comes before the end is read, so with kTruncate the end, and any kAppend or
    // kAtEnd position, is 0.
    if (flags & file_open::kTruncate) {
        if (const int result = inner_->SetEndPosition(0); result != 0) return result;
    }
    int64_t end = 0;
    if (const int result = inner_->GetEndPosition(&end); result != 0) return result;
    if (flags & (file_open::kAppend | file_open::kAtEnd)) inner_->SetWritePosition(end);
    if (flags & file_open::kAtEnd) inner_->SetReadPosition(end);
    return stream_code::kOk;
}

universal_file_rt_stream::~universal_file_rt_stream() {
    // inner_ was made from raw pointers to the entry and channel, so it is released before them.
    inner_.reset();
    entry_.reset();
    channel_.reset();
}

int universal_file_rt_stream::GetStatus() {
    return inner_ ? inner_->GetStatus() : status_;
}

// Without an inner stream, position setters answer kUnsupported, getters of positions and sizes
// answer 0, and transfers answer the open result.
int universal_file_rt_stream::SetReadPosition(int64_t position) {
    return inner_ ? inner_->SetReadPosition(position) : stream_code::kUnsupported;
}
int64_t universal_file_rt_stream::GetReadPosition() {
    return inner_ ? inner_->GetReadPosition() : 0;
}
int universal_file_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length,
                                            int32_t* done) {
    return inner_ ? inner_->read_from_pos(position, buffer, length, done) : status_;
}
int universal_file_rt_stream::AdvanceReadPosition(int32_t count) {
    return inner_ ? inner_->AdvanceReadPosition(count) : stream_code::kUnsupported;
}
int universal_file_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    return inner_ ? inner_->Read(buffer, length, done) : status_;
}
int universal_file_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    return inner_ ? inner_->ReadInto(destination, length, moved) : status_;
}
int universal_file_rt_stream::SetWritePosition(int64_t position) {
    return inner_ ? inner_->SetWritePosition(position) : stream_code::kUnsupported;
}
int64_t universal_file_rt_stream::GetWritePosition() {
    return inner_ ? inner_->GetWritePosition() : 0;
}
int universal_file_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                           int32_t* done) {
    return inner_ ? inner_->write_to_pos(position, buffer, length, done) : status_;
}
int universal_file_rt_stream::AdvanceWritePosition(int32_t count) {
    return inner_ ? inner_->AdvanceWritePosition(count) : stream_code::kUnsupported;
}
int universal_file_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    return inner_ ? inner_->Write(buffer, length, done) : status_;
}
int universal_file_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    return inner_ ? inner_->WriteFrom(source, length, moved) : status_;
}
void universal_file_rt_stream::ResetPositions() {
    if (inner_) inner_->ResetPositions();
}
int64_t universal_file_rt_stream::GetWritableSpace() {
    return inner_ ? inner_->GetWritableSpace() : 0;
}
int64_t universal_file_rt_stream::GetReadableBytes() {
    return inner_ ? inner_->GetReadableBytes() : 0;
}
int universal_file_rt_stream::GetKind() {
    return inner_ ? inner_->GetKind() : kOtherStreamKind;
}
int universal_file_rt_stream::ReserveBandwidth(int32_t rate, int32_t size) {
    // Without an inner stream or the volume feature, nothing is reserved and status_ is answered
    // as it stands, which is kOk after a good open.
    if (inner_ && bandwidth_) status_ = inner_->ReserveBandwidth(rate, size);
    return status_;
}
int universal_file_rt_stream::GetEndPosition(int64_t* end) {
    return inner_ ? inner_->GetEndPosition(end) : status_;
}
int universal_file_rt_stream::SetEndPosition(int64_t end) {
    return inner_ ? inner_->SetEndPosition(end) : status_;
}
int universal_file_rt_stream::QueryChannel() {
    return inner_ ? inner_->QueryChannel() : 0;
}

int universal_file_rt_stream::Close() {
    // The channel is closed but kept, so GetChannelHandle still answers it afterwards.
    if (!channel_) return stream_code::kOk;
    return channel_->Close();
}

int universal_file_rt_stream::RemoveFile() {
    // The inner stream and the channel are dropped first, so that this stream no longer holds the
    // file open while it is removed.
    inner_.reset();
    channel_.reset();
    if (!entry_) return status_;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        status_ = entry_->Remove();
        // Only kFileInUse is retried, once every 50 milliseconds, until 5 seconds have passed
        // since the first try, which comes to about a hundred tries. The last result is kept in
        // status_.
        if (status_ != mofs::kFileInUse ||
            std::chrono::steady_clock::now() - start >= kRemoveRetryTime)
            return status_;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace lumora
