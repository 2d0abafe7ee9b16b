// The built-in dynamic range compression profiles of the AC-3 encoder.
#pragma once

#include "encoders/ac3/ac3_params.h"

namespace lumora::ac3 {

/// The encoder filter's compression profiles 1..5; any other number gives an empty profile.
AC3CompressionProfile BuiltInProfile(int number);

/// The core's own compression profiles, chosen by the mode word's selector 1..5; any other
/// selector gives an empty profile.
const AC3CompressionProfile& CoreProfile(int selector);

}  // namespace lumora::ac3
