/*
 * Checks truncate_rt_stream, which passes writes to a lower stream only up to a byte limit. Each
 * table case makes one write, either at a given position or sequentially at the lower stream's
 * position, and checks the result code, the count written and the number of callback calls. After
 * a write that reaches the limit, a further write must be refused, write nothing and leave the
 * lower stream exactly limit bytes long.
 */
#include "imaging/truncate_rt_stream.h"

#include <gtest/gtest.h>

#include "imaging/memory_rt_stream.h"

namespace lumora {
namespace {

// Counts EndOfTransfer calls so each case can check whether the limit was reported, and how often.
struct CountingCallback : endOfTransferCallBack {
    void EndOfTransfer() override { ++calls; }
    int calls = 0;
};

TEST(TruncateRtStreamTest, WriteReachingTheLimitIsCutAndTellsTheCallbackOnce) {
    struct Case {
        const char* name;
        uint64_t limit;
        bool with_callback;
        bool sequential;
        int64_t position;
        int32_t length;
        int32_t written;
        int result;
        int calls;
    };
    // A write of 1000 bytes at 3500 under a 4096 limit keeps 4096 - 3500 = 596 bytes. It answers
    // -27208 with a callback and -19024 without one. A limit of 0 means no limit, so a write at 1
    // << 20 passes whole.
    const Case cases[] = {
        {"cut at the limit", 4096, true, false, 3500, 1000, 596, -27208, 1},
        {"ending exactly at the limit", 4096, true, false, 0, 4096, 4096, -27208, 1},
        {"below the limit", 4096, true, false, 0, 4095, 4095, 0, 0},
        {"sequential write", 4096, true, true, 3500, 1000, 596, -27208, 1},
        {"no callback", 4096, false, false, 3500, 1000, 596, -19024, 0},
        {"at the limit already", 4096, true, false, 4096, 10, 0, -19024, 0},
        {"no limit", 0, true, false, 1 << 20, 1000, 1000, 0, 0},
    };
    const std::vector<uint8_t> data(4096, 0x77);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::MemoryRtStream lower;
        CountingCallback callback;
        truncate_rt_stream stream(&lower, c.with_callback ? &callback : nullptr, c.limit);
        int32_t done = -1;
        int result = 0;
        if (c.sequential) {
            // The sequential case sets the lower stream's position, so Write is expected to start
            // at 3500 and be cut like the positional case.
            lower.SetWritePosition(c.position);
            result = stream.Write(data.data(), c.length, &done);
        } else {
            result = stream.write_to_pos(c.position, data.data(), c.length, &done);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(done, c.written);
        EXPECT_EQ(callback.calls, c.calls);
        if (c.result == -27208) {
            // Every later write is refused and writes nothing.
            EXPECT_EQ(stream.write_to_pos(c.position + done, data.data(), 100, &done), -19024);
            EXPECT_EQ(done, 0);
            EXPECT_EQ(callback.calls, 1);
            EXPECT_EQ(lower.Bytes().size(), c.limit);
        }
    }
}

// With no lower stream, both kinds of write answer -19024 and report 0 bytes.
TEST(TruncateRtStreamTest, WithoutLowerStreamEveryWriteIsRefused) {
    truncate_rt_stream stream(nullptr, nullptr, 0);
    int32_t done = -1;
    const uint8_t byte = 0;
    EXPECT_EQ(stream.Write(&byte, 1, &done), -19024);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(stream.write_to_pos(0, &byte, 1, &done), -19024);
}

}  // namespace
}  // namespace lumora
