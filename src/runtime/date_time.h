#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

/// The UDF value for "no time zone".
inline constexpr int16_t kNoTimeZone = -2047;

/// Seconds from 1 January 2000 00:00 local standard time to now.
double SecondsSince2000();

/// The seconds from 1 January 2000 00:00 local standard time to the Unix time, as
/// FormatDateTimeString takes them.
double SecondsSince2000OfUnixTime(int64_t unix_seconds);

/// The local date and time of (1 January 2000 00:00 local standard time + seconds) as 19
/// characters "YYYYMMDDhhmmss00" + sign + two digits of 15-minute units east of UTC, the zone
/// being the offset in force at that instant.
std::string FormatDateTimeString(double seconds_since_2000);

/// Seconds since 1970 of the local date and time of such a string (its zone is ignored);
/// nothing when the text is not 19 characters with digits in the date and time fields.
std::optional<int64_t> ParseDateTimeString(std::string_view text);

/// Minutes east of UTC of such a string; kNoTimeZone when it has no readable zone or one beyond
/// a day.
int16_t ParseTimeZoneOffset(std::string_view text);

}  // namespace lumora
