// The buffer through which the text writer hands its output to a stream or a string.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace lumora {

/// Gathers written text in a block behind a bare cursor and hands each full block on: to a
/// stream, to the end of a string, or only to a count of the characters written.
class TextSink {
  public:
    /// Hands the text to the stream.
    explicit TextSink(std::ostream& out);
    /// Appends the text to the string.
    explicit TextSink(std::string& out);
    /// Keeps the text only while it fits in the first block, and counts it.
    TextSink();
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    ~TextSink() { Flush(); }

    void Put(char c) {
        if (next_ == end_) MakeRoom(1);
        *next_++ = c;
    }
    void Put(std::string_view text) {
        if (static_cast<size_t>(end_ - next_) < text.size()) MakeRoom(text.size());
        // Most pieces are a few characters long, for which a library call costs more than
        // the copy.
        if (text.size() <= kShortPiece) {
            for (char c : text) *next_++ = c;
            return;
        }
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
    }
    /// Writes count tab characters (nothing when count is below 1).
    void Tabs(int count) {
        if (count <= 0) return;
        const auto size = static_cast<size_t>(count);
        if (static_cast<size_t>(end_ - next_) < size) MakeRoom(size);
        std::memset(next_, '\t', size);
        next_ += size;
    }
    /// Room for at least size characters at the cursor, for a writer that formats in place;
    /// Advance then moves the cursor past what it wrote.
    char* Room(size_t size) {
        if (static_cast<size_t>(end_ - next_) < size) MakeRoom(size);
        return next_;
    }
    void Advance(char* end) { next_ = end; }
    /// Hands everything gathered so far on.
    void Flush();

    /// The number of characters written so far.
    size_t Written() const { return handedOn_ + static_cast<size_t>(next_ - begin_); }
    /// Everything written so far when it is all still in the block; null when part of it was
    /// handed on.
    const char* Held() const { return handedOn_ == 0 ? begin_ : nullptr; }

  private:
    static constexpr size_t kShortPiece = 16;

    /// Hands the block on and makes room for at least size more characters.
    void MakeRoom(size_t size);

    std::ostream* stream_ = nullptr;
    std::string* text_ = nullptr;
    std::unique_ptr<char[]> block_;
    size_t blockSize_ = 0;
    size_t handedOn_ = 0;
    char* begin_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace lumora
