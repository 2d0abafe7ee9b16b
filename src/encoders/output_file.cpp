/*
 * Writes a file through a universal_file_rt_stream opened for write and truncate, and removes it
 * in the destructor unless Commit closed it without error.
 */
#include "encoders/output_file.h"

#include <algorithm>
#include <limits>

#include "files/model/mofs_codes.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

[[noreturn]] void Fail(int32_t code, const std::string& what, const std::string& path, int result) {
    ThrowDVDErrMsg(code, what + " \"" + path + "\": " + MofsErrorName(result));
}

}  // namespace

OutputFile::OutputFile(std::string path, int32_t open_error) : path_(std::move(path)) {
    stream_ =
        std::make_unique<universal_file_rt_stream>(path_, file_open::kWrite | file_open::kTruncate);
    if (const int status = stream_->GetStatus(); status != 0) {
        stream_.reset();
        Fail(open_error, "Cannot create", path_, status);
    }
}

OutputFile::~OutputFile() {
    if (!committed_ && stream_) stream_->RemoveFile();
}

void OutputFile::Write(const void* bytes, size_t length, int32_t write_error) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        // The stream takes an int32_t length, so a larger buffer goes out in pieces of at most
        // INT32_MAX bytes.
        const auto piece =
            static_cast<int32_t>(std::min<size_t>(length, std::numeric_limits<int32_t>::max()));
        int32_t done = 0;
        const int result = stream_->Write(p, piece, &done);
        if (result != 0 || done != piece) {
            // A short write with a zero result is reported as mofs::kNoRoomOnDisk.
            Fail(write_error, "Cannot write", path_, result != 0 ? result : mofs::kNoRoomOnDisk);
        }
        p += piece;
        length -= static_cast<size_t>(piece);
    }
}

void OutputFile::Commit(int32_t write_error) {
    if (const int result = stream_->Close(); result != 0) {
        Fail(write_error, "Cannot close", path_, result);
    }
    // Set only after Close succeeds, so after a failed close the destructor still removes the
    // file.
    committed_ = true;
}

}  // namespace lumora
