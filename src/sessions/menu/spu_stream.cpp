/*
 * Implements the subpicture stream, whose raw file can hold several encoded units one after
 * another. The stream tree's AUInfoOffset and AUInfoSize name the unit that belongs to this
 * stream. Encode builds a whole unit from the source pixmap and appends it through AppendUnit. It
 * then updates the tree and info_, references the raw file and saves. OpenNavigation loads offset
 * and size from the tree into info_. ReadAt and Decode read relative to that offset, with Decode
 * writing into the destination pixmap. The setters only store the pixmap pointers, which must be
 * set before Encode or Decode.
 */
#include "sessions/menu/spu_stream.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/stream_types.h"
#include "sessions/params/kept_param_manager.h"
#include "subpicture_codec/subpicture_rle.h"
#include "subpicture_codec/subpicture_unit.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

namespace {

constexpr const char* kOpenFailure = "failed to open spu file";
constexpr const char* kNotEncoded = "spu stream not yet encoded";
/// The MPEG-2 video_format code of NTSC pictures.
constexpr int32_t kNTSCVideoFormat = 2;
// The number of "Video_Format" in the subpicture parameter table.
constexpr int32_t kVideoFormatParam = 2;

}  // namespace

SPUStream::SPUStream(AVTree* streamInfo, const std::string& sessionFolder, DVDBaseSession* session)
    : MenuUnitStream(streamInfo, sessionFolder, session) {
    info_.streamType = eSPUStream;
}

SPUStream::SPUStream(AVTree* proxyDescriptor, DVDBaseSession* session)
    : MenuUnitStream(proxyDescriptor, session) {
    info_.streamType = eSPUStream;
}

// A clone shares the stream but not the caller's pixmaps.
SPUStream::SPUStream(const SPUStream& other) : MenuUnitStream(other) {
    info_.streamType = eSPUStream;
}

SPUStream::~SPUStream() {
    CloseRawFileStream();
}

int32_t SPUStream::GetStreamType() const {
    return eSPUStream;
}

int32_t SPUStream::SetSourcePixmap(PIPixmap* pixmap) {
    // The pointer is stored as given; Encode fails with a message while it is null.
    source_ = pixmap;
    return 0;
}

int32_t SPUStream::SetDestinationPixmap(PIPixmap* pixmap) {
    destination_ = pixmap;
    return 0;
}

int32_t SPUStream::EnsureOpen() {
    return EnsureOpenWith(true, [this] { GetSPUParamManager(); });
}

SPUParamManager* SPUStream::GetSPUParamManager() {
    return KeptParamManager<SPUParamManager>(*this, "SPUParams");
}

int32_t SPUStream::OpenNavigation() {
    if (IsProxy()) return code::kProxyStream;
    if (navigationOpen_) return 0;
    navigationOpen_ = true;
    return CodedResult(
        [&]() -> int32_t {
            ThrowIfDVDErr(EnsureOpen());
            if (!HasRawFile())
                ThrowDVDErrMsg(code::kNotAvailable, "Navigation services are not available");
            const AVTree* tree = GetStreamTree();
            info_ = AUInfo{};
            info_.streamType = eSPUStream;
            // Unlike the highlight stream, offset and size come from the tree, so a unit appended
            // after others is found at its own place.
            info_.offset = static_cast<uint64_t>(tree->Get("AUInfoOffset")->GetInt64());
            info_.size = tree->Get("AUInfoSize")->GetUInt32();
            return 0;
        },
        [&] { CloseNavigation(); });
}

std::fstream& SPUStream::OpenRawFile() {
    return OpenRawFileForWriting(kOpenFailure);
}

// The flag is ignored; every call simply closes raw_.
void SPUStream::CloseRawFile(bool) {
    CloseRawFileStream();
}

int32_t SPUStream::ReadAt(void* buffer, uint32_t count, int64_t offset) {
    const int32_t result = CodedResult([&] {
        if (const int32_t opened = OpenNavigation(); opened != 0)
            ThrowDVDErrMsg(opened, "error opening navigation");
        if (!HasRawFile()) ThrowDVDErrMsg(code::kNotAvailable, kNotEncoded);
        // Reading needs no write access: the file may be shared or read-only.
        std::fstream& file = OpenRawFileForReading(kOpenFailure);
        // A negative offset would seek before this unit, into whatever is stored ahead of it, so
        // it is refused.
        if (offset < 0) ThrowDVDErrMsg(code::kEndOfStream, "read before the start of the unit");
        // Offsets are relative to the unit: with the unit at byte 1000, offset 10 reads from byte
        // 1010 of the raw file.
        file.seekg(static_cast<std::streamoff>(info_.offset + static_cast<uint64_t>(offset)));
        file.read(static_cast<char*>(buffer), count);
        // A short read, such as when the file ends inside the unit, fails rather than returning
        // fewer bytes.
        if (static_cast<uint32_t>(file.gcount()) != count)
            ThrowDVDErrMsg(code::kCannotOpen, "spu file ends inside the unit");
    });
    // The file is closed whether or not the read succeeded.
    CloseRawFile(false);
    return result;
}

uint64_t SPUStream::AppendUnit(const std::vector<uint8_t>& unit) {
    // Opened for writing, so a missing file is created and the units already in it are kept.
    std::fstream& file = OpenRawFile();
    file.seekp(0, std::ios::end);
    // The end before writing becomes the new unit's offset: a 3000-byte file gets a 500-byte unit
    // at 3000 and grows to 3500.
    const std::streamoff end = file.tellp();
    if (end < 0) ThrowDVDErrMsg(code::kCannotOpen, kOpenFailure);
    file.write(reinterpret_cast<const char*>(unit.data()),
               static_cast<std::streamsize>(unit.size()));
    // Flushing before the check makes a failed write show in the stream state now rather than at
    // close.
    file.flush();
    if (!file.good()) {
        CloseRawFile(true);
        // Only what this call appended is cut away; the units before stay as they were.
        std::error_code ignored;
        // The truncation error is ignored; the write failure is what gets reported.
        std::filesystem::resize_file(RawFileTarget(), static_cast<uintmax_t>(end), ignored);
        ThrowDVDErrMsg(code::kCannotOpen, "failed to write spu file");
    }
    return static_cast<uint64_t>(end);
}

int32_t SPUStream::Encode(StreamProgressProc progress, void* user) {
    // Only the first progress answer can cancel, and nothing is written when it does.
    if (progress != nullptr && progress(0, 100, user) != 0) return code::kCancelled;
    int32_t result = 0;
    try {
        if (const int32_t opened = EnsureOpen(); opened != 0) ThrowDVDErrMsg(opened, "Open failed");
        // The default of Video_Format decides the NTSC flag passed to the unit encoder; any value
        // other than kNTSCVideoFormat counts as not NTSC.
        int32_t videoFormat = 0;
        ThrowIfDVDErrMsg(GetSPUParamManager()->GetDefaultValueById(kVideoFormatParam, videoFormat),
                         "error getting video format");
        PIPixmap* source = ThrowIfNilMsg(source_, "must have a valid src pixmap to encode spu");
        // The size is cleared first so info_ never describes a unit while a new one is being made;
        // after a failure it stays 0.
        info_.size = 0;
        // The whole unit is made (and its table verified) before the raw file is touched, and
        // the stream tree points at it only once every byte is written.
        const std::vector<Byte> unit =
            EncodeSubpictureUnit(*source, *GetStreamTree(), videoFormat == kNTSCVideoFormat);
        // The tree and info_ change only after the append succeeds, so a failed write leaves the
        // tree's previous offset and size in place.
        const uint64_t offset = AppendUnit(unit);
        AVTree* tree = GetStreamTree();
        tree->SetInt("AUInfoSize", static_cast<int32_t>(unit.size()));
        tree->SetInt64("AUInfoOffset", static_cast<int64_t>(offset));
        info_.size = static_cast<uint32_t>(unit.size());
        info_.offset = offset;
        CloseRawFile(false);
        // References the derived raw file path and stamps it; the stream is then saved, and Save's
        // code becomes Encode's result.
        SetRawFileReference();
        result = Save();
    } catch (const BR_X& error) {
        // Coded errors keep their code; standard exceptions are logged, and they, like any other
        // throw, become kUnexpected.
        result = CodeOf(error);
    } catch (const std::exception& error) {
        DebugOutput(std::string(error.what()) + "\n");
        result = code::kUnexpected;
    } catch (...) {
        result = code::kUnexpected;
    }
    if (result != 0) info_.size = 0;
    // Closed again here because a throw can skip the close inside the try block.
    CloseRawFile(false);
    if (progress != nullptr) progress(100, 100, user);
    return result;
}

int32_t SPUStream::Decode() {
    const int32_t result = CodedResult([&] {
        if (const int32_t opened = OpenNavigation(); opened != 0)
            ThrowDVDErrMsg(opened, "error opening meat");
        if (!HasRawFile()) ThrowDVDErrMsg(code::kNotAvailable, kNotEncoded);
        PIPixmap* destination =
            ThrowIfNilMsg(destination_, "must have valid dst pixmap to decode spu");
        std::fstream& file = OpenRawFileForReading(kOpenFailure);
        // A unit shorter than 4 bytes is treated as not encoded.
        if (info_.size < 4) ThrowDVDErrMsg(code::kNotAvailable, kNotEncoded);
        // The whole unit is read into memory from its stored offset before decoding.
        std::vector<Byte> unit(info_.size);
        file.seekg(static_cast<std::streamoff>(info_.offset));
        file.read(reinterpret_cast<char*>(unit.data()), static_cast<std::streamsize>(unit.size()));
        if (static_cast<size_t>(file.gcount()) != unit.size())
            ThrowDVDErrMsg(code::kCannotOpen, "spu file ends inside the unit");
        DecodeSubpictureRLE(*destination, unit);
    });
    CloseRawFile(true);
    return result;
}

void SPUStream::SetRawFileReference() {
    std::string path;
    DeriveFileName(GetRawFileExtension(), path);
    ReferenceRawFile(path);
}

void SPUStream::WriteInfo(AVTree* descriptor) {
    AVTree* tree = descriptor->GetOrAddTree("StreamTree");
    // Unlike the highlight stream, the size written is the current one, which is 0 when the stream
    // cannot open or stores no size.
    tree->SetInt64("AUInfoSize", GetSize(false));
    tree->SetInt("StreamType", eSPUStream);
    tree->SetDouble("Version", kStreamFileVersionField);
    tree->SetInt("CurrentVersion", kStreamFileVersion);
}

void SPUStream::UpgradeFromVersion2() {
    // Only a tree holding a "rawFile" child is resolved; others are left alone.
    if (GetStreamTree() != nullptr && GetStreamTree()->FindChild("rawFile") != nullptr)
        ResolveFileRefKey("rawFile");
}

void SPUStream::UpgradeFromVersion4() {
    AVTree* tree = GetStreamTree();
    // A stream with a raw file but no AUInfoOffset gets offset 0, the start of the file; an
    // existing offset is kept.
    if (tree != nullptr && tree->FindChild(GetRawFileKey()) != nullptr &&
        tree->FindChild("AUInfoOffset") == nullptr)
        tree->SetInt64("AUInfoOffset", 0);
}

void SPUStream::UpgradeFromVersion5() {
    AVTree* tree = ThrowIfNilMsg(GetStreamTree(), "Must have a stream tree to update to version 6");
    // Nothing to do without a raw file, or when the size is already stored.
    if (tree->FindChild(GetRawFileKey()) == nullptr || tree->FindChild("AUInfoSize") != nullptr)
        return;
    const int64_t offset = tree->Get("AUInfoOffset")->GetInt64();
    std::fstream& file = OpenRawFileForReading(kOpenFailure);
    file.seekg(static_cast<std::streamoff>(offset));
    unsigned char field[2] = {0, 0};
    // Only the first two bytes of the unit are read: its size field.
    file.read(reinterpret_cast<char*>(field), 2);
    const bool read = file.gcount() == 2;
    // The file is closed before the read is checked, so a short file does not leave it open.
    CloseRawFile(false);
    if (!read) ThrowDVDErrMsg(code::kCannotOpen, "spu file ends before its unit's size field");
    // The unit's size field is big-endian.
    info_.size = static_cast<uint32_t>(field[0] << 8 | field[1]);
    tree->SetInt("AUInfoSize", static_cast<int32_t>(info_.size));
}

void SPUStream::UpgradeParams() {
    // The result of MakeDefaults is dropped, so a failing default does not stop the upgrade.
    GetSPUParamManager()->MakeDefaults();
}

int32_t SPUStream::CloneRawFileFrom(DVDBaseStream& other) {
    (void)dynamic_cast<SPUStream&>(other);
    // The cast above throws std::bad_cast for a source that is not a subpicture stream, before
    // anything is copied.
    return CopyRawFileFrom(other);
}

}  // namespace lumora
