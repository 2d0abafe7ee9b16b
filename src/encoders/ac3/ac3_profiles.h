#pragma once

#include "encoders/ac3/ac3_params.h"

namespace lumora::ac3 {

/// The built-in compression profiles of the encoder filter, 1..5 (film standard, film light,
/// music standard, music light, speech); any other number gives an empty profile.
AC3CompressionProfile BuiltInProfile(int number);

}  // namespace lumora::ac3
