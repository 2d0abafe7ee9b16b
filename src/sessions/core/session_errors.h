// How the session, stream and encoder operations turn a caught error into the code they answer.
#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"

namespace lumora {

/// The error's own code, or -19016 when it carries none: an operation never answers 0 (success)
/// for something that failed.
inline int32_t CodeOf(const BR_X& error) {
    return error.GetCode() != 0 ? error.GetCode() : session_code::kUnexpected;
}

/// The same for any standard exception: a coded error's code, -19016 for the others.
inline int32_t CodeOf(const std::exception& error) {
    const auto* coded = dynamic_cast<const BR_X*>(&error);
    return coded != nullptr ? CodeOf(*coded) : session_code::kUnexpected;
}

/// The cleanup of an operation that leaves nothing to undo when it fails.
struct NoCleanup {
    void operator()() const {}
};

/// The error boundary of an operation that answers a code: runs body and answers what it
/// answers (0 when it answers nothing); when body raises, runs cleanup and answers CodeOf the
/// error, or -19016 for an exception that is not a coded error.
template <class Body, class Cleanup = NoCleanup>
int32_t CodedResult(Body&& body, Cleanup&& cleanup = Cleanup{}) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
            body();
            return 0;
        } else {
            return body();
        }
    } catch (const BR_X& error) {
        cleanup();
        return CodeOf(error);
    } catch (...) {
        cleanup();
        return session_code::kUnexpected;
    }
}

}  // namespace lumora
