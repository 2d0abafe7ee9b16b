#pragma once

#include <cstdint>

namespace lumora {

/// The layer's date of a Unix time: seconds from 1 January 2000 UTC in which every year has 365
/// days and only the date's own leap day counts; saturates at the limits of 32 bits.
int32_t MofsDateFromUnixTime(int64_t seconds);

/// The Unix time of a layer date; 31 December of a year divisible by 4 reads back as 1 January
/// of the next year, as the stored format has always done.
int64_t UnixTimeFromMofsDate(int32_t date);

}  // namespace lumora
