// The buffer through which the text writer hands its output to a stream.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace lumora {

/// Gathers written text and passes it to the stream in large blocks.
class TextSink {
  public:
    explicit TextSink(std::ostream& out) : mOut(out) { mBuffer.reserve(kBlockSize + 256); }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    ~TextSink() { Flush(); }

    void Put(char c) {
        mBuffer.push_back(c);
        if (mBuffer.size() >= kBlockSize) Flush();
    }
    void Put(std::string_view text) {
        mBuffer.append(text);
        if (mBuffer.size() >= kBlockSize) Flush();
    }
    /// Writes count tab characters (nothing when count is below 1).
    void Tabs(int count) {
        if (count > 0) mBuffer.append(static_cast<size_t>(count), '\t');
    }
    /// Hands everything gathered so far to the stream.
    void Flush() {
        if (!mBuffer.empty())
            mOut.write(mBuffer.data(), static_cast<std::streamsize>(mBuffer.size()));
        mBuffer.clear();
    }

  private:
    static constexpr size_t kBlockSize = 64 * 1024;
    std::ostream& mOut;
    std::string mBuffer;
};

}  // namespace lumora
