/*
 * Implements the highlight stream, whose one access unit is a fixed kHighlightRecordBytes record
 * at the start of a raw file. OpenNavigation fills info_ once per object from that constant rather
 * than from the stream tree. ReadAt opens navigation and meat, checks the file length and the
 * requested range, reads, and then closes the raw file in every case. SetAUInfoSize keeps info_
 * and the tree's "AUInfoSize" in step. WriteInfo and the version upgrades write the constant
 * directly.
 */
#include "sessions/menu/hli_stream.h"

#include <memory>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/stream_types.h"
#include "sessions/params/kept_param_manager.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

constexpr const char* kOpenFailure = "failed to open hli file";

}  // namespace

HLIStream::HLIStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session)
    : MenuUnitStream(streamInfo, sessionFolder, session) {
    info_.streamType = eHLIStream;
}

HLIStream::HLIStream(AVTree* proxyDescriptor, DVDBaseSession* session)
    : MenuUnitStream(proxyDescriptor, session) {
    info_.streamType = eHLIStream;
}

HLIStream::HLIStream(const HLIStream& other) : MenuUnitStream(other) {
    info_.streamType = eHLIStream;
}

HLIStream::~HLIStream() {
    // CloseRawFile is virtual, but during destruction the call resolves to HLIStream's own
    // version.
    CloseRawFile();
}

int32_t HLIStream::GetStreamType() const {
    return eHLIStream;
}

int32_t HLIStream::EnsureOpen() {
    return EnsureOpenWith(true, [this] { GetHLIParamManager(); });
}

HLIParamManager* HLIStream::GetHLIParamManager() {
    return KeptParamManager<HLIParamManager>(*this, "HLIParams");
}

int32_t HLIStream::OpenNavigation() {
    if (IsProxy()) return code::kProxyStream;
    if (navigationOpen_) return 0;
    // The flag is set before the work so a repeated call returns at once; CloseNavigation is
    // passed as the failure path so the flag does not stay set after a failed open.
    navigationOpen_ = true;
    return CodedResult(
        [&]() -> int32_t {
            ThrowIfDVDErr(EnsureOpen());
            if (!HasRawFile())
                ThrowDVDErrMsg(code::kNotAvailable, "Navigation services are not available");
            // info_ is rebuilt from scratch: the offset keeps its default and the size is the
            // fixed record length, whatever the tree's AUInfoSize holds.
            info_ = AUInfo{};
            info_.streamType = eHLIStream;
            info_.size = kHighlightRecordBytes;
            return 0;
        },
        [&] { CloseNavigation(); });
}

std::fstream& HLIStream::OpenRawFile() {
    return OpenRawFileForWriting(kOpenFailure);
}

void HLIStream::CloseRawFile() {
    CloseRawFileStream();
}

int32_t HLIStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    const int32_t result = CodedResult([&] {
        ThrowIfDVDErr(OpenMeat());
        // Reading needs no write access and must not create a file.
        std::fstream& file = OpenRawFileForReading(kOpenFailure);
        file.seekg(0, std::ios::end);
        // A file of any other length counts as not available rather than being read in part.
        if (file.tellg() != std::streamoff(kHighlightRecordBytes))
            ThrowDVDErrMsg(code::kNotAvailable, ".hli file not 694 bytes long.");
        // The sum is taken in 64 bits so a large count cannot wrap; offset 690 with count 8 gives
        // 698, past the 694-byte record, and fails with kEndOfStream.
        if (offset < 0 || static_cast<uint64_t>(offset) + count > kHighlightRecordBytes)
            ThrowDVDErrMsg(code::kEndOfStream, "read outside the highlight record");
        // Clears any stream state left by the length check before seeking to the requested offset.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(static_cast<char*>(buffer), count);
        if (static_cast<uint32_t>(file.gcount()) != count)
            ThrowDVDErrMsg(code::kCannotOpen, "hli file could not be read");
    });
    // Runs on success and failure alike, so no raw file stays open after a read.
    CloseRawFile();
    return result;
}

int32_t HLIStream::SetAUInfoSize(int32_t size) {
    return CodedResult([&]() -> int32_t {
        // When the stream cannot open, its code is returned and neither info_ nor the tree
        // changes.
        if (const int32_t opened = EnsureOpen(); opened != 0) return opened;
        info_.size = static_cast<uint32_t>(size);
        ThrowIfNil(GetStreamTree())->SetInt("AUInfoSize", size);
        return 0;
    });
}

void HLIStream::WriteInfo(AVTree* descriptor) {
    AVTree* tree = descriptor->GetOrAddTree("StreamTree");
    // Always writes the full record length, whether or not a record has been encoded yet.
    tree->SetInt("AUInfoSize", kHighlightRecordBytes);
    tree->SetInt("StreamType", eHLIStream);
    tree->SetDouble("Version", kStreamFileVersionField);
    tree->SetInt("CurrentVersion", kStreamFileVersion);
}

void HLIStream::UpgradeFromVersion2() {
    ResolveFileRefKey(GetRawFileKey());
}

void HLIStream::UpgradeFromVersion5() {
    AVTree* tree = GetStreamTree();
    // Only a tree that already references a raw file gets the size, since only such a stream can
    // hold a record.
    if (tree != nullptr && tree->FindChild(GetRawFileKey()) != nullptr)
        tree->SetInt("AUInfoSize", kHighlightRecordBytes);
}

int32_t HLIStream::CloneRawFileFrom(DVDBaseStream& other) {
    (void)dynamic_cast<HLIStream&>(other);
    return CopyRawFileFrom(other);
}

}  // namespace lumora
