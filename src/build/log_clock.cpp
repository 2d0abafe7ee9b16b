/*
 * Supplies the time the build logs read and turns it into fixed texts. The clock can be replaced,
 * with the old one handed back for restoring, and an empty clock falls back to std::time. Local
 * time is worked out under a lock after tzset, so a changed zone is seen. Date, time-of-day and
 * duration texts are put together by hand from padded numbers and English names, so the locale has
 * no effect.
 */
#include "build/log_clock.h"

#include <cstdint>
#include <mutex>
#include <utility>

namespace lumora {
namespace {

// Fixed English names, indexed by tm_wday and tm_mon.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Empty until SetLogClock installs one, which LogNow treats as "use the system clock".
LogClock& InstalledClock() {
    static LogClock clock;
    return clock;
}

// The value in decimal, padded on the left to the width.
void AppendPadded(std::string& text, long value, size_t width, char pad) {
    // The minus sign of a negative value counts toward the width.
    std::string digits = std::to_string(value);
    if (digits.size() < width) text.append(width - digits.size(), pad);
    text += digits;
}

const char* NameAt(const char* const* names, int count, int index) {
    return index >= 0 && index < count ? names[index] : "???";
}

std::string FormatClock(long hours, long minutes, long seconds) {
    std::string text;
    AppendPadded(text, hours, 2, '0');
    text += ':';
    AppendPadded(text, minutes, 2, '0');
    text += ':';
    AppendPadded(text, seconds, 2, '0');
    return text;
}

}  // namespace

LogClock SetLogClock(LogClock clock) {
    // Handing back the old clock lets a caller restore it afterwards.
    return std::exchange(InstalledClock(), std::move(clock));
}

std::time_t LogNow() {
    const LogClock& clock = InstalledClock();
    return clock ? clock() : std::time(nullptr);
}

std::tm LocalTimeOf(std::time_t moment) {
    // localtime_r need not look at TZ again; tzset makes a changed zone count.
    static std::mutex zone_mutex;
    std::tm result{};
    // The lock keeps any two calls here from running tzset and localtime_r at once.
    std::lock_guard lock(zone_mutex);
    tzset();
    // When localtime_r fails, the moment is shown in UTC rather than as an all-zero tm.
    if (!localtime_r(&moment, &result)) gmtime_r(&moment, &result);
    return result;
}

std::string FormatDateTime(const std::tm& time) {
    std::string text = NameAt(kDayNames, 7, time.tm_wday);
    text += ' ';
    text += NameAt(kMonthNames, 12, time.tm_mon);
    text += ' ';
    AppendPadded(text, time.tm_mday, 2, ' ');
    text += ' ';
    text += FormatTimeOfDay(time);
    text += ' ';
    // tm_year counts from 1900; widening to long keeps the sum from overflowing int.
    text += std::to_string(static_cast<long>(time.tm_year) + 1900);
    return text;
}

std::string FormatTimeOfDay(const std::tm& time) {
    return FormatClock(time.tm_hour, time.tm_min, time.tm_sec);
}

std::string FormatElapsed(std::time_t seconds) {
    constexpr int64_t kDay = 24 * 60 * 60;
    // C++ % keeps the dividend's sign: -60 stays -60, becomes 86340 below and shows "23:59:00";
    // 90061 gives 3661, "01:01:01".
    int64_t of_day = static_cast<int64_t>(seconds) % kDay;
    if (of_day < 0) of_day += kDay;
    return FormatClock(static_cast<long>(of_day / 3600), static_cast<long>(of_day / 60 % 60),
                       static_cast<long>(of_day % 60));
}

}  // namespace lumora
