#include "devices/command_time_limits.h"

namespace lumora::block_device {

namespace {
constexpr uint32_t kSecond = 1000;
constexpr uint32_t kMinute = 60 * kSecond;

struct TimeLimit {
    uint8_t operation_code;
    uint32_t milliseconds;
};

// MMC operation codes; whatever is not listed is a query that answers within a minute.
constexpr TimeLimit kTimeLimits[] = {
    {0x00, 10 * kSecond},  // TEST UNIT READY
    {0x12, 10 * kSecond},  // INQUIRY
    {0x1B, 5 * kMinute},   // START STOP UNIT
    {0x2A, 5 * kMinute},   // WRITE (10)
    {0x53, 5 * kMinute},   // RESERVE TRACK
    {0x35, 60 * kMinute},  // SYNCHRONIZE CACHE (writes the lead-out of a session-at-once disc)
    {0x5B, 60 * kMinute},  // CLOSE TRACK/SESSION
    {0x04, 60 * kMinute},  // FORMAT UNIT
    {0xA1, 60 * kMinute},  // BLANK
};
constexpr uint32_t kDefaultLimit = kMinute;
}  // namespace

uint32_t CommandTimeLimitMs(uint8_t operation_code) {
    for (const TimeLimit& limit : kTimeLimits) {
        if (limit.operation_code == operation_code) return limit.milliseconds;
    }
    return kDefaultLimit;
}

}  // namespace lumora::block_device
