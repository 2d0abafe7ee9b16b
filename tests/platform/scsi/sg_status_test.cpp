/*
 * Checks how MapSgStatus folds one SG_IO answer into one integer, and how PackSense reads sense
 * bytes. The answer is made of the ioctl result and errno, the host, driver and target status,
 * sense data, residual count, direction and duration. Two helpers build fixed-format and
 * descriptor-format sense buffers. A table of cases is pushed through a zeroed sg_io_hdr. Sense
 * results pack key, additional code and qualifier as 0xKKAAQQ, so FixedSense(2, 0x04, 0x08) maps
 * to 0x020408.
 */
#include "platform/scsi/sg_status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace lumora::scsi {
namespace {

// Fixed format puts the key in byte 2 with 0x20 as the incorrect-length bit and the code and
// qualifier in bytes 12 and 13. Byte 7 announces 10 more bytes, so 8 + 10 = 18 in all.
std::vector<uint8_t> FixedSense(int key, int asc, int ascq, bool ili = false) {
    std::vector<uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = static_cast<uint8_t>(key | (ili ? 0x20 : 0));
    sense[7] = 10;
    sense[12] = static_cast<uint8_t>(asc);
    sense[13] = static_cast<uint8_t>(ascq);
    return sense;
}

// Descriptor format puts key, code and qualifier in bytes 1 to 3 of an 8-byte header, and byte 7
// counts the descriptor bytes that follow.
std::vector<uint8_t> DescriptorSense(int key, int asc, int ascq, bool ili = false) {
    std::vector<uint8_t> sense = {0x72,
                                  static_cast<uint8_t>(key),
                                  static_cast<uint8_t>(asc),
                                  static_cast<uint8_t>(ascq),
                                  0,
                                  0,
                                  0,
                                  0};
    if (ili) {
        // A block commands descriptor with the incorrect-length bit.
        sense.insert(sense.end(), {0x05, 0x02, 0x00, 0x20});
        sense[7] = 4;
    }
    return sense;
}

// One row per case: the last field is the expected mapped value, and the others fill the header
// and the MapSgStatus arguments.
struct StatusCase {
    const char* name;
    int ioctl_result;
    int error;
    int host;
    int driver;
    int target;
    std::vector<uint8_t> sense;
    int resid;
    Direction direction;
    unsigned duration;
    int expected;
};

TEST(SgStatusTest, EveryAnswerOfTheKernelMapsToItsCode) {
    const std::vector<StatusCase> cases = {
        {"good", 0, 0, 0, 0, 0, {}, 0, Direction::kIn, 10, 0},
        {"short read is fine", 0, 0, 0, 0, 0, {}, 12, Direction::kIn, 10, 0},
        {"short write lost data", 0, 0, 0, 0, 0, {}, 2048, Direction::kOut, 10, -9997},
        {"overrun", 0, 0, 0, 0, 0, {}, -4, Direction::kIn, 10, -9997},
        {"our time limit ran out", 0, 0, 0x03, 0, 0, {}, 0, Direction::kOut, 5000, -1},
        {"driver time-out", 0, 0, 0, 0x06, 0, {}, 0, Direction::kOut, 5000, -1},
        {"host's own time-out", 0, 0, 0x03, 0, 0, {}, 0, Direction::kOut, 30, -9994},
        {"bus busy", 0, 0, 0x02, 0, 0, {}, 0, Direction::kNone, 30, -9994},
        {"no connection", 0, 0, 0x01, 0, 0, {}, 0, Direction::kNone, 30, -9995},
        {"bad target", 0, 0, 0x04, 0, 0, {}, 0, Direction::kNone, 30, -9995},
        {"other host failure", 0, 0, 0x07, 0, 0, {}, 0, Direction::kNone, 30, -9996},
        {"too large (EINVAL)", -1, EINVAL, 0, 0, 0, {}, 0, Direction::kOut, 0, -9980},
        {"too large (ENOMEM)", -1, ENOMEM, 0, 0, 0, {}, 0, Direction::kOut, 0, -9980},
        {"node gone", -1, ENODEV, 0, 0, 0, {}, 0, Direction::kIn, 0, -9999},
        {"other ioctl failure", -1, EIO, 0, 0, 0, {}, 0, Direction::kIn, 0, -9996},
        {"fixed sense", 0, 0, 0, 0x08, 0x02, FixedSense(2, 0x04, 0x08), 0, Direction::kNone, 1,
         0x020408},
        {"fixed sense, no driver byte", 0, 0, 0, 0, 0x02, FixedSense(5, 0x24, 0), 0,
         Direction::kNone, 1, 0x052400},
        {"fixed sense with ILI", 0, 0, 0, 0x08, 0x02, FixedSense(5, 0x24, 0, true), 0,
         Direction::kIn, 1, -9991},
        {"descriptor sense", 0, 0, 0, 0x08, 0x02, DescriptorSense(3, 0x0C, 0x09), 0,
         Direction::kOut, 1, 0x030C09},
        {"descriptor sense with ILI", 0, 0, 0, 0x08, 0x02, DescriptorSense(3, 0x11, 0, true), 0,
         Direction::kIn, 1, -9991},
        {"check condition without sense", 0, 0, 0, 0, 0x02, {}, 0, Direction::kNone, 1, 2},
        {"busy target", 0, 0, 0, 0, 0x08, {}, 0, Direction::kNone, 1, 0x08},
        {"reservation conflict", 0, 0, 0, 0, 0x18, {}, 0, Direction::kNone, 1, 0x18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> sense = c.sense;
        sg_io_hdr header{};
        header.host_status = static_cast<unsigned short>(c.host);
        header.driver_status = static_cast<unsigned short>(c.driver);
        header.status = static_cast<unsigned char>(c.target);
        // Rows without sense leave sbp null and sb_len_wr zero, so the mapping sees no sense bytes
        // at all.
        header.sbp = sense.empty() ? nullptr : sense.data();
        header.sb_len_wr = static_cast<unsigned char>(sense.size());
        // A read that comes back 12 bytes short still maps to 0. A write 2048 bytes short, or a
        // negative residual, maps to -9997.
        header.resid = c.resid;
        // The limit decides the time-out rows: a duration of 5000 reaches it and maps to -1, while
        // the same host status after 30 ms maps to -9994.
        header.timeout = 5000;
        header.duration = c.duration;
        EXPECT_EQ(MapSgStatus(header, c.ioctl_result, c.error, c.direction), c.expected);
    }
}

// Only bytes within the given length count. Three bytes of fixed sense yield the key alone
// (0x060000), and 13 bytes add the code but not the qualifier at byte 13 (0x062800).
TEST(SgStatusTest, TruncatedSenseNeverReadsPastItsLength) {
    const std::vector<uint8_t> fixed = FixedSense(6, 0x28, 0);
    EXPECT_EQ(PackSense(fixed.data(), 3), 0x060000);
    EXPECT_EQ(PackSense(fixed.data(), 13), 0x062800);
    const std::vector<uint8_t> descriptor = {0x72, 0x02, 0x3A, 0x01, 0, 0, 0, 200};
    // The 200 in byte 7 has no effect on the result, which comes from bytes 1 to 3.
    EXPECT_EQ(PackSense(descriptor.data(), static_cast<int>(descriptor.size())), 0x023A01);
    // Descriptor sense cut to two bytes, or an unknown response code such as 0x7F, falls back to
    // 2, the value a check condition without sense also maps to.
    EXPECT_EQ(PackSense(descriptor.data(), 2), 2);
    const uint8_t unknown[] = {0x7F, 0, 0};
    EXPECT_EQ(PackSense(unknown, 3), 2);
}

}  // namespace
}  // namespace lumora::scsi
