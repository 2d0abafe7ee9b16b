// The error of planning and multiplexing: a coded error that carries where in the title it lies.
#pragma once

#include <string_view>

#include "planning/pgc_time.h"
#include "runtime/errors.h"

namespace lumora {

/// The code of every planning error (domain 'DVer').
inline constexpr int32_t kPlanningErrorCode = -31000;

/// A rule of the disc format or of the plan that the authored material breaks, with the place in
/// the program chain where it was found; domain 'DVer', code -31000, told apart by its message.
class pgc_error : public BR_X {
  public:
    /// Writes the exception to the debug output like every coded error, then keeps the location.
    pgc_error(std::string_view message, const PGCTime& location);
    pgc_error(const pgc_error& other) = default;
    pgc_error& operator=(const pgc_error& other) = default;
    ~pgc_error() override = default;

    /// Where the problem lies.
    const PGCTime& Location() const { return location_; }

  private:
    PGCTime location_;
};

/// The name the rest of the engine uses for the planning error.
using PlanningError = pgc_error;

}  // namespace lumora
