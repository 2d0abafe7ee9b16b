// UDF time stamps from the 19-character date strings of the directory entries.
#pragma once

#include <string_view>

#include "udf/time_stamp.h"

namespace lumora::imaging {

/// The date and time of the string with its zone (the two-digit field × 15 minutes, negative
/// unless the sign is "+"); a cleared stamp when the string is not a date.
udf::TimeStamp TimeStampFromDateString(std::string_view text);

}  // namespace lumora::imaging
