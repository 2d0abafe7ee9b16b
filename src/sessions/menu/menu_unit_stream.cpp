/*
 * Supplies what single-unit streams share: navigation that offers one access unit at time 0, a
 * size read from the stream tree's AUInfoSize, and handling of the raw file kept in raw_.
 * Subclasses fill info_ in their OpenNavigation, and SeekToTime, GetCurrentAU and OpenMeat all go
 * through that virtual call. The raw-file helpers resolve the path from a stored RawFile or a
 * derived name. They check the path is writable before writing, open without truncating or open
 * read-only, and copy a peer stream's raw file before referencing it.
 */
#include "sessions/menu/menu_unit_stream.h"

#include "files/paths/file_copy_status.h"
#include "files/paths/file_location.h"
#include "files/paths/file_utilities.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/session_errors.h"
#include "sessions/core/tree_file.h"
#include "tree/multi_node.h"

namespace lumora {

namespace code = session_code;

MenuUnitStream::MenuUnitStream(AVTree* streamInfo, const std::string& sessionFolder,
                               DVDBaseSession* session)
    : DVDBaseStream(streamInfo, sessionFolder, session, StreamDataMaker()) {}

MenuUnitStream::MenuUnitStream(AVTree* proxyDescriptor, DVDBaseSession* session)
    : DVDBaseStream(proxyDescriptor, session, StreamDataMaker()) {}

// A copy shares the stream's data but starts with its own closed file and unread unit.
MenuUnitStream::MenuUnitStream(const MenuUnitStream& other) : DVDBaseStream(other) {}

MenuUnitStream::~MenuUnitStream() {
    CloseRawFileStream();
}

int32_t MenuUnitStream::SeekToTime(double seconds) {
    if (const int32_t result = OpenNavigation(); result != 0) return result;
    // Time 0 is the unit itself; any other time, such as 1.5, reports end of stream even though
    // navigation opened.
    return seconds == 0.0 ? 0 : code::kEndOfStream;
}

int32_t MenuUnitStream::NextAU() {
    // With a single unit there is never a next one.
    return code::kEndOfStream;
}

AUInfo* MenuUnitStream::GetCurrentAU() {
    // Answers nullptr rather than a stale info_ when navigation fails.
    return OpenNavigation() == 0 ? &info_ : nullptr;
}

int32_t MenuUnitStream::CloseNavigation() {
    // Only clears the flag; info_ keeps its last values until the next OpenNavigation rebuilds it.
    navigationOpen_ = false;
    return 0;
}

int32_t MenuUnitStream::OpenMeat() {
    const int32_t result = OpenNavigation();
    // meatOpen_ is set only when navigation succeeded.
    if (result == 0) meatOpen_ = true;
    return result;
}

int32_t MenuUnitStream::CloseMeat() {
    meatOpen_ = false;
    return 0;
}

int32_t MenuUnitStream::CollectFiles(std::vector<std::string>& files) {
    return CollectRawFile(files);
}

int64_t MenuUnitStream::Size(double, double, bool line21) {
    return GetSize(line21);
}

int64_t MenuUnitStream::GetSize(bool) {
    // A stream that cannot open reports size 0 rather than an error, as does a tree whose
    // AUInfoSize is absent or cannot be read.
    if (EnsureOpen() != 0) return 0;
    try {
        const AVTreeNode* size = GetStreamTree()->FindChild("AUInfoSize");
        return size != nullptr ? size->GetInt64() : 0;
    } catch (...) {
        return 0;
    }
}

void MenuUnitStream::CloseRawFileStream() {
    if (raw_.is_open()) raw_.close();
}

std::string MenuUnitStream::RawFileTarget() {
    std::string path;
    // A stored RawFile wins; otherwise the name is derived from the subclass's extension, "hli"
    // for a highlight stream.
    if (HasRawFile()) {
        GetRawFileFullPath(path);
    } else {
        DeriveFileName(GetRawFileExtension(), path);
    }
    return path;
}

void MenuUnitStream::OpenWithoutTruncating(std::fstream& file, const std::string& path,
                                           const char* failureText) {
    file.clear();
    // Opening for reading and writing never truncates; a missing file is created empty first
    // (appending creates without touching what another writer may have put there meanwhile).
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open()) {
        file.clear();
        { std::ofstream create(path, std::ios::out | std::ios::app | std::ios::binary); }
        file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    }
    // Both the open state and the fail bit are checked; on failure the file is closed and its
    // state cleared so a later open starts clean.
    if (!file.is_open() || file.fail()) {
        file.close();
        file.clear();
        ThrowDVDErrMsg(code::kCannotOpen, failureText);
    }
}

std::fstream& MenuUnitStream::OpenRawFileForWriting(const char* failureText) {
    // An already open file is returned without reopening and without another path check.
    if (raw_.is_open()) return raw_;
    const std::string path = RawFileTarget();
    // The writable check comes before opening, so a refused path never gets a file created.
    CheckWritablePath(path);
    OpenWithoutTruncating(raw_, path, failureText);
    return raw_;
}

std::fstream& MenuUnitStream::OpenRawFileForReading(const char* failureText) {
    if (raw_.is_open()) return raw_;
    raw_.clear();
    // Opened for input only, so a missing file is not created and a read-only file can still be
    // read.
    raw_.open(RawFileTarget(), std::ios::in | std::ios::binary);
    if (!raw_.is_open() || raw_.fail()) {
        raw_.close();
        raw_.clear();
        ThrowDVDErrMsg(code::kCannotOpen, failureText);
    }
    return raw_;
}

void MenuUnitStream::ReferenceRawFile(const std::string& path) {
    ThrowIfDVDErr(SetRawFile(path));
    StampTypeAndCreator(path, "StRM", "wRnJ");
}

int32_t MenuUnitStream::CopyRawFileFrom(DVDBaseStream& other) {
    std::string source;
    // The source is the other stream's full raw path; the destination is always derived from this
    // stream's extension, never taken from the other stream.
    other.GetRawFileFullPath(source);
    std::string destination;
    DeriveFileName(GetRawFileExtension(), destination);
    CheckWritablePath(destination);
    FileCopyStatus status;
    FileUtilities::CopyFile(FileSpec(source), FileSpec(destination), status);
    // The copy becomes this stream's RawFile and is stamped; a failing SetRawFile throws rather
    // than returning a code.
    ReferenceRawFile(destination);
    return 0;
}

}  // namespace lumora
