// How the session and stream operations turn a caught coded error into the code they answer.
#pragma once

#include <cstdint>

#include "runtime/errors.h"
#include "sessions/session_codes.h"

namespace lumora {

/// The error's own code, or -19016 when it carries none: an operation never answers 0 (success)
/// for something that failed.
inline int32_t CodeOf(const BR_X& error) {
    return error.GetCode() != 0 ? error.GetCode() : session_code::kUnexpected;
}

}  // namespace lumora
