/*
 * Parses the 19-character date strings of directory entries into UDF time stamps. The digit fields
 * sit at fixed positions, followed by a sign at index 16 and a two-digit zone count of 15-minute
 * steps. Any other length, or a non-digit outside index 16, leaves the stamp default-constructed.
 */
#include "imaging/udf_dates.h"

#include <cctype>

namespace lumora::imaging {

namespace {

int Digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

udf::TimeStamp TimeStampFromDateString(std::string_view text) {
    udf::TimeStamp stamp;
    if (text.size() != 19) return stamp;
    for (size_t i = 0; i < 19; ++i) {
        if (i != 16 && !std::isdigit(static_cast<unsigned char>(text[i]))) return stamp;
    }
    stamp.year = static_cast<uint16_t>(Digits(text, 0, 4));
    stamp.month = static_cast<uint8_t>(Digits(text, 4, 2));
    stamp.day = static_cast<uint8_t>(Digits(text, 6, 2));
    stamp.hour = static_cast<uint8_t>(Digits(text, 8, 2));
    stamp.minute = static_cast<uint8_t>(Digits(text, 10, 2));
    stamp.second = static_cast<uint8_t>(Digits(text, 12, 2));
    // For example, "+08" gives 8 × 15 = 480 minutes. Any character other than '+' at index 16
    // makes the offset negative.
    const int minutes = Digits(text, 17, 2) * 15;
    stamp.SetTypeAndZone(text[16] == '+' ? minutes : -minutes);
    return stamp;
}

}  // namespace lumora::imaging
