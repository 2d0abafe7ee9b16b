// The coded messages with which the disc recording layer reports failures of its targets.
#pragma once

#include "runtime/messages.h"

namespace lumora::recorder_target {

extern const CorvoMessage kNotFound;           ///< -27800 "Not Found"
extern const CorvoMessage kInitFailure;        ///< -27801 "Init failure"
extern const CorvoMessage kInvalidUnit;        ///< -27802 "Invalid Unit"
extern const CorvoMessage kInvalidMedia;       ///< -27803 "Invalid Media"
extern const CorvoMessage kInsufficientSpace;  ///< -27804 "Insufficient Space"
extern const CorvoMessage kEmptySource;        ///< -27805 "Empty Source"
extern const CorvoMessage kGenericError;       ///< -27806 "Generic Error"
extern const CorvoMessage kInsertBlankDisc;    ///< -27807 asks for a blank disc

}  // namespace lumora::recorder_target
