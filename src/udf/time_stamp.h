#pragma once

#include <cstdint>
#include <ctime>

#include "udf/bit_fields.h"
#include "udf/field_io.h"

namespace lumora::udf {

// A recording time (12 bytes): type and signed time zone in minutes, then date and time parts.
struct TimeStamp {
    // The zone value that means "time zone not specified".
    static constexpr int kZoneUnspecified = -2047;

    BitRange timeZone{0, 0xFFF};
    BitRange type{12, 0xF};
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t centiseconds = 0;
    uint8_t hundredsOfMicroseconds = 0;
    uint8_t microseconds = 0;

    TimeStamp() { type.value = 1; }

    // Local time of `t` with the local zone offset at that moment.
    void SetFromTime(std::time_t t);
    // Sets the zone in minutes; the type stays.
    void SetTypeAndZone(int minutes);
    // The zone in minutes, sign-extended from its 12 bits.
    int Zone() const;
    // The 16-bit type-and-zone word as stored.
    uint16_t TypeAndZone() const;
    // The moment the stamp names, read as local time corrected by its zone.
    std::time_t ToTime() const;
    // Minutes east of UTC at `t`, or kZoneUnspecified when outside -1440..1440 or unknown.
    static int LocalZoneOffset(std::time_t t);

    void Clear() { *this = TimeStamp{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const TimeStamp&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        io.Bits(0, 2, self.timeZone, self.type);
        io.Number(2, self.year);
        io.Number(4, self.month);
        io.Number(5, self.day);
        io.Number(6, self.hour);
        io.Number(7, self.minute);
        io.Number(8, self.second);
        io.Number(9, self.centiseconds);
        io.Number(10, self.hundredsOfMicroseconds);
        io.Number(11, self.microseconds);
    }
};

}  // namespace lumora::udf
