/*
 * Checks that RtStreamSink writes a record to an rt_stream as the same bytes MemorySink produces,
 * that RtStreamSource reads them back, and that a refused write surfaces as a BR_X. MemoryStream
 * appends writes to a vector, reads from read_at, and accepts bytes only up to fail_at.
 */
#include "records/rt_stream_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "record_builders.h"
#include "records/vmgi.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// A stream over memory that can be told to fail its writes from a given position.
class MemoryStream : public rt_stream {
  public:
    int GetStatus() override { return 0; }
    int64_t GetWritePosition() override { return static_cast<int64_t>(bytes.size()); }
    int Write(const void* buffer, int32_t length, int32_t* done) override {
        const auto* first = static_cast<const Byte*>(buffer);
        // room is what is left before fail_at. A short write takes what fits, reports it through
        // done and returns -16007; the second test expects the error code to be that same value.
        const std::size_t room = bytes.size() < fail_at ? fail_at - bytes.size() : 0;
        const std::size_t taken = std::min<std::size_t>(room, static_cast<std::size_t>(length));
        bytes.insert(bytes.end(), first, first + taken);
        *done = static_cast<int32_t>(taken);
        return taken == static_cast<std::size_t>(length) ? 0 : -16007;
    }
    int Read(void* buffer, int32_t length, int32_t* done) override {
        const std::size_t taken =
            std::min<std::size_t>(bytes.size() - read_at, static_cast<std::size_t>(length));
        std::memcpy(buffer, bytes.data() + read_at, taken);
        read_at += taken;
        *done = static_cast<int32_t>(taken);
        return 0;
    }

    std::vector<Byte> bytes;
    // The largest size_t, so by default no write ever falls short.
    std::size_t fail_at = ~std::size_t{0};
    std::size_t read_at = 0;
};

TEST(RtStreamSink, WritesTheSameBytesAsMemory) {
    VMGI vmgi;
    vmgi.Attach();
    vmgi.Clear();
    // One map holding 600 entries gives a long record whose header is later read back at the start
    // address stored in VMGI_MAT.
    testing::AddMany(testing::Add(vmgi.VMGM_VOBU_ADMAP, &vmgi).VOBU_AD, 600, nullptr);
    vmgi.Layout(0, nullptr);
    MemorySink memory;
    vmgi.Write(memory, false);
    MemoryStream stream;
    RtStreamSink sink(stream);
    vmgi.Write(sink, false);
    EXPECT_EQ(stream.bytes, memory.Bytes());

    RtStreamSource source(stream);
    VOBU_ADMAPI header;
    stream.read_at = vmgi.VMGI_MAT.VMGM_VOBU_ADMAP_SA.Get();
    header.AttachFromStream(&source, nullptr, nullptr);
    // Each of the 600 entries adds 4 to an empty map's end address of 3.
    EXPECT_EQ(header.VOBU_ADMAP_EA.Get(), 4 * 600 + 3u);
}

TEST(RtStreamSink, AFailedWriteIsAnError) {
    VMGI vmgi;
    vmgi.Attach();
    vmgi.Clear();
    MemoryStream stream;
    // Writes fail once 3000 bytes are in the stream.
    stream.fail_at = 3000;
    RtStreamSink sink(stream);
    try {
        vmgi.Write(sink, true);
        FAIL() << "no error";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetCode(), -16007);
    }
}

}  // namespace
}  // namespace lumora
