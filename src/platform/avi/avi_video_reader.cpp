/*
 * Presents the first video stream of an AVI file as one plain byte stream. Open gets the chunk
 * extents from FindVideoChunks and records where each starts in the joined data. Read and Seek
 * share the cursor chunk_ and within_, and Close resets all state.
 */
#include "platform/avi/avi_video_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lumora {

namespace {
constexpr int kOpenFailed = -1;
constexpr int kReadError = -16053;
}  // namespace

AviVideoReader::~AviVideoReader() {
    Close();
}

int AviVideoReader::Open(const std::string& path) {
    // Any file still open is closed first, so one reader can be opened again and again.
    Close();
    // Not blocking: a FIFO given as the source is refused below instead of waiting for a writer.
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor_ < 0) return kOpenFailed;
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0 || !S_ISREG(info.st_mode) ||
        FindVideoChunks(descriptor_, info.st_size, &chunks_) != 0) {
        Close();
        return kOpenFailed;
    }
    // starts_ holds running totals: chunks of 10 and 6 bytes give starts 0 and 10 and a size of
    // 16.
    starts_.reserve(chunks_.size());
    for (const FileExtent& chunk : chunks_) {
        starts_.push_back(size_);
        size_ += chunk.size;
    }
    return 0;
}

void AviVideoReader::Close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    chunks_.clear();
    starts_.clear();
    size_ = 0;
    chunk_ = 0;
    within_ = 0;
}

int AviVideoReader::Read(void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    if (descriptor_ < 0) return kOpenFailed;
    auto* cursor = static_cast<uint8_t*>(buffer);
    while (*done < length && chunk_ < chunks_.size()) {
        const FileExtent& chunk = chunks_[chunk_];
        const int64_t wanted = std::min<int64_t>(length - *done, chunk.size - within_);
        const ssize_t n = ::pread(descriptor_, cursor + *done, wanted, chunk.offset + within_);
        // An interrupted read is retried; a zero-byte read before the chunk ends means the file is
        // shorter than its extents.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return kReadError;
        *done += static_cast<int32_t>(n);
        within_ += n;
        if (within_ == chunk.size) {
            ++chunk_;
            within_ = 0;
        }
    }
    return 0;
}

int AviVideoReader::Seek(int64_t position) {
    if (descriptor_ < 0) return kOpenFailed;
    // At or past the end, the cursor moves past the last chunk, so Read answers 0 with done 0.
    if (position >= size_) {
        chunk_ = chunks_.size();
        within_ = 0;
        return 0;
    }
    position = std::max<int64_t>(position, 0);
    // Chunks hold at least one byte, so the last chunk starting at or before position holds it.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    // With starts {0, 10} and position 12, upper_bound stops past index 1, giving chunk 1 at
    // offset 2.
    chunk_ = static_cast<size_t>(after - starts_.begin()) - 1;
    within_ = position - starts_[chunk_];
    return 0;
}

}  // namespace lumora
