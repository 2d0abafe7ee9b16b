#include "platform/avi/riff_chunks.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace lumora {

namespace {

constexpr int kMalformed = -1;

uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

bool ReadExactly(int descriptor, int64_t offset, void* buffer, size_t length) {
    auto* cursor = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(descriptor, cursor + got, length - got, offset + got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// One RIFF chunk header: a four-character code and the size of the data after it.
struct Chunk {
    char id[4] = {};
    int64_t data = 0;  // offset of the chunk's data
    int64_t size = 0;
    bool Is(const char* code) const { return std::memcmp(id, code, 4) == 0; }
    // The next chunk begins after the data, padded to an even size.
    int64_t Next() const { return data + size + (size & 1); }
};

// Reads the chunk header at offset; false when it does not fit before limit.
bool ReadChunk(int descriptor, int64_t offset, int64_t limit, Chunk* chunk) {
    uint8_t header[8];
    if (offset + 8 > limit || !ReadExactly(descriptor, offset, header, 8)) return false;
    std::memcpy(chunk->id, header, 4);
    chunk->data = offset + 8;
    chunk->size = Le32(header + 4);
    return chunk->data + chunk->size <= limit;
}

bool ReadListType(int descriptor, const Chunk& list, char type[4]) {
    return list.size >= 4 && ReadExactly(descriptor, list.data, type, 4);
}

class ChunkFinder {
  public:
    ChunkFinder(int descriptor, std::vector<FileExtent>* chunks)
        : descriptor_(descriptor), chunks_(chunks) {}

    // Finds the index of the first video stream in "LIST hdrl".
    bool FindVideoStream(int64_t begin, int64_t end) {
        int index = 0;
        for (int64_t at = begin; at < end;) {
            Chunk chunk;
            if (!ReadChunk(descriptor_, at, end, &chunk)) return false;
            char type[4];
            if (chunk.Is("LIST") && ReadListType(descriptor_, chunk, type) &&
                std::memcmp(type, "strl", 4) == 0) {
                if (IsVideoStreamList(chunk)) {
                    const std::string digits = std::to_string(index % 100);
                    prefix_[0] = index < 10 ? '0' : digits[0];
                    prefix_[1] = digits.back();
                    return true;
                }
                ++index;
            }
            at = chunk.Next();
        }
        return false;
    }

    // Collects the video chunks of a "LIST movi" or "LIST rec " body.
    bool CollectMovie(int64_t begin, int64_t end, int depth) {
        for (int64_t at = begin; at + 8 <= end;) {
            Chunk chunk;
            if (!ReadChunk(descriptor_, at, end, &chunk)) return false;
            char type[4];
            if (chunk.Is("LIST") && depth < 2 && ReadListType(descriptor_, chunk, type) &&
                std::memcmp(type, "rec ", 4) == 0) {
                if (!CollectMovie(chunk.data + 4, chunk.data + chunk.size, depth + 1)) return false;
            } else if (chunk.id[0] == prefix_[0] && chunk.id[1] == prefix_[1] &&
                       (std::memcmp(chunk.id + 2, "dc", 2) == 0 ||
                        std::memcmp(chunk.id + 2, "db", 2) == 0)) {
                if (chunk.size > 0) chunks_->push_back({chunk.data, chunk.size});
            }
            at = chunk.Next();
        }
        return true;
    }

    // Walks the chunks of one RIFF body; hdrl only in the first. A movie list that runs past
    // the end of the file (a recording cut short) is read up to the cut.
    bool WalkRiff(int64_t begin, int64_t end, bool first) {
        for (int64_t at = begin; at + 8 <= end;) {
            Chunk chunk;
            const bool whole = ReadChunk(descriptor_, at, end, &chunk);
            char type[4];
            const bool list =
                chunk.data + 4 <= end && chunk.Is("LIST") && ReadListType(descriptor_, chunk, type);
            if (!whole && !(list && std::memcmp(type, "movi", 4) == 0)) return false;
            if (list) {
                const int64_t body = chunk.data + 4;
                const int64_t body_end = std::min(chunk.data + chunk.size, end);
                if (first && std::memcmp(type, "hdrl", 4) == 0) {
                    if (!FindVideoStream(body, body_end)) return false;
                    have_stream_ = true;
                } else if (std::memcmp(type, "movi", 4) == 0) {
                    if (!have_stream_ || !CollectMovie(body, body_end, 0)) return false;
                }
            }
            if (!whole) return false;
            at = chunk.Next();
        }
        return true;
    }

  private:
    bool IsVideoStreamList(const Chunk& list) {
        const int64_t end = list.data + list.size;
        for (int64_t at = list.data + 4; at < end;) {
            Chunk chunk;
            if (!ReadChunk(descriptor_, at, end, &chunk)) return false;
            char type[4];
            if (chunk.Is("strh"))
                return chunk.size >= 4 && ReadExactly(descriptor_, chunk.data, type, 4) &&
                       std::memcmp(type, "vids", 4) == 0;
            at = chunk.Next();
        }
        return false;
    }

    int descriptor_;
    std::vector<FileExtent>* chunks_;
    char prefix_[2] = {'0', '0'};
    bool have_stream_ = false;
};

}  // namespace

int FindVideoChunks(int descriptor, int64_t file_size, std::vector<FileExtent>* chunks) {
    chunks->clear();
    ChunkFinder finder(descriptor, chunks);
    bool first = true;
    for (int64_t at = 0; at + 12 <= file_size;) {
        Chunk riff;
        char form[4];
        // A last RIFF cut short by a truncated file still yields the chunks that are there.
        if (!ReadChunk(descriptor, at, INT64_MAX, &riff) || !riff.Is("RIFF")) break;
        if (!ReadListType(descriptor, riff, form)) return kMalformed;
        const bool known = std::memcmp(form, first ? "AVI " : "AVIX", 4) == 0;
        if (!known) {
            if (first) return kMalformed;
            break;
        }
        const int64_t end = std::min(riff.data + riff.size, file_size);
        if (!finder.WalkRiff(riff.data + 4, end, first) && first && chunks->empty())
            return kMalformed;
        first = false;
        at = riff.Next();
    }
    return first || chunks->empty() ? kMalformed : 0;
}

}  // namespace lumora
