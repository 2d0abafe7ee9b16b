/*
 * Converts between time_t and the recording time stamp: local calendar fields plus a 12-bit signed
 * zone in minutes. SetFromTime takes the local fields and the zone offset at the given moment.
 * ToTime rebuilds a local time with mktime and shifts it by the current local offset minus the
 * stored zone. LocalZoneOffset finds the offset by reading the UTC breakdown back as local time.
 */
#include "udf/time_stamp.h"

namespace lumora::udf {

void TimeStamp::SetFromTime(std::time_t t) {
    SetTypeAndZone(LocalZoneOffset(t));
    std::tm local{};
    localtime_r(&t, &local);
    year = static_cast<uint16_t>(local.tm_year + 1900);
    month = static_cast<uint8_t>(local.tm_mon + 1);
    day = static_cast<uint8_t>(local.tm_mday);
    hour = static_cast<uint8_t>(local.tm_hour);
    minute = static_cast<uint8_t>(local.tm_min);
    second = static_cast<uint8_t>(local.tm_sec);
    centiseconds = 0;
    hundredsOfMicroseconds = 0;
    microseconds = 0;
}

void TimeStamp::SetTypeAndZone(int minutes) {
    // Stored as the low 12 bits of its two's complement.
    timeZone.value = static_cast<uint32_t>(minutes) & 0xFFF;
}

int TimeStamp::Zone() const {
    int zone = static_cast<int>(timeZone.value & 0xFFF);
    // Values from 0x800 upward are negative: 0xFC4 is 4036, and 4036 - 4096 gives -60.
    return zone >= 0x800 ? zone - 0x1000 : zone;
}

uint16_t TimeStamp::TypeAndZone() const {
    return static_cast<uint16_t>(type.Shifted() | timeZone.Shifted());
}

int TimeStamp::LocalZoneOffset(std::time_t t) {
    std::tm utc{};
    std::tm local{};
    if (t == static_cast<std::time_t>(-1) || gmtime_r(&t, &utc) == nullptr ||
        localtime_r(&t, &local) == nullptr) {
        return kZoneUnspecified;
    }
    // Copying the local daylight flag keeps mktime from moving the UTC fields by an hour.
    utc.tm_isdst = local.tm_isdst;
    std::time_t utcAsLocal = std::mktime(&utc);
    // mktime reads the UTC fields as local time: at UTC+2, fields showing 10:00 become the instant
    // 08:00 UTC, so t minus that is 7200 seconds, or 120 minutes east.
    long long offset = (static_cast<long long>(t) - static_cast<long long>(utcAsLocal)) / 60;
    if (offset < -1440 || offset > 1440) return kZoneUnspecified;
    return static_cast<int>(offset);
}

std::time_t TimeStamp::ToTime() const {
    std::time_t now = std::time(nullptr);
    std::tm nowLocal{};
    localtime_r(&now, &nowLocal);
    std::tm parts{};
    // Seeded with the current daylight flag as a first guess for mktime.
    parts.tm_isdst = nowLocal.tm_isdst;
    std::time_t result = -1;
    // mktime may settle on the other daylight-saving flag; repeat until it is stable.
    for (int attempt = 0; attempt < 3; ++attempt) {
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        int flagBefore = parts.tm_isdst;
        result = std::mktime(&parts);
        if (parts.tm_isdst == flagBefore) break;
    }
    // mktime read the fields in the current local zone: a stamp of 10:00 in zone 0, read at UTC+1,
    // gives 09:00 UTC, and adding (60 - 0) * 60 seconds brings it back to 10:00 UTC.
    return result + static_cast<std::time_t>(LocalZoneOffset(now) - Zone()) * 60;
}

}  // namespace lumora::udf
