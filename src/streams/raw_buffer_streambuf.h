// A standard stream buffer over a block of memory that the caller owns, so that records can be
// read from and written to a buffer through ordinary streams.
#pragma once

#include <cstddef>
#include <streambuf>

namespace lumora {

/// Reads (mode bit 1) and writes (mode bit 2) a caller's block; the block must outlive the
/// buffer and every stream over it. Writing past the block's length fails.
class RawBufferStreamBuf : public std::basic_streambuf<char> {
  public:
    static constexpr int kRead = 1;
    static constexpr int kWrite = 2;

    RawBufferStreamBuf() = default;
    ~RawBufferStreamBuf() override;
    RawBufferStreamBuf(const RawBufferStreamBuf&) = delete;
    RawBufferStreamBuf& operator=(const RawBufferStreamBuf&) = delete;

    /// Attaches the block (`used` valid bytes of `length`) in mode 1, 2 or 3; null when the mode,
    /// the sizes or an attached block refuse it (a valid mode is kept even then).
    RawBufferStreamBuf* SetBuffer(char* block, std::size_t length, std::size_t used, int mode);
    /// Leaves the block; null when none was attached.
    RawBufferStreamBuf* Detach();
    bool HasBuffer() const { return gptr() != nullptr || pptr() != nullptr; }

  protected:
    /// In mode 3 makes bytes written past the get area readable.
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    /// A position past the data end lands on it; a position before the block's start is -1.
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

  private:
    /// The larger of the get area's end and the put pointer, from the block's start.
    std::ptrdiff_t DataEnd() const;
    /// Whether the openmode asks only for areas the block was attached with.
    bool Allows(std::ios_base::openmode which) const;

    int mode_ = 0;
    char* block_ = nullptr;
};

}  // namespace lumora
