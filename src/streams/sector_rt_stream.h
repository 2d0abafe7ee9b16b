#pragma once

#include <vector>

#include "streams/filter_rt_stream.h"

namespace lumora {

/// A filter between a stream of whole sectors (header, payload, trailer) and a stream of
/// payloads only; the two concrete kinds differ in which side holds the whole sectors.
class sector_rt_stream : public filter_rt_stream {
  public:
    /// Sectors of header, payload and trailer bytes; the header and trailer read as zeros.
    sector_rt_stream(rt_stream* lower, int32_t header, int32_t payload, int32_t trailer);

    int GetStatus() override { return status_; }
    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override;
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override;
    int SetWritePosition(int64_t position) override;
    int64_t GetWritePosition() override;
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int AdvanceWritePosition(int32_t count) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;
    int WriteZeros(int32_t count, int32_t* done) override {
        return rt_stream::WriteZeros(count, done);
    }
    int64_t GetWritableSpace() override;
    int64_t GetReadableBytes() override;

    /// Header, payload and trailer together.
    int32_t GetFullSectorSize() const { return header_size_ + payload_size_ + trailer_size_; }

  protected:
    /// True when the caller's side holds whole sectors (the strip stream).
    virtual bool WholeSectorsAbove() const = 0;

  private:
    class CallerSide;

    int64_t WholeToPayload(int64_t position) const;
    int64_t PayloadToWhole(int64_t position) const;
    int64_t ToLower(int64_t upper) const;
    int64_t ToUpper(int64_t lower) const;
    int Transfer(bool writing, CallerSide& caller, int32_t length, int32_t* done);

    int32_t header_size_;
    int32_t payload_size_;
    int32_t trailer_size_;
    std::vector<uint8_t> header_;
    std::vector<uint8_t> trailer_;
    std::vector<uint8_t> scratch_;
    int status_ = 0;
    int64_t upper_read_ = 0;
    int64_t upper_write_ = 0;
};

/// Takes whole sectors from its caller and passes only their payloads to the lower stream.
class sector_strip_rt_stream : public sector_rt_stream {
  public:
    using sector_rt_stream::sector_rt_stream;

  protected:
    bool WholeSectorsAbove() const override { return true; }
};

/// Takes payloads from its caller and passes whole sectors, with zero headers and trailers,
/// to the lower stream.
class sector_pad_rt_stream : public sector_rt_stream {
  public:
    using sector_rt_stream::sector_rt_stream;

  protected:
    bool WholeSectorsAbove() const override { return false; }
};

}  // namespace lumora
