/*
 * Checks the small field types the descriptors are built from: registered identifiers, fixed-width
 * d-strings with their compression and length bytes, the narrow and wide string kinds, a
 * fixed-size table of 32-bit numbers, and timestamps with their time-zone field. Each test writes
 * through FieldWriter into a byte vector. Where a reader exists, it reads back through FieldReader
 * and compares.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "udf/field_io.h"
#include "udf/number_table.h"
#include "udf/reg_id.h"
#include "udf/time_stamp.h"
#include "udf/udf_string.h"

namespace lumora::udf {
namespace {

TEST(RegID, IdentifierIsCutAt23BytesAndZeroPadded) {
    RegID id;
    id.SetIdentifier("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    EXPECT_EQ(id.IdentifierText(), "ABCDEFGHIJKLMNOPQRSTUVW");
    id.SetIdentifier("*OSTA UDF Compliant");
    // Shorter text is padded with zeros to the full 23 bytes.
    EXPECT_EQ(id.IdentifierText(), std::string("*OSTA UDF Compliant\0\0\0\0", 23));
}

TEST(DomainRegID, DefaultsAndWriteProtectModes) {
    DomainRegID domain;
    std::vector<uint8_t> bytes(32, 0);
    domain.Write(FieldWriter(bytes));
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 20), "*OSTA UDF Compliant");
    // Bytes 24 and 25 hold 0x0102 low byte first.
    EXPECT_EQ(bytes[24], 0x02);
    EXPECT_EQ(bytes[25], 0x01);

    // Write-protect mode 1 sets flag value 2, mode 2 sets 1 and mode 3 sets both; mode 7, outside
    // 0 to 3, sets none.
    const struct {
        int mode;
        uint8_t flags;
    } cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {7, 0}};
    for (const auto& c : cases) {
        domain.SetWriteProtect(c.mode);
        domain.Write(FieldWriter(bytes));
        EXPECT_EQ(bytes[26], c.flags) << "mode " << c.mode;
    }
}

TEST(Dstring, SetTextCutsToFieldAndClearZeroes) {
    Dstring text(32);
    // A 32-byte field leaves 30 bytes of text after the compression byte at 0 and the length byte
    // at 31.
    EXPECT_TRUE(text.SetText(std::string(30, 'x')));
    EXPECT_FALSE(text.SetText(std::string(40, 'x')));
    EXPECT_EQ(text.Text().bytes.size(), 30u);
    // The length byte counts the compression byte too: 30 + 1 = 31.
    EXPECT_EQ(text.LengthByte(), 31);

    std::vector<uint8_t> bytes(32, 0xEE);
    text.Clear();
    text.Write(FieldWriter(bytes));
    // After Clear, even the compression and length bytes are zero.
    EXPECT_EQ(bytes, std::vector<uint8_t>(32, 0));

    text.SetText("");
    text.Write(FieldWriter(bytes));
    // Empty text still records compression ID 8 and a length of 1, which is the compression byte
    // alone.
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[31], 1);
}

TEST(Dstring, RoundTripsNarrowAndWideText) {
    UdfString wide;
    wide.Assign(u"A\u0101");
    // One narrow and one wide value, so both compression IDs must round-trip.
    for (const UdfString& value : {UdfString("VIDEO_TS"), wide}) {
        Dstring written(32);
        written.SetText(value);
        std::vector<uint8_t> bytes(32, 0);
        written.Write(FieldWriter(bytes));
        Dstring back(32);
        back.Read(FieldReader(bytes));
        EXPECT_EQ(back, written);
    }
}

TEST(Dstring, RecordedLengthIsBoundedByTheField) {
    std::vector<uint8_t> bytes(32, 'z');
    bytes[0] = 8;
    // A recorded length of 200 exceeds the field, and Read takes only the 30 bytes between the two
    // marker bytes.
    bytes[31] = 200;
    Dstring back(32);
    back.Read(FieldReader(bytes));
    EXPECT_EQ(back.Text().bytes, std::string(30, 'z'));
}

TEST(UdfString, AssignChoosesNarrowOrWide) {
    UdfString text;
    // Both characters fit in one byte, so the text stays narrow with compression ID 8.
    text.Assign(u"A\u00E9");
    EXPECT_EQ(text.bytes, "A\xE9");
    EXPECT_EQ(text.kind, UdfString::k8Bit);
    EXPECT_EQ(text.CompressionId(), 8);
    // U+0101 needs two bytes, so every character is stored in two bytes, high byte first.
    text.Assign(u"A\u0101");
    EXPECT_EQ(text.bytes, std::string("\x00\x41\x01\x01", 4));
    EXPECT_EQ(text.kind, UdfString::k16Bit);
    EXPECT_EQ(text.CompressionId(), 16);
}

TEST(Uint32Table, OutOfRangeEntryIsNeverWritten) {
    Uint32Table table(2);
    table.At(0) = 5;
    // Index 2 lies past the two entries: the write to it never reaches the output, and the const
    // At reads 0 there.
    table.At(2) = 99;
    std::vector<uint8_t> bytes(12, 0);
    table.Write(FieldWriter(bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(std::as_const(table).At(2), 0u);
}

// Runs a test body under another local time zone.
class ZoneGuard {
  public:
    // Saves the current TZ, if there is one, so the destructor can put it back. tzset makes the C
    // library reread TZ after each change; without it, local-time calls would keep the old zone.
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    bool had_ = false;
    std::string old_;
};

TEST(TimeStamp, LocalZoneIsRecorded) {
    // In POSIX TZ syntax, UTC-1 is one hour east of UTC, so the local offset is +60 minutes.
    ZoneGuard zone("UTC-1");
    TimeStamp stamp;
    stamp.SetFromTime(86400 * 365);  // 1 January 1971, 00:00 UTC
    EXPECT_EQ(stamp.Zone(), 60);
    // 0x103C is 0x1000 with the offset 60 (0x3C) in the low 12 bits.
    EXPECT_EQ(stamp.TypeAndZone(), 0x103C);
    EXPECT_EQ(stamp.year, 1971);
    EXPECT_EQ(stamp.hour, 1);
    // ToTime converts back with the recorded zone and returns the same UTC seconds.
    EXPECT_EQ(stamp.ToTime(), 86400 * 365);
}

TEST(TimeStamp, NegativeAndUnknownZones) {
    TimeStamp stamp;
    stamp.SetTypeAndZone(-300);
    EXPECT_EQ(stamp.Zone(), -300);
    // A negative offset is kept in 12-bit two's complement, 0x1000 - 300 in the low bits.
    EXPECT_EQ(stamp.TypeAndZone(), 0x1000 | (0x1000 - 300));
    stamp.SetTypeAndZone(TimeStamp::LocalZoneOffset(static_cast<std::time_t>(-1)));
    // The offset LocalZoneOffset gives for time -1 is recorded as 0x801 in the low bits, which is
    // -2047 in 12-bit two's complement.
    EXPECT_EQ(stamp.TypeAndZone(), 0x1801);

    ZoneGuard zone("XYZ-24:30");
    // A zone offset of more than 24 hours yields kZoneUnspecified.
    EXPECT_EQ(TimeStamp::LocalZoneOffset(86400), TimeStamp::kZoneUnspecified);
}

TEST(TimeStamp, WritesItsPartsAndReadsThemBack) {
    TimeStamp stamp;
    stamp.SetTypeAndZone(60);
    stamp.year = 2026;
    stamp.month = 12;
    stamp.day = 12;
    stamp.hour = 13;
    stamp.minute = 10;
    stamp.second = 5;
    std::vector<uint8_t> bytes(12, 0);
    stamp.Write(FieldWriter(bytes));
    // Type-and-zone 0x103C and year 2026 (0x07EA) are stored low byte first. Month, day, hour,
    // minute and second follow one byte each, and the last three bytes stay zero.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x3C, 0x10, 0xEA, 0x07, 12, 12, 13, 10, 5, 0, 0, 0}));
    TimeStamp back;
    back.Read(FieldReader(bytes));
    EXPECT_EQ(back, stamp);
}

}  // namespace
}  // namespace lumora::udf
