// The clock and the date and time texts of the build log.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace lumora {

/// Gives the current time in seconds since 1970.
using LogClock = std::function<std::time_t()>;

/// Installs the clock the logs read (an empty one restores the system clock); returns the old one.
LogClock SetLogClock(LogClock clock);

/// The current time by the installed clock.
std::time_t LogNow();

/// The local time of a moment in the zone TZ names now (read afresh on every call).
std::tm LocalTimeOf(std::time_t moment);

/// The 24-character form "Tue Dec  1 09:05:03 2026" with English names, whatever the locale.
std::string FormatDateTime(const std::tm& time);

/// "HH:MM:SS" of a time of day.
std::string FormatTimeOfDay(const std::tm& time);

/// "HH:MM:SS" of a duration in seconds, wrapping at 24 hours (a negative one counts back from
/// midnight).
std::string FormatElapsed(std::time_t seconds);

}  // namespace lumora
