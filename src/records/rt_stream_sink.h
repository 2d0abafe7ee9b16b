// The record byte sink and source over the library's positioned byte streams.
#pragma once

#include "records/byte_stream.h"
#include "streams/rt_stream.h"

namespace lumora {

/// Writes records at a stream's write position; a failed or short write throws a 'DVer' error
/// with the stream's code.
class RtStreamSink final : public ByteSink {
  public:
    explicit RtStreamSink(rt_stream& stream) : mStream(stream) {}
    void Write(const Byte* bytes, std::size_t count) override;
    void WriteZeros(std::size_t count) override;
    std::uint64_t Position() const override;

  private:
    rt_stream& mStream;
};

/// Reads records from a stream's read position; a failed read throws a 'DVer' error.
class RtStreamSource final : public ByteSource {
  public:
    explicit RtStreamSource(rt_stream& stream) : mStream(stream) {}
    std::size_t Read(Byte* bytes, std::size_t count) override;

  private:
    rt_stream& mStream;
};

}  // namespace lumora
