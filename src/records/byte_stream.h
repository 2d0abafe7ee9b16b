// The byte sink records write to and the byte source they parse from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "records/bit_engine.h"

namespace lumora {

/// Where records are written: appends bytes at the current position; a failed write throws.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    /// Appends count bytes.
    virtual void Write(const Byte* bytes, std::size_t count) = 0;
    /// Appends count zero bytes.
    virtual void WriteZeros(std::size_t count);
    /// Bytes written so far.
    virtual std::uint64_t Position() const = 0;
};

/// Where records parse from: reads up to count bytes and answers how many it read.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    /// Reads up to count bytes; fewer only at the end of the data.
    virtual std::size_t Read(Byte* bytes, std::size_t count) = 0;
};

/// A sink that collects the bytes in memory.
class MemorySink final : public ByteSink {
  public:
    void Write(const Byte* bytes, std::size_t count) override;
    void WriteZeros(std::size_t count) override;
    std::uint64_t Position() const override { return mBytes.size(); }
    const std::vector<Byte>& Bytes() const { return mBytes; }
    /// Makes room for count bytes in all, so that writing a table does not reallocate.
    void Reserve(std::size_t count) { mBytes.reserve(count); }

  private:
    std::vector<Byte> mBytes;
};

/// Collects small writes and passes them on to another sink in large pieces.
class BufferedSink final : public ByteSink {
  public:
    explicit BufferedSink(ByteSink& target, std::size_t capacity = 64 * 1024);
    void Write(const Byte* bytes, std::size_t count) override;
    void WriteZeros(std::size_t count) override;
    std::uint64_t Position() const override { return mTarget.Position() + mHeld.size(); }
    /// Passes on the bytes held; call it before the target is used again.
    void Flush();

  private:
    ByteSink& mTarget;
    std::vector<Byte> mHeld;
    std::size_t mCapacity;
};

/// A source over bytes held by the caller, which must outlive it.
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::span<const Byte> bytes) : mBytes(bytes) {}
    std::size_t Read(Byte* bytes, std::size_t count) override;
    std::size_t Remaining() const { return mBytes.size() - mPosition; }

  private:
    std::span<const Byte> mBytes;
    std::size_t mPosition = 0;
};

}  // namespace lumora
